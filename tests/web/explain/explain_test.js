// "Expliquer un pixel": a tap on the picture, with the mode on, explains how OpenGL made that
// pixel. For a table of pixels chosen from the model's published geometry, each away from a
// primitive's edge, the explanation must name what the geometry puts there, its weights must
// give the colour that the page drew there (read back from the canvas), and each corner's colour
// must be the one the page's own shader gives that vertex, captured by transform feedback.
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

// The colour that the weights give against the pixel drawn, in 8-bit steps: the GPU rounds to 8
// bits (half a step) what it interpolates in its own precision from corners that it snapped to
// its sub-pixel grid; across a facet the colour moves by a few steps a pixel, and a snap of a
// sixteenth of a pixel or less moves it by under a step.
const drawnTolerance = 1.5;
// A corner's colour against the page's shader's for the same vertex: as the shader test holds
// them, some twenty single-precision operations on either side.
const shaderTolerance = 1e-4;
// A corner and the vertex the shader processed are the same one where their clip positions
// agree to within what the two sides' single-precision transforms leave (the shader test's).
const sameVertex = 2e-4;
// Model units within which the exact point under a pixel's centre lies of the world point whose
// pixel it is (see checkPixel).
const pixelInWorld = 0.05;

const eye = [5, 10, 15];
const sub = (a, b) => a.map((v, i) => v - b[i]);
const add = (a, b) => a.map((v, i) => v + b[i]);
const scale = (s, a) => a.map((v) => s * v);
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const unit = (a) => scale(1 / Math.hypot(...a), a);
const carbon = (i) => [2 * Math.cos(i * Math.PI / 3), 2 * Math.sin(i * Math.PI / 3), 0];
const hydrogen = (i) => [3.2 * Math.cos(i * Math.PI / 3), 3.2 * Math.sin(i * Math.PI / 3), 0];
// The point of a sphere, or of a cylinder over a point of its axis, that the eye sees.
const sphereFront = (centre, r) => add(centre, scale(r, unit(sub(eye, centre))));
function cylinderFront(onAxis, direction, r) {
  const d = unit(direction), toEye = sub(eye, onAxis);
  return add(onAxis, scale(r, unit(sub(toEye, scale(dot(toEye, d), d)))));
}
const middle = (a, b) => scale(0.5, add(a, b));
// Carbon 1's outer strand, with the bonds alternating: 0.1 out from the bond line.
const strandOut = scale(0.1, unit(middle(carbon(1), carbon(2))));

// Each pixel: the keys that bring its look, the world point whose pixel it is, and what the
// explanation must find kept there.
const pixels = [
  {what: 'carbon 0 under the coloured lights', keys: ['Enter'],
   at: sphereFront(carbon(0), 0.5), name: 'carbone 0', lit: true},
  {what: 'carbon 2, just outside the spot', keys: ['Enter'],
   at: sphereFront(carbon(2), 0.5), name: 'carbone 2', lit: true},
  {what: 'a hydrogen, in the flat grey of the start', keys: [],
   at: sphereFront(hydrogen(3), 0.25), name: 'hydrogene 3', lit: true},
  {what: 'a thick ring bond', keys: ['Enter'],
   at: cylinderFront(middle(carbon(0), carbon(1)), sub(carbon(1), carbon(0)), 0.15),
   name: 'liaison du cycle 0 (epaisse)', lit: true},
  {what: 'the outer strand of a double bond', keys: ['o'],
   at: cylinderFront(add(middle(carbon(1), carbon(2)), strandOut), sub(carbon(2), carbon(1)),
                     0.05),
   name: 'liaison du cycle 1 (double, brin exterieur)', lit: true},
  {what: 'the background', keys: [], corner: true, name: null, lit: false},
];

let browser, page;

before(async () => {
  ({browser, page} = await shared.openPage({width: 900, height: 1400, deviceScaleFactor: 1}));
});

after(async () => { if (browser) await browser.close(); });

const pressAll = (keys) => shared.pressAll(page, keys);

