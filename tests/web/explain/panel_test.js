// "Expliquer un pixel"'s panel as a student reads it: every sentence that makes a claim against
// the numbers it speaks of, for a table of pixels; the panel on a phone's, a tablet's and a
// laptop's screen and in full screen, where it must sit beside the picture and fit; and the
// keyboard's way through it.
//
// BENZENE_WEB_PAGE names the page.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const nodeTest = require('node:test');
const {before, after, describe} = nodeTest;
const assert = require('node:assert/strict');
const shared = require('../tools/browser/shared.js');
const {pageUrl, patience, engines, project, settle} = shared;
const test = (what, ...rest) => nodeTest.test(engines.named(what), ...rest);

// Colours are compared in 8-bit steps.
const steps = 255;
// Between the weights and the exact point, half a step or more is put down to a cause.
const sameColour = 0.5;
// The weights' colour and the drawn pixel agree within a step: a correct GPU rounds to 8 bits
// what it interpolates in its own precision, to either side.
const gpuRounding = 1;
// A what-if accounts for a difference where it takes away at least half of it.
const accountedShare = 0.5;
// The corners weighted in clip space and carried back to the window land on the pixel's centre
// to within what single precision leaves: the corners' window positions, from which the weights
// are made, are single-precision numbers, a unit in the last place apart (1.5e-5 px at 128 to
// 256 pixels, 3e-5 at 256 to 512); the weights themselves add some 1e-7 of a facet a few pixels
// across. Two units in the last place at the window's size, then. Weights linear in the window
// instead of perspective-correct land some 1e-4 of a facet, 5e-4 px or more, away.
const onTheCentre = (size) => 2 * Math.pow(2, Math.floor(Math.log2(size)) - 23);

const eye = [5, 10, 15];
const sub = (a, b) => a.map((v, i) => v - b[i]);
const add = (a, b) => a.map((v, i) => v + b[i]);
const scale = (s, a) => a.map((v) => s * v);
const unit = (a) => scale(1 / Math.hypot(...a), a);
const carbon = (i) => [2 * Math.cos(i * Math.PI / 3), 2 * Math.sin(i * Math.PI / 3), 0];
const hydrogen = (i) => [3.2 * Math.cos(i * Math.PI / 3), 3.2 * Math.sin(i * Math.PI / 3), 0];
const sphereFront = (centre, r) => add(centre, scale(r, unit(sub(eye, centre))));
const apart = (a, b, bInSteps) =>
  Math.max(...[0, 1, 2].map((k) => Math.abs(a[k] * steps - (bInSteps ? b[k] : b[k] * steps))));
const up45 = Array(45).fill('ArrowUp');

// The pixels, at a ratio of 1 in the 300-pixel window: where the spot's cut-off runs between a
// facet's corners (238, 132), where a corner's blue passes 1 after 45 turns up (169, 146), where
// the centre lies within a sixteenth of a pixel of a facet's edge (198, 65) and (221, 120), and
// others that no test names: each look's front points, the flat grey of the start, an edge in
// wireframe, an axis, the background. `cause` is what the geometry makes of the gap between
// the weights and the exact point, where it is the cut-off or the clamp: the corners' own spot
// factors, or sums, disagree.
const pixels = [
  {what: 'carbon 0\'s documented pixel', keys: ['Enter'], at: [226, 136]},
  {what: 'the spot\'s cut-off between the corners', keys: ['Enter'], at: [238, 132], cause: 'spot'},
  {what: 'a corner clamped, 45 turns up', keys: ['Enter', ...up45], at: [169, 146], cause: 'clamp'},
  {what: 'by a facet\'s edge, on a C-H bond', keys: ['Enter'], at: [198, 65]},
  {what: 'by a facet\'s edge, at the cut-off', keys: ['Enter'], at: [221, 120], cause: 'spot'},
  {what: 'carbon 2, outside the spot', keys: ['Enter'], world: sphereFront(carbon(2), 0.5)},
  {what: 'carbon 3 under the coloured lights', keys: ['Enter'], world: sphereFront(carbon(3), 0.5)},
  {what: 'a hydrogen in the start\'s grey', keys: [], world: sphereFront(hydrogen(3), 0.25)},
  {what: 'hydrogen 0 under the coloured lights', keys: ['Enter'], world: sphereFront(hydrogen(0), 0.25)},
  {what: 'an edge in wireframe', keys: [' ', 'Enter'], world: sphereFront(carbon(1), 0.5)},
  {what: 'the x axis', keys: [], world: [0.5, 0, 0]},
  {what: 'the background', keys: [], at: [2, 297]},
];

let browser, page;

async function openPage(viewport) {
  ({browser, page} = await shared.openPage(viewport));
}

const pressAll = (keys) => shared.pressAll(page, keys);

async function explainOn() {
  await page.evaluate(() => {
    const button = document.getElementById('explain');
    if (button.getAttribute('aria-pressed') !== 'true') button.click();
  });
}
async function explainOff() {
  await page.evaluate(() => {
    const button = document.getElementById('explain');
    if (button.getAttribute('aria-pressed') === 'true') button.click();
  });
}

// The pixel's explanation, with the drawn colour and the panel's claims, once the panel shows
// pixel (x, y) with its drawn colour read back. The pixel is chosen as a tap chooses it.
async function explain(x, y) {
  await explainOn();
  await page.evaluate((px, py) => benzeneExplanation.tapped(px, py), x, y);
  await page.waitForFunction((px, py) => {
    const e = benzeneViewer.explanation;
    return e && e.explanation.x === px && e.explanation.y === py && e.drawn !== null;
  }, {timeout: patience}, x, y);
  return page.evaluate(() => ({
    ...benzeneViewer.explanation,
    claims: [...document.querySelectorAll('#explanation [data-claim]')].map((c) => ({
      claim: c.getAttribute('data-claim'), text: c.textContent,
      of: c.closest('table') ? c.closest('table').getAttribute('data-of') : null})),
    text: document.getElementById('explanation-body').textContent,
    history: [...document.querySelectorAll('#explanation ol.history li')].map((li) => li.textContent),
    facts: [...document.querySelectorAll('#explanation li')].map((li) => li.textContent),
    size: [document.getElementById('canvas').width, document.getElementById('canvas').height],
  }));
}

const numbersIn = (text) => (text.match(/-?[0-9]+(\.[0-9]+)?/g) || []).map(Number);
const decimals = (text) => (text.split('.')[1] || '').length;

// Every claim of the panel against the explanation's numbers.
function checkStory(story, p) {
  const {explanation: e, drawn, claims} = story;
  const said = (claim) => claims.filter((c) => c.claim === claim);
  const kept = e.history.filter((h) => h.kept).pop() || null;
  assert.equal(said('name').length, 1, 'what is there');
  assert.ok(said('name')[0].text.includes(kept ? kept.name : 'le fond'), said('name')[0].text);
  if (!kept) {
    assert.ok(said('background').length >= 1, 'the background is named as such');
    assert.ok(!/gardee/.test(story.text) || e.history.length > 0, 'nothing is kept');
    return;
  }
  // Each primitive's verdict, in the order drawn: culled, not nearer, or kept.
  assert.equal(story.history.length, e.history.length, 'a line for each primitive');
  e.history.forEach((h, i) => {
    const line = story.history[i];
    assert.ok(line.startsWith(h.name + ', '), line);
    assert.ok(line.includes(h.depth.toFixed(6)), line + ': the depth ' + h.depth);
    const verdict = h.culled ? 'eliminee' : h.kept ? 'gardee' : 'rejetee';
    assert.ok(line.includes(' : ' + verdict), line + ': ' + verdict);
    // And its reason, as the primitive's own flags give it.
    const reason = h.culled ? (h.kind === 'edge' ? 'l\'arete d\'une face arriere' : 'une face arriere')
                 : !h.kept ? 'pas plus proche que ce qui y etait'
                 : h.depthTest ? 'plus proche que ce qui y etait' : 'sans test de profondeur';
    assert.ok(line.includes(verdict + (h.kept ? ', ' : ' : ') + reason), line + ': ' + reason);
  });
  // Each light's N.L with its clause: the surface faces away from the light where N.L <= 0,
  // where the number shown, to three places, has a sign to tell it by.
  const facing = /^N\.L : (-?[0-9.]+)(, la surface ne fait pas face a la lumiere)?$/;
  for (const text of story.facts) {
    const m = facing.exec(text);
    if (!m) continue;
    const value = Number(m[1]);
    if (value === 0) continue;
    assert.equal(Boolean(m[2]), value < 0, 'the clause of ' + text);
  }
  // Only the last one kept makes the pixel; the others kept are kept, then covered.
  assert.equal((story.text.match(/c'est elle qui fait le pixel/g) || []).length, 1);
  const keptEarlier = e.history.filter((h) => h.kept && h !== kept).length;
  assert.equal((story.text.match(/puis recouverte/g) || []).length, keptEarlier);

  // The weights, perspective-correct: the corners weighted in clip space, carried back to the
  // window, are the pixel's centre.
  if (kept.kind !== 'bitmap') {
    const clip = [0, 1, 2, 3].map((k) => kept.corners.reduce((s, c, i) => s + kept.weights[i] * c.clip[k], 0));
    const at = [(clip[0] / clip[3] + 1) / 2 * story.size[0], (clip[1] / clip[3] + 1) / 2 * story.size[1]];
    // A line's weights are those of its point nearest the centre: the centre is off it only
    // across it.
    let toCentre = [e.x + 0.5 - at[0], e.y + 0.5 - at[1]];
    if (kept.kind !== 'polygon') {
      const ends = kept.corners.map((c) => c.window);
      const d = unit([ends[1][0] - ends[0][0], ends[1][1] - ends[0][1], 0]);
      const along = toCentre[0] * d[0] + toCentre[1] * d[1];
      const inside = kept.weights.every((w) => w > 0);
      toCentre = inside ? [along * d[0], along * d[1]] : [0, 0];
    }
    const off = Math.hypot(...toCentre);
    assert.ok(off <= onTheCentre(Math.max(...story.size)),
              'the weights carry the corners to ' + at + ', ' + off + ' px off');
    // A quad's facet: the corner outside the fan's triangle has weight 0, and the panel says why.
    if (kept.kind === 'polygon' && kept.corners.length > 3) {
      const zeros = kept.weights.map((w, i) => (w === 0 ? i : -1)).filter((i) => i >= 0);
      assert.equal(zeros.length, kept.corners.length - 3, 'one triangle of the fan holds the centre');
      assert.equal(said('fan').length, 1);
      const named = zeros.length === 1 ? 'le sommet ' + zeros[0] + ',' : 'les sommets ' + zeros.join(' et ') + ',';
      assert.ok(said('fan')[0].text.includes(named), said('fan')[0].text);
    }
  }

  // Each sum, before the clamp and after it, as the lighting it stands under has it.
  const lightingOf = (of) => (of === 'exact' ? kept.exact.lighting
                                             : kept.corners[Number(of.split('-')[1])].lighting);
  for (const c of said('sum')) {
    const shown = numbersIn(c.text), sum = lightingOf(c.of).sum;
    shown.forEach((v, k) => assert.ok(Math.abs(v - sum[k]) <= 0.5e-4 + 1e-9,
                                      c.of + ' sum ' + k + ': ' + v + ' against ' + sum[k]));
  }
  for (const c of said('clamped')) {
    numbersIn(c.text).forEach((v, k) => assert.ok(Math.abs(v - Math.min(lightingOf(c.of).sum[k], 1)) <= 0.5e-4 + 1e-9));
  }
  assert.equal(said('sum').length, kept.corners.filter((c) => c.lit).length + (kept.exact && kept.exact.lit ? 1 : 0),
               'a sum for each lit corner and the exact point');
  // Each spot's angle, its margin to the cut-off and its factor.
  const spotText = /^([0-9.]+) degres de l'axe du spot, (dans le|hors du) cone de ([0-9]+) degres, a ([0-9.]+) degres? du bord : facteur du spot ([0-9.]+)$/;
  for (const c of said('spot')) {
    const m = spotText.exec(c.text);
    assert.ok(m, c.text);
    const term = lightingOf(c.of).lights.find((l) => l.spotlight);
    const half = 0.5 * Math.pow(10, -decimals(m[1])) + 1e-9;
    assert.ok(Math.abs(Number(m[1]) - term.spotAngle) <= half, 'the angle ' + m[1]);
    assert.ok(Math.abs(Number(m[4]) - Math.abs(term.cutoff - term.spotAngle)) <= half, 'the margin ' + m[4]);
    assert.ok(Number(m[4]) > 0, 'the margin tells inside from outside: ' + c.text);
    const inside = term.spotAngle <= term.cutoff;
    assert.equal(m[2], inside ? 'dans le' : 'hors du', c.text);
    assert.equal(Number(m[5]), inside ? 1 : 0, 'the factor of a spot of exponent 0: ' + c.text);
  }

  // From the corners to the pixel: a difference beyond the GPU's rounding is spoken of, and the
  // moved centre that it is put down to gives the drawn colour.
  const off = apart(kept.colour, drawn, true);
  const spoken = said('snap').length + said('unexplained').length;
  assert.equal(spoken, off > gpuRounding ? 1 : 0, 'weights ' + kept.colour + ', drawn ' + drawn);
  if (said('snap').length) {
    const named = numbersIn(said('snap')[0].text.split('donne')[1]).slice(0, 3);
    assert.ok(e.whatIf.shifted.some((s) => apart(s.colour, named, true) <= 0.5 &&
                                         apart(s.colour, drawn, true) <= gpuRounding),
              'the moved centre named gives the drawn colour');
  }
  // The exact point: a difference only where its 8-bit colour, rounded to nearest, is not the
  // drawn one; then the unrounded gap on the channel farthest off, in parts that add up to it,
  // each there and of its size; and the cause of the weights' part, the what-if that accounts.
  if (!kept.exact) return;
  const exact = kept.exact.colour.slice(0, 3).map((c) => c * steps);
  const exact8 = exact.map(Math.round);
  const causes = ['spot', 'clamp', 'interpolation'];
  const whatIfs = {spot: e.whatIf.spotOfExact, clamp: e.whatIf.clampedAfter, interpolation: e.whatIf.litAtCentre};
  const named = causes.filter((c) => said('cause-' + c).length);
  const differ = [0, 1, 2].filter((k) => exact8[k] !== drawn[k]);
  if (!differ.length) {
    assert.equal(said('same').length, 1, 'the exact point gives the drawn colour');
    assert.deepEqual(said('differs').concat(said('parts'), named, said('cause-none')), [],
                     'no sentence speaks of a difference');
    return;
  }
  assert.equal(said('differs').length, 1, 'the exact point is ' + exact8 + ', the pixel ' + drawn);
  assert.ok(said('differs')[0].text.includes(', a ' + Math.max(...differ.map((k) => Math.abs(exact8[k] - drawn[k]))) +
                                             ' pas de la couleur'), said('differs')[0].text);
  const model = apart(kept.exact.colour, kept.colour);
  const accounts = (c) => whatIfs[c] && apart(whatIfs[c], kept.exact.colour) <= (1 - accountedShare) * model;
  const first = model > sameColour ? causes.find(accounts) : undefined;
  const k = differ.reduce((best, c) => (Math.abs(exact[c] - drawn[c]) > Math.abs(exact[best] - drawn[best]) ? c : best),
                          differ[0]);
  // The parts worked out again: the weights' colour and the exact point's as the explanation
  // gives them, the moved centre that the panel names, the cause's what-if.
  const weights = kept.colour[k] * steps;
  const moved = said('snap').length ? e.whatIf.shifted.find((s) =>
    apart(s.colour, numbersIn(said('snap')[0].text.split('donne')[1]).slice(0, 3), true) <= 0.5) : null;
  const sample = moved ? moved.colour[k] * steps : weights;
  const between = first && first !== 'interpolation' ? whatIfs[first][k] * steps : weights;
  const rest = sample - drawn[k];
  const expected = [
    ['d\'interpolation', exact[k] - between],
    ...(between !== weights ? [[first === 'spot' ? 'du bord du cone' : 'du plafond', between - weights]] : []),
    ...(moved ? [['de la position', weights - sample]] : []),
    [Math.abs(rest) <= 0.5 + 1e-9 ? 'd\'arrondi a 8 bits' : Math.abs(rest) <= gpuRounding ? 'd\'arrondi du GPU'
                                                                                  : 'que rien', rest],
  ].filter(([, size]) => Math.abs(size) >= 0.005);
  assert.equal(said('parts').length, 1, 'the gap in parts');
  const text = said('parts')[0].text;
  const m = new RegExp('^Sur le (rouge|vert|bleu), (-?[0-9.]+) contre ([0-9]+) : ').exec(text);
  assert.ok(m, text);
  assert.equal(m[1], ['rouge', 'vert', 'bleu'][k], text);
  assert.ok(Math.abs(Number(m[2]) - exact[k]) <= 0.005 + 1e-9 && Number(m[3]) === drawn[k], text);
  const shown = [...text.matchAll(/(-?[0-9]+\.[0-9]{2}) (d'interpolation|du bord du cone|du plafond|de la position|d'arrondi a 8 bits|d'arrondi du GPU|que rien)/g)]
      .map((p) => [p[2], Number(p[1])]);
  assert.deepEqual(shown.map(([name]) => name), expected.map(([name]) => name), text);
  shown.forEach(([name, size], i) => assert.ok(Math.abs(size - expected[i][1]) <= 0.005 + 1e-9,
                                               name + ' ' + size + ' against ' + expected[i][1]));
  assert.ok(Math.abs(expected.reduce((t, [, size]) => t + size, 0) - (exact[k] - drawn[k])) <= 0.005 * 4,
            'the parts add up to the gap');
  assert.deepEqual(named, first ? [first] : [], 'the first what-if that accounts is named');
  if (model <= sameColour) assert.equal(said('cause-none').length, 0, 'no cause for less than half a step');
  // What the cause's sentence says of the corners.
  if (first === 'clamp') {
    assert.ok(kept.corners.some((c) => c.lit && c.lighting.sum.some((v) => v > 1)), 'a corner past 1');
  }
  if (first === 'spot') {
    const factors = kept.corners.map((c) => c.lighting.lights.find((l) => l.spotlight).spot);
    const split = factors.some((f) => f !== factors[0]);
    assert.equal(said('cause-spot')[0].text.includes('passe entre les sommets :'), split,
                 'the corners\' spot factors ' + factors);
  }
  if (p.cause) assert.equal(first, p.cause, 'the cause that the geometry gives');
}

// The same story at a ratio of 3, where the window's pixels are three device pixels across: a
// pixel of the table at 1x is found again at the centre of its block, or by the point of the
// model that it shows.
const atThree = [
  {what: 'carbon 0\'s documented pixel', keys: ['Enter'], at: [226 * 3 + 1, 136 * 3 + 1]},
  {what: 'carbon 3 under the coloured lights', keys: ['Enter'], at: [231, 488]},
  {what: 'the spot\'s cut-off between the corners', keys: ['Enter'], at: [238 * 3 + 1, 132 * 3 + 1]},
  {what: 'by a facet\'s edge, on a C-H bond', keys: ['Enter'], at: [198 * 3 + 1, 65 * 3 + 1]},
  {what: 'hydrogen 0 under the coloured lights', keys: ['Enter'], world: sphereFront(hydrogen(0), 0.25)},
];

// A test for each pixel of the table: its story, every claim against its numbers.
function storiesOf(table) {
  for (const p of table) {
    test(p.what, async () => {
      await pressAll(p.keys);
      try {
        const size = await page.evaluate(() => document.getElementById('canvas').width);
        const [x, y] = (p.at || project(p.world, size)).map(Math.floor);
        checkStory(await explain(x, y), p);
      } finally {
        await explainOff();
        await pressAll(p.keys.map((k) => (k === 'ArrowUp' ? 'ArrowDown' : k)));
      }
    });
  }
}

describe('the story at a ratio of 3, for a table of pixels', () => {
  before(() => openPage({width: 900, height: 1400, deviceScaleFactor: 3}));
  after(async () => { if (browser) await browser.close(); });
  storiesOf(atThree);
});

describe('the story, sentence by sentence, for a table of pixels', () => {
  before(() => openPage({width: 900, height: 1400, deviceScaleFactor: 1}));
  after(async () => { if (browser) await browser.close(); });
  storiesOf(pixels);

  test('the explanation is made after its frame\'s task, never inside it', async () => {
    // A microtask queued as the frame tells the panel of itself runs as the frame's task ends:
    // an explanation made before it is made inside the frame.
    await page.evaluate(() => {
      const frameDrawn = benzeneExplanation.frameDrawn, explainPixel = Module.explain;
      window.insideFrame = false;
      window.explainedInsideFrame = 0;
      window.explained = 0;
      benzeneExplanation.frameDrawn = function() {
        window.insideFrame = true;
        queueMicrotask(() => { window.insideFrame = false; });
        return frameDrawn.apply(this, arguments);
      };
      Module.explain = function() {
        window.explained += 1;
        if (window.insideFrame) window.explainedInsideFrame += 1;
        return explainPixel.apply(this, arguments);
      };
    });
    try {
      await explain(150, 150);
      // One key at a time: two keys pressed together may make one frame, and one explanation.
      for (const key of ['ArrowLeft', 'ArrowRight']) {
        const before = await page.evaluate(() => window.explained);
        await pressAll([key]);
        await page.waitForFunction((n) => window.explained > n, {timeout: patience}, before);
      }
      assert.equal(await page.evaluate(() => window.explainedInsideFrame), 0);
    } finally {
      await explainOff();
    }
  });

  // The story is written anew after each frame: a keyboard's or a screen reader's user keeps
  // their place in it, and the live region speaks only of a change.
  test('frames keep the focus and the open disclosure, and the summary says nothing new', async () => {
    const [x, y] = project(sphereFront(carbon(0), 0.5), 300).map(Math.floor);
    await explain(x, y);
    try {
      const title = 'Positions et normales des sommets';
      await page.evaluate((t) => [...document.querySelectorAll('#explanation summary')]
          .find((s) => s.textContent.startsWith(t)).focus(), title);
      await page.keyboard.press('Enter');
      await page.evaluate(() => {
        window.summarySaid = 0;
        new MutationObserver((m) => { window.summarySaid += m.length; }).observe(
            document.getElementById('explanation-summary'),
            {childList: true, characterData: true, subtree: true});
      });
      for (let i = 0; i < 3; ++i) {
        const n = await shared.frames(page);
        await page.evaluate(() => Module.redraw());
        await page.waitForFunction((m) => benzeneViewer.frames > m && benzeneViewer.explanation.drawn &&
                                   !Module.framePending(), {timeout: patience}, n);
        await settle(page);
      }
      const now = await page.evaluate(() => {
        const a = document.activeElement;
        return {tag: a.tagName, text: a.textContent, open: !!(a.parentElement && a.parentElement.open),
                said: window.summarySaid};
      });
      assert.equal(now.tag, 'SUMMARY', 'the focus after three frames: ' + now.tag);
      assert.ok(now.text.startsWith(title), now.text);
      assert.ok(now.open, 'the disclosure opened stays open');
      assert.equal(now.said, 0, 'the live region changed with the frames');
    } finally {
      await explainOff();
    }
  });

  test('on the control, each arrow moves the pixel its way', async () => {
    await explain(150, 150);
    try {
      await page.evaluate(() => document.getElementById('explain').focus());
      const moves = [['ArrowRight', 1, 0], ['ArrowUp', 0, 1], ['ArrowLeft', -1, 0], ['ArrowDown', 0, -1]];
      let at = [150, 150];
      for (const [key, dx, dy] of moves) {
        await page.keyboard.press(key);
        at = [at[0] + dx, at[1] + dy];
        await page.waitForFunction((x, y) => {
          const e = benzeneViewer.explanation;
          return e && e.explanation.x === x && e.explanation.y === y;
        }, {timeout: patience}, ...at);
        assert.deepEqual(await page.evaluate(() => benzeneViewer.pixel), at, key);
      }
    } finally {
      await explainOff();
    }
  });
});

// The chosen pixel is a point of the picture: through a new ratio the same point, through full
// screen the point that the projection carries it to (the picture scales with the window's
// height about its centre), and back the device pixel first chosen. Marker, summary, the
// story's first step and the pixel explained name one place all along.
describe('the chosen pixel through a change of ratio and full screen', () => {
  const width = 1440, height = 900;
  before(() => openPage({width, height, deviceScaleFactor: 1}));
  after(async () => { if (browser) await browser.close(); });

  // Once the panel explains the pixel now chosen, with its colour read back: the pixel, the
  // CSS box of that device pixel and the marker's hole, and what the texts name.
  const place = async () => {
    await page.waitForFunction(() => {
      const e = benzeneViewer.explanation, p = benzeneViewer.pixel;
      return e && e.drawn && e.explanation.x === p[0] && e.explanation.y === p[1] &&
             !Module.framePending();
    }, {timeout: patience});
    await settle(page);
    return page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const c = canvas.getBoundingClientRect();
      const p = benzeneViewer.pixel, e = benzeneViewer.explanation.explanation;
      const across = c.width / canvas.width, down = c.height / canvas.height;
      const m = document.getElementById('marker').getBoundingClientRect();
      const kept = e.history.filter((h) => h.kept).pop();
      return {pixel: p, explained: [e.x, e.y], buffer: [canvas.width, canvas.height],
              window: [c.width, c.height],
              box: {left: c.left + p[0] * across, right: c.left + (p[0] + 1) * across,
                    top: c.top + (canvas.height - 1 - p[1]) * down,
                    bottom: c.top + (canvas.height - p[1]) * down},
              markerCentre: [(m.left + m.right) / 2, (m.top + m.bottom) / 2],
              name: kept ? kept.name : 'le fond',
              summary: document.getElementById('explanation-summary').textContent,
              first: document.querySelector('#explanation [data-claim="name"]').textContent};
    });
  };
  const agree = (l, what) => {
    assert.deepEqual(l.explained, l.pixel, what + ': the pixel explained is the one chosen');
    const [mx, my] = l.markerCentre;
    assert.ok(mx >= l.box.left - layoutRounding && mx <= l.box.right + layoutRounding &&
              my >= l.box.top - layoutRounding && my <= l.box.bottom + layoutRounding,
              what + ': the marker at ' + l.markerCentre + ', the pixel ' + JSON.stringify(l.box));
    assert.ok(l.summary.includes('(' + l.pixel.join(', ') + ') : ' + l.name + '.'),
              what + ': the summary, ' + l.summary);
    assert.ok(l.first.includes(l.name), what + ': the first step, ' + l.first);
  };
  // Presses an arrow on the control, and waits for the pixel it gives.
  const arrow = async (key, [x, y]) => {
    await page.evaluate(() => document.getElementById('explain').focus());
    await page.keyboard.press(key);
    await page.waitForFunction((px, py) => benzeneViewer.pixel[0] === px && benzeneViewer.pixel[1] === py,
                               {timeout: patience}, x, y);
    return place();
  };

  test('carbon 2 stays carbon 2, and the first pixel comes back', async (t) => {
    await explainOn();
    try {
      const [x, y] = project(sphereFront(carbon(2), 0.5), 300).map(Math.floor);
      await page.evaluate((px, py) => benzeneExplanation.tapped(px, py), x, y);
      const first = await place();
      agree(first, 'at first');
      assert.equal(first.name, 'carbone 2');
      assert.deepEqual(first.pixel, [x, y]);

      // Full screen: the point (x + 0.5, 300 - y - 0.5) of the 300-pixel window, carried about
      // the window's centre by the ratio of the heights.
      // Full screen is asked for by a real click, which a browser asks of it.
      const clickOn = async (id) => {
        const [cx, cy] = await page.evaluate((i) => {
          const b = document.getElementById(i);
          b.scrollIntoView({block: 'center'});
          const r = b.getBoundingClientRect();
          return [(r.left + r.right) / 2, (r.top + r.bottom) / 2];
        }, id);
        await page.mouse.click(cx, cy);
      };
      const frames = await shared.frames(page);
      await clickOn('fullscreen');
      await page.waitForFunction(() => document.fullscreenElement !== null, {timeout: patience});
      await page.waitForFunction((n) => benzeneViewer.frames > n &&
                                 document.getElementById('canvas').width !== 300, {timeout: patience}, frames);
      const full = await place();
      const [w, h] = full.window;
      const scaled = [(x + 0.5 - 150) * h / 300 + w / 2, (300 - y - 0.5 - 150) * h / 300 + h / 2];
      const ratio = full.buffer[0] / w;
      assert.deepEqual(full.pixel, [Math.floor(scaled[0] * ratio),
                                    full.buffer[1] - 1 - Math.floor(scaled[1] * ratio)], 'in full screen');
      agree(full, 'in full screen');
      assert.equal(full.name, 'carbone 2', 'in full screen');
      await clickOn('fullscreen');
      await page.waitForFunction(() => document.fullscreenElement === null &&
                                 document.getElementById('canvas').width === 300, {timeout: patience});
      const back = await place();
      agree(back, 'back from full screen');
      assert.deepEqual(back.pixel, [x, y], 'back from full screen');

      // A ratio of 2, as a zoom or another screen gives it: the same point, under device pixel
      // (2x + 1, 2y) of the new buffer, on whose corner it falls; an arrow moves one of them.
      if (!engines.can.devtools) return engines.cannot(t, 'change the screen\'s ratio in a page');
      const client = await page.createCDPSession();
      const ratioOf = async (r, mobile) => {
        await client.send('Emulation.setDeviceMetricsOverride',
                          {width, height, deviceScaleFactor: r, mobile});
        await page.waitForFunction((b) => document.getElementById('canvas').width === b,
                                   {timeout: patience}, 300 * r);
        return place();
      };
      // The screen's kind changes with the ratio: headless Chromium tells the page of a new ratio
      // that way only (screens_test.js).
      const atTwo = await ratioOf(2, true);
      agree(atTwo, 'at a ratio of 2');
      assert.deepEqual(atTwo.pixel, [2 * x + 1, 2 * y], 'at a ratio of 2');
      agree(await arrow('ArrowRight', [2 * x + 2, 2 * y]), 'an arrow at a ratio of 2');
      agree(await arrow('ArrowLeft', [2 * x + 1, 2 * y]), 'and back');
      const atOne = await ratioOf(1, false);
      agree(atOne, 'back at a ratio of 1');
      assert.deepEqual(atOne.pixel, [x, y], 'back at a ratio of 1');
      await client.detach();
    } finally {
      if (await page.evaluate(() => document.fullscreenElement !== null)) {
        await page.evaluate(() => document.exitFullscreen());
      }
      await explainOff();
    }
  });
});

// Short and narrow screens, upright and sideways, with each teaching mode on: every control can
// be scrolled to and is what stands under its centre there (nothing sticky over it), the
// panel's Fermer closes it, and nothing is wider than the screen. Where the screen is too short
// for the picture to stay put above the panel, it scrolls with the page; where it is narrow,
// the canvas narrows with it, its buffer too.
describe('short and narrow screens', () => {
  const shortScreens = [[568, 320], [320, 568], [640, 360], [360, 640], [200, 200]];
  const modes = [['explain'], ['steps'], ['explain', 'steps']];
  const closers = {explain: 'explanation-close', steps: 'steps-close'};
  const panels = {explain: 'explanation', steps: 'steps-panel'};
  before(() => openPage(laptop));
  after(async () => { if (browser) await browser.close(); });

  for (const [width, height] of shortScreens) {
    for (const on of modes) {
      test(width + ' by ' + height + ', with ' + on.join(' and ') + ' on: every control in reach',
           async (t) => {
        const touch = engines.can.devtools;
        const narrowest = 400;  // below MiniBrowser's narrowest window, above what it gave
        if (width < narrowest && !engines.can.narrowWindow) {
          return engines.cannot(t, 'give a window of ' + width + ' by ' + height);
        }
        await page.setViewport({width, height, deviceScaleFactor: 1,
                                ...(touch ? {isMobile: true, hasTouch: true} : {})});
        await page.goto(pageUrl, {waitUntil: 'load', timeout: patience});
        await page.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
        const given = await page.evaluate(() => [innerWidth, innerHeight]);
        if (given[0] !== width || given[1] !== height) {
          return engines.cannot(t, 'give a window of ' + width + ' by ' + height + ' (' + given + ')');
        }
        for (const mode of on) await page.evaluate((id) => document.getElementById(id).click(), mode);
        if (on.includes('steps')) await page.waitForFunction(() => benzeneViewer.step, {timeout: patience});
        if (on.includes('explain')) {
          await page.waitForFunction(() => benzeneViewer.explanation, {timeout: patience});
        }
        await settle(page);
        const reach = await page.evaluate(() => {
          const missed = [];
          const shown = [...document.querySelectorAll('#viewer button, #viewer input')]
              .filter((b) => b.getClientRects().length > 0 && !b.closest('details:not([open])'));
          // The list's lines are reached in the list's own scroll; its first stands for them.
          const controls = shown.filter((b) => !b.classList.contains('call'))
              .concat(shown.filter((b) => b.classList.contains('call')).slice(0, 1));
          for (const b of controls) {
            b.scrollIntoView({block: 'end', inline: 'nearest'});
            const r = b.getBoundingClientRect();
            const x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            const under = document.elementFromPoint(x, y);
            if (!under || !b.contains(under)) {
              missed.push((b.id || b.textContent.slice(0, 20)) + ' at ' + [x, y].map(Math.round) +
                          ': ' + (under ? under.tagName + '#' + under.id : 'nothing'));
            }
          }
          const canvas = document.getElementById('canvas');
          // The marker over the pixel chosen, wherever the picture now stands.
          const marker = document.getElementById('marker');
          let markerOff = null;
          if (!marker.hidden) {
            const c = canvas.getBoundingClientRect(), m = marker.getBoundingClientRect();
            const p = benzeneViewer.pixel, across = c.width / canvas.width;
            const centre = [c.left + (p[0] + 0.5) * across, c.top + (canvas.height - p[1] - 0.5) * across];
            markerOff = Math.hypot((m.left + m.right) / 2 - centre[0], (m.top + m.bottom) / 2 - centre[1]);
          }
          return {missed, wide: document.documentElement.scrollWidth - innerWidth, markerOff,
                  canvas: [canvas.getBoundingClientRect().width, canvas.width]};
        });
        if (reach.markerOff !== null) {
          assert.ok(reach.markerOff <= 1, 'the marker stands ' + reach.markerOff + ' px from its pixel');
        }
        assert.deepEqual(reach.missed, [], 'controls covered or out of reach');
        assert.ok(reach.wide <= 0, 'the page is wider than the screen by ' + reach.wide);
        const room = Math.min(300, width - 32);  // the body's margins on either side
        assert.deepEqual(reach.canvas, [room, room], 'the canvas and its buffer');
        // Each panel closed by its own Fermer, as a finger or the mouse presses it.
        for (const mode of on) {
          const [x, y] = await page.evaluate((id) => {
            const b = document.getElementById(id);
            b.scrollIntoView({block: 'end'});
            const r = b.getBoundingClientRect();
            return [(r.left + r.right) / 2, (r.top + r.bottom) / 2];
          }, closers[mode]);
          if (touch) await page.touchscreen.tap(x, y);
          else await page.mouse.click(x, y);
          await page.waitForFunction((id) => document.getElementById(id).hidden, {timeout: patience},
                                     panels[mode]);
        }
      });
    }
  }
});

// The screens: Chromium emulates each; the other engines have their window's, a laptop's.
const laptop = {width: 1440, height: 900, deviceScaleFactor: 1};
const screens = engines.can.devtools ? [
  {name: 'a phone', viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}},
  {name: 'a phone held sideways', viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true,
                                             hasTouch: true, isLandscape: true}},
  {name: 'a small phone', viewport: {width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true}},
  {name: 'a tablet', viewport: {width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true}},
  {name: 'a laptop', viewport: laptop},
  {name: 'a laptop, in full screen', viewport: laptop, fullScreen: true},
] : [{name: 'a laptop', viewport: {width: laptop.width, height: laptop.height}}];

// Half a CSS pixel: layout rounds boxes to a fraction of a pixel, which differs by engine.
const layoutRounding = 0.5;

for (const screen of screens) {
  describe('the panel on ' + screen.name, () => {
    before(() => openPage(screen.viewport));
    after(async () => { if (browser) await browser.close(); });

    test('after a tap, beside the picture, nothing past its edge, the pixel uncovered', async () => {
      await pressAll(['Enter']);
      await page.evaluate(() => document.getElementById('explain').click());
      if (screen.fullScreen) {
        await page.evaluate(() => document.getElementById('fullscreen').click());
        await page.waitForFunction(() => document.fullscreenElement !== null, {timeout: patience});
        await settle(page);
      }
      // A tap as a finger or the mouse makes it, on carbon 0's front point.
      const size = await page.evaluate(() => document.getElementById('canvas').width);
      const [x, y] = project(sphereFront(carbon(0), 0.5), size).map(Math.floor);
      const picks = await page.evaluate(() => benzeneViewer.picks);
      const [cx, cy] = await page.evaluate((px, py) => {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        const ratio = canvas.width / box.width;
        return [box.left + (px + 0.5) / ratio, box.top + (canvas.height - py - 0.5) / ratio];
      }, x, y);
      if (screen.viewport.hasTouch) await page.touchscreen.tap(cx, cy);
      else await page.mouse.click(cx, cy);
      await page.waitForFunction((n) => benzeneViewer.picks > n && benzeneViewer.explanation &&
                                 benzeneViewer.explanation.drawn, {timeout: patience}, picks);
      const layout = () => page.evaluate(() => {
        const box = (e) => { const r = e.getBoundingClientRect();
                             return {left: r.left, top: r.top, right: r.right, bottom: r.bottom}; };
        const canvas = document.getElementById('canvas');
        const c = box(canvas);
        const pixel = benzeneViewer.pixel, ratio = canvas.width / (c.right - c.left);
        const px = {left: c.left + pixel[0] / ratio, top: c.top + (canvas.height - pixel[1] - 1) / ratio};
        px.right = px.left + 1 / ratio;
        px.bottom = px.top + 1 / ratio;
        const marker = document.getElementById('marker');
        const m = box(marker), border = parseFloat(getComputedStyle(marker).borderLeftWidth);
        const panel = document.getElementById('explanation');
        const inside = [...panel.querySelectorAll('*')].filter((e) => e.getClientRects().length > 0)
            .map((e) => ({what: e.tagName + ' ' + e.textContent.slice(0, 40), ...box(e)}));
        return {canvas: c, pixel: px, clearHole: getComputedStyle(marker).backgroundColor === 'rgba(0, 0, 0, 0)', hole: {left: m.left + border, top: m.top + border,
                                             right: m.right - border, bottom: m.bottom - border},
                panel: box(panel), first: box(document.getElementById('explanation-title')),
                inside, width: document.documentElement.clientWidth, height: innerHeight,
                scrollWidth: document.documentElement.scrollWidth};
      });
      const l = await layout();
      const within = (a, b) => a.left >= b.left - layoutRounding && a.right <= b.right + layoutRounding &&
                               a.top >= b.top - layoutRounding && a.bottom <= b.bottom + layoutRounding;
      const screenBox = {left: 0, top: 0, right: l.width, bottom: l.height};
      assert.ok(within(l.first, screenBox), 'the panel\'s first line in view: ' + JSON.stringify(l.first));
      assert.ok(within(l.canvas, screenBox), 'the picture in view: ' + JSON.stringify(l.canvas));
      assert.ok(within(l.pixel, l.hole) && l.clearHole, 'the marker leaves the pixel uncovered');
      const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
      assert.ok(!overlaps(l.pixel, l.panel), 'the panel covers the pixel');
      // Every disclosure opened: each cell inside the panel, the panel inside the page.
      await page.evaluate(() => document.querySelectorAll('#explanation details').forEach((d) => { d.open = true; }));
      const opened = await layout();
      assert.ok(opened.panel.left >= -layoutRounding && opened.panel.right <= opened.width + layoutRounding,
                'the panel inside the page: ' + JSON.stringify(opened.panel));
      assert.ok(opened.scrollWidth <= opened.width, 'the page scrolls sideways');
      for (const e of opened.inside) {
        assert.ok(e.left >= opened.panel.left - layoutRounding && e.right <= opened.panel.right + layoutRounding,
                  e.what + ' stands outside the panel: ' + JSON.stringify(e) + ' in ' + JSON.stringify(opened.panel));
      }
    });

    // A student who has read down to the exact point taps another pixel, the background too:
    // the panel shows the new pixel's first line, where nothing covers it.
    test('a new tap, read far down, shows the new pixel\'s first line', async () => {
      const size = await page.evaluate(() => document.getElementById('canvas').width);
      for (const [what, point] of [['carbon 3', project(sphereFront(carbon(3), 0.5), size)],
                                   ['the background', [2, size - 3]]]) {
        await page.evaluate(() => {
          const last = [...document.querySelectorAll('#explanation-body h3')].pop();
          last.scrollIntoView({block: 'end'});
        });
        await settle(page);
        const picks = await page.evaluate(() => benzeneViewer.picks);
        const [cx, cy] = await page.evaluate(([px, py]) => {
          const canvas = document.getElementById('canvas');
          const box = canvas.getBoundingClientRect();
          const ratio = canvas.width / box.width;
          return [box.left + (Math.floor(px) + 0.5) / ratio, box.top + (canvas.height - Math.floor(py) - 0.5) / ratio];
        }, point);
        if (screen.viewport.hasTouch) await page.touchscreen.tap(cx, cy);
        else await page.mouse.click(cx, cy);
        await page.waitForFunction((n) => benzeneViewer.picks > n && benzeneViewer.explanation &&
                                   benzeneViewer.explanation.drawn, {timeout: patience}, picks);
        await settle(page);
        const seen = await page.evaluate(() => {
          const t = document.getElementById('explanation-title').getBoundingClientRect();
          const s = document.getElementById('explanation-summary').getBoundingClientRect();
          const p = document.getElementById('picture').getBoundingClientRect();
          const under = t.left < p.right && p.left < t.right && t.top < p.bottom && p.top < t.bottom;
          return {top: t.top, bottom: s.bottom, height: innerHeight, under,
                  said: document.getElementById('explanation-summary').textContent};
        });
        assert.ok(seen.top >= -layoutRounding && seen.bottom <= seen.height + layoutRounding && !seen.under,
                  what + ': the first line ' + JSON.stringify(seen));
        assert.match(seen.said, what === 'carbon 3' ? /carbone 3/ : /le fond/);
      }
    });

    test('no violation that axe-core finds with the panel open', async () => {
      const axe = fs.readFileSync(path.join(path.dirname(require.resolve('axe-core')), 'axe.min.js'), 'utf8');
      await page.evaluate(axe);
      const violations = await page.evaluate(async () =>
        (await axe.run(document)).violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target).join(' ')));
      assert.deepEqual(violations, []);
    });

    // The picture stays put while the panels scroll: on a phone as a band the width of the
    // screen, under which they pass out of sight, and elsewhere in a column of its own. A line
    // that runs on beside it while its start is under it is half hidden.
    test('with "Pas a pas" on as well, scrolled through, nothing half under the picture', async () => {
      await page.evaluate(() => document.getElementById('steps').click());
      await page.waitForFunction(() => benzeneViewer.step, {timeout: patience});
      const halfHidden = await page.evaluate(async (rounding) => {
        const picture = document.getElementById('picture');
        const scroller = document.fullscreenElement || document.scrollingElement;
        const read = '#viewer h2, #viewer h3, #viewer p, #viewer li, #viewer dt, #viewer dd, ' +
                     '#viewer summary, #viewer button, #viewer input, #viewer th, #viewer td';
        const nextFrame = () => new Promise((resolve) =>
          requestAnimationFrame(() => requestAnimationFrame(resolve)));
        const found = [];
        const scrollStep = 40;
        for (let y = 0; ; y += scrollStep) {
          scroller.scrollTop = y;
          await nextFrame();
          const p = picture.getBoundingClientRect();
          for (const e of document.querySelectorAll(read)) {
            if (picture.contains(e)) continue;
            const r = e.getBoundingClientRect();
            if (r.width === 0 || r.height === 0) continue;
            const under = r.left < p.right - rounding && p.left < r.right - rounding &&
                          r.top < p.bottom - rounding && p.top < r.bottom - rounding;
            const beside = r.left < p.left - rounding || r.right > p.right + rounding;
            if (under && beside) found.push(scroller.scrollTop + ': ' + e.tagName + ' ' + e.textContent.slice(0, 40));
          }
          if (y >= scroller.scrollHeight - scroller.clientHeight) break;
        }
        scroller.scrollTop = 0;
        return found;
      }, layoutRounding);
      assert.deepEqual(halfHidden.slice(0, 5), [], halfHidden.length + ' half hidden');
    });
  });
}