// Where device pixel (x, y), from the buffer's lower left, is on the page, in CSS pixels.
async function pagePoint(x, y) {
  return page.evaluate((px, py) => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const ratio = canvas.width / box.width;
    return [box.left + (px + 0.5) / ratio, box.top + (canvas.height - py - 0.5) / ratio];
  }, x, y);
}

// Turns the mode on where it is off, taps device pixel (x, y) and waits for its explanation,
// with the drawn pixel read back. A driver may put the pointer on whole CSS pixels alone
// (Firefox's does), a device pixel or so from the one aimed at: the control's arrows then
// bring the pick onto it, as a keyboard user would.
async function explain(x, y) {
  if (await page.evaluate(() => document.getElementById('explain').getAttribute('aria-pressed')) !==
      'true') {
    await page.evaluate(() => document.getElementById('explain').click());
  }
  const picks = await page.evaluate(() => benzeneViewer.picks);
  const [cx, cy] = await pagePoint(x, y);
  await page.mouse.click(cx, cy);
  await page.waitForFunction((n) => benzeneViewer.picks > n, {timeout: patience}, picks);
  const tapped = await page.evaluate(() => benzeneViewer.pixel);
  assert.ok(Math.abs(tapped[0] - x) <= 2 && Math.abs(tapped[1] - y) <= 2,
            'the tap picked ' + tapped + ' for ' + [x, y]);
  if (tapped[0] !== x || tapped[1] !== y) {
    await page.evaluate(() => document.getElementById('explain').focus());
    const moves = [[x - tapped[0], 'ArrowRight', 'ArrowLeft'], [y - tapped[1], 'ArrowUp', 'ArrowDown']];
    for (const [by, more, less] of moves) {
      for (let i = 0; i < Math.abs(by); ++i) await page.keyboard.press(by > 0 ? more : less);
    }
  }
  await page.waitForFunction((px, py) => {
    const e = benzeneViewer.explanation;
    return e && e.explanation.x === px && e.explanation.y === py && e.drawn !== null;
  }, {timeout: patience}, x, y);
  return page.evaluate(() => benzeneViewer.explanation);
}

async function explainOff() {
  await page.evaluate(() => {
    const button = document.getElementById('explain');
    if (button.getAttribute('aria-pressed') === 'true') button.click();
  });
}

// Explains the pixel of `p` in its look, and checks the explanation against the geometry, the
// pixel drawn and the shader's own vertex colours.
async function checkPixel(p) {
  await pressAll(p.keys);
  try {
    const size = await page.evaluate(() => document.getElementById('canvas').width);
    const [wx, wy] = p.corner ? [2.5, size - 2.5] : p.pixel ? p.pixel(size) : project(p.at, size);
    const x = Math.floor(wx), y = Math.floor(wy);
    await page.evaluate(() => Module.compareWithCpuPath(true));
    const {explanation, drawn} = await explain(x, y);
    // For each corner of what is kept, the colour that the shader gave the vertex whose
    // CPU-path clip position is the corner's (null where none is).
    const corners = (explanation.history.filter((h) => h.kept).pop() || {corners: []}).corners;
    const shaded = await page.evaluate((clips, near) => {
      const found = clips.map(() => null);
      for (const batch of Module.comparisons()) {
        const floats = batch.edges ? 9 : 8;  // an edge's end also carries its polygon's verdict
        for (let v = 0; v + floats <= batch.gpu.length; v += floats) {
          clips.forEach((clip, i) => {
            if (found[i] === null &&
                clip.every((c, k) => Math.abs(batch.cpu[v + k] - c) <= near)) {
              found[i] = Array.from(batch.gpu.slice(v + 4, v + 8));
            }
          });
        }
      }
      return found;
    }, corners.map((c) => c.clip), sameVertex);
    await page.evaluate(() => Module.compareWithCpuPath(false));
    const kept = explanation.history.filter((h) => h.kept).pop() || null;
    if (p.name === null) {
      assert.equal(explanation.history.length, 0, 'nothing covers the background');
      assert.deepEqual(drawn.slice(0, 3),
                       explanation.clear.slice(0, 3).map((c) => Math.round(c * 255)));
      return;
    }
    assert.ok(kept, 'something kept at ' + x + ', ' + y);
    assert.equal(kept.name, p.name);
    if (p.kind) assert.equal(kept.kind, p.kind);
    // The exact point, in world coordinates, is by the point of the geometry whose pixel this
    // is: the pixel's centre is within half a pixel's diagonal of where that point lands, and a
    // pixel spans under 0.04 model units at the model's distance (0.013 at 3x).
    if (p.at) {
      assert.ok(kept.exact, 'an exact point');
      assert.ok(Math.hypot(...sub(kept.exact.world, p.at)) < pixelInWorld,
                'the exact point ' + kept.exact.world + ' is not by ' + p.at);
    }
    // The last one kept is the nearest of those that the depth test saw.
    const tested = explanation.history.filter((h) => h.depthTest && !h.culled);
    assert.equal(Math.min(...tested.map((h) => h.depth)), kept.depth, 'the nearest is kept');
    for (let k = 0; k < 3; ++k) {
      assert.ok(Math.abs(kept.colour[k] * 255 - drawn[k]) <= drawnTolerance,
                'channel ' + k + ': the weights give ' + kept.colour[k] * 255 + ', drawn ' +
                    drawn[k]);
    }
    // Each corner as the page's shader lit it, found among the vertices it processed.
    kept.corners.forEach((corner, i) => {
      const match = shaded[i];
      assert.ok(match, 'the corner at ' + corner.clip + ' among the shader\'s vertices');
      for (let k = 0; k < 3; ++k) {
        assert.ok(Math.abs(match[k] - corner.colour[k]) <= shaderTolerance,
                  'corner channel ' + k + ': ' + corner.colour[k] + ' against ' + match[k]);
      }
      // The panel's terms add up to the corner's colour.
      const l = corner.lighting;
      for (let k = 0; k < 3; ++k) {
        const sum = l.lights.reduce((s, light) => s + light.share[k], l.scene[k]);
        assert.ok(Math.abs(Math.min(sum, 1) - corner.colour[k]) <= 1e-5, 'terms of channel ' + k);
      }
    });
  } finally {
    await explainOff();
    await pressAll(p.keys);
  }
}

describe('a table of pixels, each explained as the page drew it', () => {
  for (const p of pixels) test(p.what, () => checkPixel(p));
});

// The pixels near carbon 0's front point that its sphere's edges cross, in wireframe, each with
// its edge: GLUT's sphere of 36 slices and 36 stacks has its corners at polar angles of 5
// degrees and azimuths of 10 about its own z, the world's for carbon 0, whichever way round it
// counts them, and a meridian's edges go from one polar angle to the next. For each pixel, its
// edge's ends in the world and in the window, how far along the edge the pixel's centre line
// across the major axis crosses it, and how far across that line the edge passes the centre.
function* carbon0sEdgePixels(size) {
  const corner = (polar, azimuth) => {
    const t = polar * Math.PI / 180, f = azimuth * Math.PI / 180;
    return add(carbon(0), scale(0.5, [Math.sin(t) * Math.cos(f), Math.sin(t) * Math.sin(f),
                                      Math.cos(t)]));
  };
  for (let polar = 25; polar <= 40; polar += 5) {
    for (let azimuth = 60; azimuth <= 90; azimuth += 10) {
      const ends = [corner(polar, azimuth), corner(polar + 5, azimuth)];
      const [a, b] = ends.map((e) => project(e, size));
      const dx = b[0] - a[0], dy = b[1] - a[1], xMajor = Math.abs(dx) >= Math.abs(dy);
      for (let t = 0.25; t <= 0.75; t += 0.01) {
        const px = Math.floor(a[0] + t * dx), py = Math.floor(a[1] + t * dy);
        const along = xMajor ? (px + 0.5 - a[0]) / dx : (py + 0.5 - a[1]) / dy;
        const crossing = xMajor ? a[1] + along * dy : a[0] + along * dx;
        const across = crossing - (xMajor ? py : px) - 0.5;
        yield {ends, xMajor, pixel: [px, py], along, crossing, across};
      }
    }
  }
}

// A pixel on an edge of carbon 0's sphere, that any rasterizer lights: its centre within a
// quarter of a pixel of the edge across its major axis, in the middle half of its length.
function carbon0sEdgePixel(size) {
  for (const e of carbon0sEdgePixels(size)) {
    if (e.along > 0.25 && e.along < 0.75 && Math.abs(e.across) < 0.25) return e.pixel;
  }
  throw new Error('no pixel of carbon 0\'s edges near its centre');
}

describe('at a ratio of 3, a phone\'s', () => {
  let atOne = null, browserAtThree = null;
  before(async () => {
    if (!engines.can.emulatedRatio) return;
    atOne = page;
    browserAtThree = await shared.launch(3);
    page = await browserAtThree.newPage();
    await page.setViewport({width: 900, height: 1400, deviceScaleFactor: 3});
    await page.goto(pageUrl, {waitUntil: 'load', timeout: patience});
    await page.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
    await settle(page);
  });
  after(async () => {
    if (browserAtThree) await browserAtThree.close();
    if (atOne) page = atOne;
  });
  const atThree = (p) => (t) => {
    if (!engines.can.emulatedRatio) return engines.cannot(t, 'emulate a ratio');
    return checkPixel(p);
  };
  test('carbon 0 under the coloured lights', atThree(pixels[0]));

  // At 3x the page draws each axis three device pixels wide across its minor axis, the pixels of
  // a column whose centres lie within 1.5 pixels of where the axis crosses the column's centre
  // line, the upper bound left out; and each bit of a label as a block of 3 by 3, where the 1x
  // label has that bit's pixel. Each of those pixels is the axis's or the label's in its story,
  // in the colour drawn, and the pixels beside the span are not.
  const yellow = [255, 255, 0];
  // A crossing this far from a tie leaves no doubt between single and double precision.
  const clearOfTie = 0.01;
  test('across the x axis, three pixels wide, each pixel the axis as drawn', async (t) => {
    if (!engines.can.emulatedRatio) return engines.cannot(t, 'emulate a ratio');
    const size = await page.evaluate(() => document.getElementById('canvas').width);
    const from = project([0, 0, 0], size), to = project([1, 0, 0], size);
    assert.ok(Math.abs(to[0] - from[0]) > Math.abs(to[1] - from[1]), 'the x axis runs along x');
    let column = Math.floor((from[0] + to[0]) / 2), low = 0;
    for (;; ++column) {
      const crossing = from[1] + (column + 0.5 - from[0]) / (to[0] - from[0]) * (to[1] - from[1]);
      const edge = crossing - 1.5 - 0.5;  // the first row's centre is at or above crossing - 1.5
      if (Math.abs(edge - Math.round(edge)) > clearOfTie) {
        low = Math.ceil(edge);
        break;
      }
    }
    for (let row = low - 1; row <= low + 3; ++row) {
      const {explanation, drawn} = await explain(column, row);
      const kept = explanation.history.filter((h) => h.kept).pop() || null;
      if (row < low || row > low + 2) {
        assert.ok(!kept || kept.kind !== 'segment', 'row ' + row + ' beside the axis is not it');
        continue;
      }
      assert.ok(kept && kept.kind === 'segment', 'row ' + row + ' of column ' + column + ': the axis');
      assert.deepEqual(drawn.slice(0, 3), yellow, 'row ' + row + ' drawn');
      assert.deepEqual(kept.colour.slice(0, 3).map((c) => Math.round(c * 255)), yellow);
    }
    await explainOff();
  });
  test('a bit of the x label, a block of three by three, each pixel the label as drawn', async (t) => {
    if (!engines.can.emulatedRatio) return engines.cannot(t, 'emulate a ratio');
    // A pixel of the label at 1x, which the native tests hold to Mesa's glBitmap: from its raster
    // position, the 8 by 13 glyph's box.
    const origin = project([1.05, 0.05, 0.05], 300).map(Math.floor);
    const bit = await atOne.evaluate((o) => {
      for (let y = o[1] - 3; y < o[1] + 13; ++y) {
        for (let x = o[0] - 1; x < o[0] + 8; ++x) {
          const e = Module.explain(x, y);
          const kept = e && e.history.filter((h) => h.kept).pop();
          if (kept && kept.kind === 'bitmap') return [x, y];
        }
      }
      return null;
    }, origin);
    assert.ok(bit, 'a pixel of the x label at 1x, by ' + origin);
    for (let dy = 0; dy < 3; ++dy) {
      for (let dx = 0; dx < 3; ++dx) {
        const [x, y] = [3 * bit[0] + dx, 3 * bit[1] + dy];
        const {explanation, drawn} = await explain(x, y);
        const kept = explanation.history.filter((h) => h.kept).pop() || null;
        assert.ok(kept && kept.kind === 'bitmap', 'pixel ' + [x, y] + ': the label');
        assert.deepEqual(drawn.slice(0, 3), yellow, 'pixel ' + [x, y] + ' drawn');
      }
    }
    await explainOff();
  });
  test('an edge of carbon 0, in wireframe',
       atThree({keys: [' '], pixel: carbon0sEdgePixel, name: 'carbone 0', kind: 'edge'}));

  // An edge of the wireframe is as wide as an axis, three device pixels across its minor axis:
  // the pixels whose centres lie within 1.5 pixels of where the edge crosses their centre line.
  // The GPU fills it as a parallelogram whose corners it snaps to its sub-pixel grid, a sixteenth
  // of a pixel or finer, which moves a side by a thirty-second at most: a crossing this far from
  // a tie is on its side of it on any GPU.
  const clearOfSnap = 0.1;
  test('across an edge of carbon 0 in wireframe, three pixels wide, each pixel the edge as drawn',
       async (t) => {
    if (!engines.can.emulatedRatio) return engines.cannot(t, 'emulate a ratio');
    await pressAll([' ']);
    try {
      const size = await page.evaluate(() => document.getElementById('canvas').width);
      let edge = null;
      for (const e of carbon0sEdgePixels(size)) {
        const first = e.crossing - 1.5 - 0.5;  // the first centre at or above crossing - 1.5
        if (e.along > 0.3 && e.along < 0.7 && Math.abs(first - Math.round(first)) > clearOfSnap) {
          edge = {...e, low: Math.ceil(first)};
          break;
        }
      }
      assert.ok(edge, 'an edge of carbon 0 clear of a tie');
      // The edge's own entry in a story: its corners as the world has them, to the float
      // precision of GLUT's sphere. Another edge near it, drawn later, may be the one kept.
      const near = 1e-4;
      const isEdge = (h) => h.kind === 'edge' && h.corners.length === 2 &&
          edge.ends.every((end) => h.corners.some(
              (c) => c.world.every((v, k) => Math.abs(v - end[k]) <= near)));
      for (let across = edge.low - 1; across <= edge.low + 3; ++across) {
        const [x, y] = edge.xMajor ? [edge.pixel[0], across] : [across, edge.pixel[1]];
        const {explanation, drawn} = await explain(x, y);
        const covered = explanation.history.some(isEdge);
        const where = 'pixel ' + [x, y] + ', ' + (across - edge.low) + ' from the span\'s first';
        if (across < edge.low || across > edge.low + 2) {
          assert.ok(!covered, where + ': beside the edge, not covered by it');
          continue;
        }
        assert.ok(covered, where + ': covered by the edge');
        const kept = explanation.history.filter((h) => h.kept).pop() || null;
        assert.ok(kept && kept.kind === 'edge' && kept.name === 'carbone 0', where + ': an edge kept');
        for (let k = 0; k < 3; ++k) {
          assert.ok(Math.abs(kept.colour[k] * 255 - drawn[k]) <= drawnTolerance,
                    where + ', channel ' + k + ': the weights give ' + kept.colour[k] * 255 +
                        ', drawn ' + drawn[k]);
        }
      }
    } finally {
      await explainOff();
      await pressAll([' ']);
    }
  });
});

// The lighting documentation's worked example, which its own double-precision check makes:
// each of its tables' numbers, as shown, for a light's row.
function documentedRows(atom) {
  const text = fs.readFileSync(path.join(__dirname, '..', '..', '..', 'docs', 'lighting.md'), 'utf8');
  const section = text.slice(text.indexOf('### ' + atom));
  const rows = {};
  for (const line of section.split('\n').slice(1)) {
    if (line.startsWith('### ')) break;
    const cells = line.split('|').slice(1, -1).map((c) => c.trim());
    if (cells.length === 9 && ['yellow', 'cyan', 'magenta', 'grey'].includes(cells[0])) {
      rows[cells[0]] = cells;
    }
  }
  return rows;
}

test('the equation at the documentation\'s front points, to the digits it shows', async () => {
  await pressAll(['Enter']);
  try {
    const lights = {yellow: 0, cyan: 1, magenta: 2, grey: 3};
    for (const [atom, centre] of [['Carbon 0', carbon(0)], ['Carbon 2', carbon(2)]]) {
      const rows = documentedRows(atom);
      assert.equal(Object.keys(rows).length, 4, atom + ': the four lights\' rows');
      const p = sphereFront(centre, 0.5);
      const lighting = await page.evaluate((point, normal) => Module.lightAt(point, normal), p,
                                           unit(sub(p, centre)));
      // A number as shown, against the page's: the page's rounded to as many digits is at most
      // one in the last from it (the page works in single precision, the documentation in
      // double).
      const agrees = (shown, value, what) => {
        const digits = (shown.split('.')[1] || '').length;
        const step = Math.pow(10, -digits);
        assert.ok(Math.abs(Math.round(value / step) * step - Number(shown)) <= step * 1.001,
                  atom + ', ' + what + ': ' + value + ' against ' + shown);
      };
      for (const [name, cells] of Object.entries(rows)) {
        const term = lighting.lights.find((l) => l.light === lights[name]);
        assert.ok(term, atom + ': ' + name + ' is on');
        const [, l, nl, distance, attenuation, spot, ...channels] = cells;
        if (l) {
          l.replace(/[()]/g, '').split(',').forEach((v, k) => agrees(v.trim(), term.toLight[k],
                                                                      name + ' L ' + k));
        }
        if (nl) agrees(nl, term.normalDotLight, name + ' N.L');
        if (distance) agrees(distance, term.distance, name + ' distance');
        if (attenuation) agrees(attenuation, term.attenuation, name + ' attenuation');
        const angle = /^([0-9.]+)°/.exec(spot);
        if (angle) agrees(angle[1], term.spotAngle, name + ' spot angle');
        channels.forEach((c, k) => agrees(c.replace(/\*/g, ''), term.share[k], name + ' channel ' + k));
      }
    }
  } finally {
    await pressAll(['Enter']);
  }
});

// The picture stays put above the panel as the page scrolls, and goes back into the page when
// the mode is off: a browser may show a canvas that changes its place so as blank until it
// draws again (WebKit does), so the page draws the frame again then.
test('switched on and off, the picture is the frame it was', async () => {
  await settle(page);
  const before = await shared.canvasPicture(page);
  const size = await page.evaluate(() => document.getElementById('canvas').width);
  await explain(...project(sphereFront(carbon(0), 0.5), size).map(Math.floor));
  await explainOff();
  await settle(page);
  shared.assertIdentical(await shared.canvasPicture(page), before, 'after the mode');
});

test('the x axis, unlit in its pure colour, and its label', async () => {
  const size = await page.evaluate(() => document.getElementById('canvas').width);
  const a = project([0, 0, 0], size), b = project([1, 0, 0], size);
  // Halfway along, where the segment passes its pixel's centre nearest.
  let best = null;
  for (let t = 0.3; t <= 0.7; t += 0.01) {
    const x = Math.floor(a[0] + t * (b[0] - a[0]));
    const along = (x + 0.5 - a[0]) / (b[0] - a[0]);
    const y = a[1] + along * (b[1] - a[1]);
    const off = Math.abs(y - (Math.floor(y) + 0.5));
    if (!best || off < best.off) best = {x, y: Math.floor(y), off};
  }
  try {
    const {explanation, drawn} = await explain(best.x, best.y);
    const kept = explanation.history.filter((h) => h.kept).pop();
    assert.equal(kept.name, 'axe x');
    assert.equal(kept.kind, 'segment');
    assert.deepEqual(drawn.slice(0, 3), [255, 255, 0]);
    // A pixel of the label: one that the picture shows in the axis's pure yellow, in its box.
    await explainOff();
    await settle(page);
    const picture = await shared.canvasPicture(page);
    const box = shared.labelBox(shared.axes[0], size);
    let at = null;
    for (let row = box.top; row < box.bottom && !at; ++row) {
      for (let column = box.left; column < box.right && !at; ++column) {
        if (shared.sameColour(shared.pixel(picture, column, row), [255, 255, 0])) {
          at = [column, size - 1 - row];
        }
      }
    }
    assert.ok(at, 'a pixel of the label x');
    const label = await explain(at[0], at[1]);
    const labelKept = label.explanation.history.filter((h) => h.kept).pop();
    assert.equal(labelKept.name, 'etiquette x');
    assert.equal(labelKept.kind, 'bitmap');
  } finally {
    await explainOff();
  }
});

test('a tap picks, a drag still turns, and the pixel follows each frame', async () => {
  const size = await page.evaluate(() => document.getElementById('canvas').width);
  const [x, y] = project(sphereFront(carbon(0), 0.5), size).map(Math.floor);
  try {
    await explain(x, y);
    const before = await shared.frames(page);
    const [cx, cy] = await pagePoint(x, y);
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    for (let step = 1; step <= 5; ++step) await page.mouse.move(cx + 4 * step, cy);
    await page.mouse.up();
    await settle(page);
    assert.ok(await shared.frames(page) > before, 'the drag turned the model');
    // The pixel stays where it was, and its explanation is the new frame's.
    await page.waitForFunction((n) => {
      const e = benzeneViewer.explanation;
      return e && e.drawn !== null && Module.frameNumber() >= n;
    }, {timeout: patience}, before);
    const e = await page.evaluate(() => benzeneViewer.explanation.explanation);
    assert.deepEqual([e.x, e.y], [x, y]);
  } finally {
    await explainOff();
    // Back to the start: the drag was ten degrees, as ten presses of the left arrow.
    await pressAll(Array(10).fill('ArrowRight'));
  }
});

test('from the keyboard: the control, then the arrows move the pixel', async () => {
  await page.evaluate(() => document.getElementById('explain').focus());
  await page.keyboard.press('Enter');
  try {
    await page.waitForFunction(() => benzeneViewer.explanation &&
                               document.getElementById('explain').getAttribute('aria-pressed') === 'true',
                               {timeout: patience});
    const first = await page.evaluate(() => benzeneViewer.explanation.explanation);
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction((x) => benzeneViewer.explanation.explanation.x === x + 1,
                               {timeout: patience}, first.x);
    const moved = await page.evaluate(() => benzeneViewer.explanation.explanation);
    assert.equal(moved.y, first.y);
  } finally {
    await explainOff();
  }
});

test('no violation that axe-core finds with the panel open', async () => {
  const size = await page.evaluate(() => document.getElementById('canvas').width);
  const [x, y] = project(sphereFront(carbon(0), 0.5), size).map(Math.floor);
  try {
    await explain(x, y);
    const axe = fs.readFileSync(path.join(path.dirname(require.resolve('axe-core')), 'axe.min.js'),
                                'utf8');
    await page.evaluate(axe);
    const violations = await page.evaluate(async () =>
      (await axe.run(document)).violations.map((v) => v.id + ': ' +
                                                      v.nodes.map((n) => n.target).join(' ')));
    assert.deepEqual(violations, []);
  } finally {
    await explainOff();
  }
});
