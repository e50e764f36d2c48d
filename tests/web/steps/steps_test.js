// "Pas a pas" against the Linux program on Mesa, watched from outside by a library put before
// libGL, libGLU and libglut (tests/web/tools/call_log, through tests/web/steps/linux_steps.cpp): the
// page's list of a frame's calls is the program's, call for call, for each view; the picture at
// a step is Mesa's picture of the calls up to it; the state after each call is Mesa's glGet and
// glIsEnabled at the same point. And the list as a student reaches it: a finger, the keyboard,
// the slider, a key that turns the model while stepping.
//
// BENZENE_WEB_PAGE names the page, BENZENE_WEB_PICTURES the folder of the Linux program's logs
// and pictures.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const nodeTest = require('node:test');
const {before, after, describe} = nodeTest;
const assert = require('node:assert/strict');
const shared = require('../tools/browser/shared.js');
const {pageUrl, patience, engines, settle, linuxPicture, assertSamePicture, assertIdentical,
       canvasPicture, project} = shared;
const test = (what, ...rest) => nodeTest.test(engines.named(what), ...rest);

const pictures = process.env.BENZENE_WEB_PICTURES;
const linesOf = (file) => fs.readFileSync(path.join(pictures, file), 'utf8').split('\n').filter(
    (line) => line !== '');

// The views, with the page's keys that bring each from the start, as linux_steps.cpp makes them
// with the same keys.
const views = {start: [], wireframe: [' '], coloured: ['Enter'], alternating: ['o'],
               turned: ['ArrowUp', 'ArrowLeft', 'PageUp']};
const back = {' ': ' ', Enter: 'Enter', o: 'o', ArrowUp: 'ArrowDown', ArrowLeft: 'ArrowRight',
              PageUp: 'PageDown'};

// The groups that the program's routines make of a frame's calls, from what gdb saw of them
// (linux_steps.cpp's steps-VIEW.routines: each routine's entry and return, with the number of
// the program's call last made then): the clear, from display's first call to the last before
// drawFrame; drawFrame's calls before drawAxes; drawAxes; placeLights; the turns, between
// placeLights and drawBenzene; drawBenzene; each drawCarbonUnit with the push and the turn of
// drawBenzene's loop before it and the pop after it; and the calls after drawBenzene.
function routineGroups(view, count, first) {
  const marks = linesOf('steps-' + view + '.routines').map((line) => {
    const [what, routine, n] = line.split(' ');
    return {what, routine, n: Number(n)};
  });
  const at = (what, routine) => marks.find((m) => m.what === what && m.routine === routine).n;
  const units = marks.filter((m) => m.routine === 'drawCarbonUnit');
  const model = 5;  // the model's group, among the frame's own
  return [
    {name: 'Effacer l\'image', first: 0, last: at('enter', 'drawFrame'), parent: -1},
    {name: 'Le mode des polygones, la matrice sauvee', first: at('enter', 'drawFrame') + 1,
     last: at('enter', 'drawAxes'), parent: -1},
    {name: 'Les axes, sans eclairage', first: at('enter', 'drawAxes') + 1,
     last: at('leave', 'drawAxes'), parent: -1},
    {name: 'Les lumieres, placees sous la camera', first: at('enter', 'placeLights') + 1,
     last: at('leave', 'placeLights'), parent: -1},
    {name: 'Les rotations du modele', first: at('leave', 'placeLights') + 1,
     last: at('enter', 'drawBenzene'), parent: -1},
    {name: 'Le modele', first: at('enter', 'drawBenzene') + 1, last: at('leave', 'drawBenzene'),
     parent: -1},
    ...units.filter((m) => m.what === 'enter').map((m, i) => ({
      name: 'Unite du carbone ' + i, first: m.n + 1 - 2,
      last: units.filter((u) => u.what === 'leave')[i].n + 1, parent: model})),
    {name: 'La fin de l\'image', first: at('leave', 'drawBenzene') + 1, last: count - 1, parent: -1},
  ].map((g) => ({...g, first: g.first + first, last: g.last + first,
                 parent: g.parent >= 0 ? g.parent + 2 : -1}));
}

// The program's calls before its first frame, as the call-logging library saw them, and the
// state after each: its start-up's, before the first glViewport, and its last reshape's, from
// the last glViewport on, which the page lists ahead of the frame's.
function callsBefore(view) {
  const calls = linesOf('steps-' + view + '.before');
  const states = linesOf('steps-' + view + '.before-states').map(mesaState);
  const reshape = calls.findIndex((line) => line.startsWith('glViewport('));
  const last = calls.findLastIndex((line) => line.startsWith('glViewport('));
  const keep = (list) => [...list.slice(0, reshape), ...list.slice(last)];
  return {calls: keep(calls), states: keep(states), reshapeFirst: reshape};
}

// Mesa's state after a call, as the call-logging library writes it: the call's number, then "-"
// between glBegin and glEnd, or the state as JSON, by the page's names.
function mesaState(line) {
  const at = line.indexOf(' ');
  const rest = line.slice(at + 1);
  return rest === '-' ? null : JSON.parse(rest);
}
// Both sides multiply the same single-precision matrices, each in its own order of operations:
// a few units in the last place of the largest entry, some 19 (the eye's distance), apart: 1e-5
// of it; a light's position and spot direction are such products too. The raster position goes
// through the projection and the viewport as well: a thousandth of a pixel, some 30 units in the
// last place at 300 pixels. Everything else is a copy of what the program passed, or OpenGL's
// initial value.
const matrixTolerance = 1e-5 * 19;
const rasterTolerance = 1e-3;
const products = /^(modelview|projection|light\.\d\.(position|spotDirection))$/;
function toleranceOf(key) {
  return products.test(key) ? matrixTolerance : key === 'raster' ? rasterTolerance : 0;
}
// An entry of a state by the key that the panel names it by (its terms' data-state).
function stateValue(s, key) {
  if (key === 'raster') return [s.rasterValid, ...(s.rasterValid ? s.raster : [])];
  if (key === 'lights.4-7') return s.lights.slice(4);
  return key.split('.').reduce((v, part) => v[part], s);
}
function near(a, b, tolerance) {
  if (Array.isArray(a)) return Array.isArray(b) && a.length === b.length && a.every((v, i) => near(v, b[i], tolerance));
  if (typeof a === 'number' && typeof b === 'number') return Math.abs(a - b) <= tolerance;
  return a === b;
}
// Every entry of Mesa's state against the page's: the keys that both sides give (Mesa's record
// also names each light and face, the page's the values that a light's position and direction
// were given).
function stateKeys(s) {
  const keys = [];
  for (const [k, v] of Object.entries(s)) {
    if (k === 'state' || k === 'rasterValid') continue;
    if (k === 'light') v.forEach((l, i) => Object.keys(l).filter((n) => !/^(light|given)/.test(n))
        .forEach((n) => keys.push('light.' + i + '.' + n)));
    else if (k === 'front' || k === 'back') Object.keys(v).filter((n) => n !== 'face').forEach((n) => keys.push(k + '.' + n));
    else keys.push(k);
  }
  return keys;
}
function sameState(page, mesa, what) {
  for (const key of stateKeys(mesa)) {
    // After a draw from arrays, which freeglut's spheres are, OpenGL does not say what the
    // current normal is: Mesa gives one, the page says that there is none to give.
    if (key === 'normal' && !page.normalSpecified) continue;
    const mine = stateValue(page, key), theirs = stateValue(mesa, key);
    assert.ok(near(mine, theirs, toleranceOf(key)),
              what + ': ' + key + ' ' + JSON.stringify(mine) + ' against Mesa\'s ' + JSON.stringify(theirs));
  }
}

// The panel's entries (by their keys) that differ between two of Mesa's states.
function changedEntries(keys, was, now) {
  return keys.filter((key) => !near(stateValue(was, key), stateValue(now, key), toleranceOf(key)));
}

// Mesa's depth buffer after a step, as the call-logging library writes it: rows from the bottom.
function mesaDepth(name) {
  const data = fs.readFileSync(path.join(pictures, 'step-' + name + '.depth'));
  const header = data.indexOf(10);
  const [width, height] = data.subarray(0, header).toString().split(' ').map(Number);
  const floats = new Float32Array(data.buffer.slice(data.byteOffset + header + 1,
                                                    data.byteOffset + header + 1 + 4 * width * height));
  return {width, height, at: (x, y) => floats[y * width + x]};
}
// The grey that the depth view gives a depth: the frame's nearest white, its farthest a dark
// grey, the clear depth black; as a picture of Mesa's depths, rows from the top as a screen's.
const farGrey = 0.2;
const greyOf = (d, [near, far]) =>
  d >= 1 ? 0 : Math.round(255 * (1 + (farGrey - 1) * Math.min(1, Math.max(0, (d - near) / (far - near)))));
function depthPicture(depth, range) {
  const rgb = new Uint8Array(depth.width * depth.height * 3);
  for (let y = 0; y < depth.height; ++y) {
    for (let x = 0; x < depth.width; ++x) {
      const g = greyOf(depth.at(x, depth.height - 1 - y), range);
      rgb.fill(g, (y * depth.width + x) * 3, (y * depth.width + x) * 3 + 3);
    }
  }
  return {width: depth.width, height: depth.height, rgb};
}

// The numbers of a call's line, as the program passed them (nine digits), and of its reading:
// each reading is the shortest decimal that is the same float, as a student would write it.
const numbersOf = (text) => text.split(/[(){}, ]+/).filter((t) => /^-?[0-9.]+(e[-+]?[0-9]+)?$/.test(t));
function shortest(f) {
  if (Number.isInteger(f) && Math.abs(f) < 1e9) return f;
  for (let digits = 1; ; ++digits) {
    const s = Number(f.toPrecision(digits));
    if (Math.fround(s) === f) return s;
  }
}

let browser, page;
// What the page's console says of WebGL (a call on an object of a context before a restore, say),
// where the engine's driver hears it.
const webglWarnings = [];

const laptop = {width: 1200, height: 1000, deviceScaleFactor: 1};
// A phone upright, where the engine's driver can give one: touch, and a ratio of 3.
const phone = engines.can.devtools ? {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                                      hasTouch: true} : laptop;

async function openPage(viewport) {
  ({browser, page} = await shared.openPage(viewport, {onConsole: (m) => {
    if (['warning', 'warn', 'error'].includes(m.type()) && /webgl/i.test(m.text())) {
      webglWarnings.push(m.text());
    }
  }}));
}

// Presses each key with the picture focused, one at a time, each frame's list waited for.
const pressAll = (keys) => shared.pressAll(page, keys);

async function stepsOn() {
  await page.evaluate(() => {
    const button = document.getElementById('steps');
    if (button.getAttribute('aria-pressed') !== 'true') button.click();
  });
  await waitForList();
}
async function stepsOff() {
  await page.evaluate(() => {
    const button = document.getElementById('steps');
    if (button.getAttribute('aria-pressed') === 'true') button.click();
  });
  await settle(page);
}
// Until the panel shows the last frame's list.
async function waitForList() {
  await page.waitForFunction(() => benzeneViewer.step && benzeneViewer.step.frame === benzeneViewer.frames,
                             {timeout: patience});
}
// The panel's list, as the page made it: the start-up's calls, the reshape's and the frame's.
const pageList = () => page.evaluate(() => Module.steps());
// The frame's calls in it, from the frame's first.
const pageSteps = async () => {
  const list = await pageList();
  return list.steps.slice(list.frameFirst);
};

// What axe-core finds wrong with the page as it is.
async function axeViolations() {
  const axe = fs.readFileSync(path.join(path.dirname(require.resolve('axe-core')), 'axe.min.js'), 'utf8');
  await page.evaluate(axe);
  return page.evaluate(async () =>
    (await axe.run(document)).violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target).join(' ')));
}

// Whether the picture, the chosen call and what it changed are all on the screen, nothing
// covering the call or its changes (the picture, where it stays put above them, or the buttons
// below), and what the changes say.
const inViewTogether = () => page.evaluate((rounding) => {
  const box = (el) => el.getBoundingClientRect();
  const inView = (r) => r.top >= -rounding && r.bottom <= innerHeight + rounding && r.left >= -rounding &&
                        r.right <= innerWidth + rounding;
  const overlaps = (a, b) => a.top < b.bottom - rounding && b.top < a.bottom - rounding &&
                             a.left < b.right - rounding && b.left < a.right - rounding;
  const covers = [box(document.getElementById('picture')), box(document.getElementById('steps-nav'))];
  const seen = (el) => inView(box(el)) && !covers.some((c) => overlaps(box(el), c));
  const line = document.querySelector('#steps-list [aria-current="step"]');
  const changes = document.getElementById('steps-changes');
  return {canvas: inView(box(document.getElementById('canvas'))), line: seen(line), changes: seen(changes),
          text: changes.textContent, wide: document.documentElement.scrollWidth > innerWidth};
}, 0.5);

// Chooses the frame's step `n` (or the list's, where `inFrame` is false) as a tap on its line
// does, and waits for the picture drawn to it.
async function choose(n, inFrame = true) {
  const i = n + (inFrame ? (await pageList()).frameFirst : 0);
  await page.evaluate((k) => document.querySelector('#steps-list [data-step="' + k + '"]').click(), i);
  await page.waitForFunction((k) => benzeneViewer.step.chosen === k, {timeout: patience}, i);
  await settle(page);
}

describe('the frame call by call, against the Linux program', () => {
  before(() => openPage(laptop));
  after(async () => { if (browser) await browser.close(); });

  for (const [view, keys] of Object.entries(views)) {
    test('the list of ' + view + ' is the program\'s, and so is the state after each call', async () => {
      await pressAll(keys);
      try {
        await stepsOn();
        const list = await pageList();
        const first = list.frameFirst;
        const steps = list.steps.slice(first);
        const program = linesOf('steps-' + view + '.calls');
        const lines = steps.map((s) => s.line);
        const differs = program.findIndex((line, i) => lines[i] !== line);
        assert.ok(differs < 0 && lines.length === program.length,
                  'call ' + differs + ': the program ' + program[differs] + ', the page ' +
                  lines[differs] + ' (' + program.length + ' and ' + lines.length + ' calls)');
        // Ahead of them, the start-up's and the reshape's, as the program made them.
        const before = callsBefore(view);
        assert.deepEqual(list.steps.slice(0, first).map((s) => s.line), before.calls,
                         'the calls before the frame');
        assert.equal(list.reshapeFirst, before.reshapeFirst, 'where the reshape begins');
        // The panel shows a line for each, in order, with its call.
        const shown = await page.evaluate(() => [...document.querySelectorAll('#steps-list button.call')]
            .map((b) => [Number(b.getAttribute('data-step')), b.textContent]));
        assert.deepEqual(shown.map(([i]) => i), list.steps.map((s, i) => i), 'a line a call, in order');
        shown.forEach(([i, text]) => assert.ok(text.startsWith((i + 1) + '. ' + list.steps[i].reading),
                                               'line ' + i + ': ' + text));
        list.steps.forEach((s, i) => {
          const passed = numbersOf(s.line).map((t) => Math.fround(Number(t)));
          const read = numbersOf(s.reading).map(Number);
          assert.deepEqual(read, passed.map(shortest), 'call ' + i + ': ' + s.reading + ' for ' + s.line);
        });
        // Its groups: the start-up, the window, and the frame's, held to the program's routines
        // as gdb saw them.
        assert.deepEqual(list.groups, [
          {name: 'Le demarrage : le test de profondeur, les normales, les faces cachees', first: 0,
           last: before.reshapeFirst - 1, parent: -1},
          {name: 'La fenetre : le viewport, la projection, la camera', first: before.reshapeFirst,
           last: first - 1, parent: -1},
          ...routineGroups(view, steps.length, first)], view + ': the groups');
        const mesa = [...before.states, ...linesOf('steps-' + view + '.states').map(mesaState)];
        const after = await page.evaluate((n) => [...Array(n).keys()].map((i) => Module.stepState(i).after),
                                          list.steps.length);
        assert.equal(mesa.length, after.length, 'a state of Mesa\'s for each call');
        // The current normal is unspecified from a sphere to the next call that gives one, the
        // frame's first call in what the frame before left.
        const shapes = list.steps.map((s) => /^(glutSolidSphere|gluCylinder|glNormal3f)\(/.exec(s.line));
        let fromArrays = shapes.slice(first).filter((m) => m).pop()[1] === 'glutSolidSphere';
        list.steps.forEach((s, i) => {
          if (i === 0) fromArrays = false;
          if (i === first) fromArrays = shapes.slice(first).filter((m) => m).pop()[1] === 'glutSolidSphere';
          if (shapes[i]) fromArrays = shapes[i][1] === 'glutSolidSphere';
          assert.equal(after[i].normalSpecified, !fromArrays, 'call ' + i + ': whether the normal is specified');
        });
        mesa.forEach((state, i) => { if (state) sameState(after[i], state, view + ', call ' + i); });
      } finally {
        await stepsOff();
        await pressAll(keys.map((k) => back[k]).reverse());
      }
    });
  }

  // The entries marked as changed, after each call of the start-up, the window, the lights and
  // the axes: where Mesa's state after the call differs from its state after the call before.
  // And each call that gives an entry a value marks it, changed or given again: a light's are
  // given again in every frame, to the values that the frame before gave.
  test('the panel marks what the call changed, as Mesa\'s state changed', async () => {
    await stepsOn();
    try {
      const list = await pageList();
      const mesa = [...callsBefore('start').states, ...linesOf('steps-start.states').map(mesaState)];
      const keys = await page.evaluate(() => [...document.querySelectorAll('#steps-state-entries dt')]
          .map((dt) => dt.getAttribute('data-state')));
      for (let i = 1; i < list.frameFirst + 60; ++i) {
        if (!mesa[i] || !mesa[i - 1] || i === list.frameFirst) continue;
        await choose(i, false);
        const marked = await page.evaluate(() => ({
          changed: [...document.querySelectorAll('#steps-state-entries dt.changed')].map((dt) => dt.getAttribute('data-state')),
          under: [...document.querySelectorAll('#steps-changes dt')].map((dt) => dt.getAttribute('data-state')),
          given: [...document.querySelectorAll('#steps-state-entries dt.given')].map((dt) => dt.getAttribute('data-state')),
        }));
        const line = list.steps[i].line;
        // Where OpenGL leaves the normal unspecified, the page says so, where Mesa gives one.
        const specified = await page.evaluate((k) => {
          const s = Module.stepState(k);
          return s.before.normalSpecified && s.after.normalSpecified;
        }, i);
        const unspecified = (keys) => keys.filter((k) => specified || k !== 'normal');
        assert.deepEqual(unspecified(marked.changed), unspecified(changedEntries(keys, mesa[i - 1], mesa[i])),
                         'call ' + i + ', ' + line);
        const light = /^glLightf?v?\(0x400([0-3]), 0x120([0-9])/.exec(line);
        if (light) {
          const parameter = ['ambient', 'diffuse', 'specular', 'position', 'spotDirection', 'spotExponent',
                             'spotCutoff', 'attenuation', 'attenuation', 'attenuation'][Number(light[2])];
          const key = 'light.' + light[1] + '.' + parameter;
          assert.deepEqual([...marked.changed, ...marked.given].filter((k) => k.startsWith('light.')), [key],
                           'call ' + i + ', ' + line + ': the light\'s entry it gives');
        }
        // Under the call, the entries that it changed or gave again, in the state's order.
        assert.deepEqual(marked.under, keys.filter((k) => marked.changed.includes(k) || marked.given.includes(k)),
                         'call ' + i + ': under the call');
      }
    } finally {
      await stepsOff();
    }
  });

  // The lights as OpenGL keeps them after the program has placed them: each position and spot
  // direction given, times the camera (gluLookAt from (5, 10, 15) to the origin, y up) that the
  // model-view matrix holds at the call, worked out here from those numbers alone.
  test('the lights stand where OpenGL keeps them, in eye coordinates', async () => {
    const sub = (a, b) => a.map((v, i) => v - b[i]);
    const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
    const unit = (a) => { const n = Math.hypot(...a); return a.map((v) => v / n); };
    const dot = (a, b) => a.reduce((t, v, i) => t + v * b[i], 0);
    const eye = [5, 10, 15], f = unit(sub([0, 0, 0], eye));
    const side = unit(cross(f, [0, 1, 0])), up = cross(side, f);
    const rows = [side, up, f.map((v) => -v)];
    const camera = (p) => [...rows.map((r) => dot(r, p.slice(0, 3)) - p[3] * dot(r, eye)), p[3]];
    const expected = [
      {light: 0, key: 'position', given: [1, -1, 1, 1], stated: [0.632, -1.521, -18.174, 1]},
      {light: 1, key: 'position', given: [1, 1, 1, 0], stated: [0.632, 0.169, 1.604, 0]},
      {light: 2, key: 'position', given: [4, 3, 5, 1], stated: [2.214, -0.676, -12.027, 1]},
      {light: 2, key: 'spotDirection', given: [-3, -2, -5, 0], stated: [-1.265, 1.352, -5.880]},
    ];
    await stepsOn();
    try {
      const list = await pageList();
      const placed = list.groups.find((g) => g.name === 'Les lumieres, placees sous la camera');
      await choose(placed.last, false);
      const state = await page.evaluate((i) => Module.stepState(i).after, placed.last);
      const shown = await page.evaluate(() => Object.fromEntries(
          [...document.querySelectorAll('#steps-state-entries dt')].map((dt) =>
            [dt.getAttribute('data-state'), dt.nextElementSibling.textContent])));
      for (const e of expected) {
        const worked = camera(e.given).slice(0, e.stated.length);
        // Three decimals, as they were worked by hand and as the panel shows them.
        assert.ok(near(worked, e.stated, 5e-4), 'the camera worked out: ' + worked + ' against ' + e.stated);
        const kept = state.light[e.light][e.key];
        assert.ok(near(kept, worked, matrixTolerance), 'GL_LIGHT' + e.light + '\'s ' + e.key + ' ' + kept);
        const text = shown['light.' + e.light + '.' + e.key];
        assert.ok(text.startsWith('(' + e.stated.join(', ') + ')'), 'shown: ' + text);
        assert.ok(text.includes('donnee (' + e.given.slice(0, e.stated.length).join(', ') + ')'), 'shown: ' + text);
        assert.ok(text.includes(e.key === 'position' ? (e.given[3] === 0 ? 'une direction' : 'un point') : 'donnee'),
                  'shown: ' + text);
      }
      // GL_LIGHT3 is never given a position: OpenGL's initial one, multiplied by nothing.
      assert.match(shown['light.3.position'], /^\(0, 0, 1, 0\)\nune direction, car w = 0\nla valeur initiale/);
    } finally {
      await stepsOff();
    }
  });

  // The lighting page points to the step after the lights are placed: its group, its last call,
  // and nothing of the model drawn by then, as the page says.
  test('the step that the lighting page points to is in the list, as it says', async () => {
    const doc = fs.readFileSync(path.join(__dirname, '..', '..', '..', 'docs', 'lighting.md'),
                                'utf8');
    const said = /"Pas a pas"[^]*?group "([^"]+)"[^]*?last call, ([^,]+),/.exec(doc);
    assert.ok(said, 'docs/lighting.md names a group and its last call');
    const [, name, call] = said;
    const frame = await page.evaluate(() => Module.steps());
    const group = frame.groups.find((g) => g.name === name);
    assert.ok(group, 'a group "' + name + '"');
    assert.equal(frame.steps[group.last].reading, call);
    assert.ok(frame.steps.slice(0, group.last + 1).every((s) => !s.part),
              'no part of the model drawn by then');
  });

  // A point on ring bond 0's axis, 0.3 from carbon 1's centre: inside carbon 1's sphere, which
  // hides it in the whole frame, and drawn, with nothing over it, once the bond is.
  test('with "Expliquer un pixel" on, the pixel is explained as the step leaves it', async () => {
    await stepsOn();
    try {
      await page.evaluate(() => document.getElementById('explain').click());
      const size = await page.evaluate(() => document.getElementById('canvas').width);
      const [x, y] = project([1.15, 0.85 * Math.sqrt(3), 0], size).map(Math.floor);
      const bond = (await pageSteps()).findIndex((s) => s.line.startsWith('gluCylinder('));
      const story = async (step) => {
        await choose(step);
        const picks = await page.evaluate(() => benzeneViewer.picks);
        await page.evaluate((px, py) => benzeneExplanation.tapped(px, py), x, y);
        await page.waitForFunction((n) => benzeneViewer.picks > n && benzeneViewer.explanation &&
                                   benzeneViewer.explanation.drawn, {timeout: patience}, picks);
        const seen = await canvasPicture(page);
        return page.evaluate((canvasPixel) => {
          const e = benzeneViewer.explanation;
          const kept = e.explanation.history.filter((p) => p.kept).pop();
          return {name: kept ? kept.name : null, drawn: e.drawn.slice(0, 3), canvasPixel};
        }, [...seen.rgb.subarray(((seen.height - 1 - y) * seen.width + x) * 3,
                                 ((seen.height - 1 - y) * seen.width + x) * 3 + 3)]);
      };
      const atBond = await story(bond);
      assert.equal(atBond.name, 'liaison du cycle 0 (epaisse)', 'at the bond\'s step');
      assert.deepEqual(atBond.drawn, atBond.canvasPixel, 'the colour read back is the step\'s');
      // With the depth view on, the canvas shows grey, and the colour explained is still the
      // step's colour, read from the frame's own framebuffer.
      await page.evaluate(() => document.getElementById('steps-depth').click());
      await page.waitForFunction(() => benzeneViewer.depthRange, {timeout: patience});
      const inDepth = await story(bond);
      assert.deepEqual(inDepth.drawn, atBond.canvasPixel, 'the colour read back under the depth view');
      assert.notDeepEqual(inDepth.canvasPixel, atBond.canvasPixel, 'the canvas shows the grey');
      await page.evaluate(() => document.getElementById('steps-depth').click());
      const whole = await story((await pageSteps()).length - 1);
      assert.equal(whole.name, 'carbone 1', 'in the whole frame');
      assert.deepEqual(whole.drawn, whole.canvasPixel, 'the colour read back is the frame\'s');
    } finally {
      await page.evaluate(() => {
        const button = document.getElementById('explain');
        if (button.getAttribute('aria-pressed') === 'true') button.click();
      });
      await stepsOff();
    }
  });

  // A lost context comes back as the same WebGL object with none of the objects made on it
  // before: what the page keeps beside it (the depth view's framebuffer, texture and program, a
  // read-back's fence) must be made again, or the picture comes back without them. In each
  // combination of the teaching modes, the picture after a loss and restore is the one before,
  // and so it is after the window is made wider and given its width back.
  const modeCombinations = [
    {name: '"Expliquer un pixel"', explain: true},
    {name: '"Pas a pas"', steps: true},
    {name: '"Pas a pas" and its depth view', steps: true, depth: true},
    {name: 'both teaching modes', steps: true, explain: true},
    {name: 'both teaching modes and the depth view', steps: true, explain: true, depth: true},
  ];
  for (const modes of modeCombinations) {
    test('with ' + modes.name + ' on, a lost context gives back the picture, and a resize ' +
         'keeps it', async (t) => {
      const click = (id) => page.evaluate((i) => document.getElementById(i).click(), id);
      const pressed = (id) => page.evaluate(
          (i) => document.getElementById(i).getAttribute('aria-pressed') === 'true', id);
      // Waits for a frame after `n`, and for the panels that follow it.
      const drawnAfter = async (n) => {
        await page.waitForFunction((m) => benzeneViewer.frames > m, {timeout: patience}, n);
        if (modes.steps) await waitForList();
        await settle(page);
      };
      try {
        if (modes.steps) await stepsOn();
        if (modes.depth) {
          await click('steps-depth');
          await page.waitForFunction(() => benzeneViewer.depthRange, {timeout: patience});
        }
        if (modes.explain) {
          await click('explain');
          const picks = await page.evaluate(() => benzeneViewer.picks);
          await page.evaluate(() => benzeneExplanation.tapped(150, 150));
          await page.waitForFunction((n) => benzeneViewer.picks > n, {timeout: patience}, picks);
        }
        await settle(page);
        const before = await canvasPicture(page);
        webglWarnings.length = 0;
        const frames = await shared.frames(page);
        await shared.loseContext(page);
        await shared.restoreContext(page);
        await drawnAfter(frames);
        assertIdentical(await canvasPicture(page), before, 'after the restore');
        // A wider window, then its width given back: reshape and a frame at each size.
        const resizeTo = async (width) => {
          const n = await shared.frames(page);
          await page.evaluate((w) => document.getElementById('canvas').style.setProperty(
              '--window-width', w + 'px'), width);
          await drawnAfter(n);
        };
        const width = await page.evaluate(() => document.getElementById('canvas').width);
        const wider = width + 40;  // any other width: reshape runs and the buffer is made again
        await resizeTo(wider);
        const resized = await canvasPicture(page);
        assert.equal(resized.width, wider, 'the buffer at the wider size');
        const lit = resized.rgb.some((v) => v > 0);
        assert.ok(lit, 'the wider picture is not black');
        await resizeTo(width);
        assertIdentical(await canvasPicture(page), before, 'after the restore and a resize');
        assert.equal(await pressed('steps-depth'), !!modes.depth, 'the depth view\'s button');
        if (!engines.can.console) return engines.cannot(t, 'hear the page\'s console');
        assert.deepEqual(webglWarnings, [], 'WebGL\'s warnings');
      } finally {
        if (modes.explain && await pressed('explain')) await click('explain');
        if (modes.depth && await pressed('steps-depth')) await click('steps-depth');
        await stepsOff();
      }
    });
  }

  const pictured = linesOf('steps.txt').map((line) => line.split(' '));
  for (const [view, what, step] of pictured) {
    test('the picture after ' + what + ' (' + view + ', call ' + step + ') is Mesa\'s', async () => {
      await pressAll(views[view]);
      try {
        const whole = await canvasPicture(page);
        await stepsOn();
        await choose(Number(step));
        const seen = await canvasPicture(page);
        assertSamePicture(seen, linuxPicture('step-' + view + '-' + what), view + ' after ' + what,
                          {lines: view === 'wireframe'});
        if (what === 'whole') assertIdentical(seen, whole, 'the whole frame, as the viewer draws it');
        // Its depths, as grey over the frame's range, against Mesa's depth buffer at the step
        // under the same stretch: one 8-bit step of grey is some 6e-5 of depth here, far above
        // either side's precision (24 bits), so the pictures' tolerances hold as for colours.
        await page.evaluate(() => document.getElementById('steps-depth').click());
        await page.waitForFunction(() => benzeneViewer.depthRange, {timeout: patience});
        await settle(page);
        const range = await page.evaluate(() => benzeneViewer.depthRange);
        const depth = mesaDepth(view + '-' + what);
        assertSamePicture(await canvasPicture(page), depthPicture(depth, range),
                          view + ' after ' + what + ', its depths', {lines: view === 'wireframe'});
        if (what === 'whole') {
          // The range is the frame's: no pixel of it nearer than the nearest or farther than the
          // farthest, and no wider than twice the pixels' own range (the hidden back of a sphere
          // lies behind its front by its radius at most).
          let nearest = 1, farthest = 0;
          for (let y = 0; y < depth.height; ++y) {
            for (let x = 0; x < depth.width; ++x) {
              const d = depth.at(x, y);
              if (d < 1) [nearest, farthest] = [Math.min(nearest, d), Math.max(farthest, d)];
            }
          }
          assert.ok(range[0] <= nearest && range[1] >= farthest, 'the range ' + range + ' holds ' +
                    [nearest, farthest]);
          assert.ok(range[1] - range[0] <= 2 * (farthest - nearest), 'the range ' + range +
                    ' is the frame\'s, ' + [nearest, farthest]);
          // At pixels of the model, the depth that "Expliquer un pixel" gives the primitive kept
          // is the one shown: within a step of grey, and the step's rounding.
          for (const [x, y] of [[226, 136], [150, 150], [198, 65], [120, 200]]) {
            const kept = await page.evaluate((px, py) => {
              const e = Module.explain(px, py);
              const last = e.history.filter((p) => p.kept).pop();
              return last ? last.depth : 1;
            }, x, y);
            const seen = await canvasPicture(page);
            const shown = seen.rgb[((seen.height - 1 - y) * seen.width + x) * 3];
            assert.ok(Math.abs(shown - greyOf(kept, range)) <= 1, '(' + x + ', ' + y + '): grey ' +
                      shown + ' for the explanation\'s depth ' + kept);
          }
        }
      } finally {
        await stepsOff();
        await pressAll(views[view].map((k) => back[k]).reverse());
      }
    });
  }
});

// The panel on the screens a class has, the steps reached with the buttons: the picture, the
// chosen call and what it changed on the screen together, nothing wider than the screen, and no
// violation that axe-core finds. Only Chromium's driver emulates a phone's or a tablet's screen.
const layouts = [
  {name: 'a phone', viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
   emulated: true},
  {name: 'a phone held sideways', viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true,
                                             hasTouch: true, isLandscape: true}, emulated: true},
  {name: 'a small phone held sideways', viewport: {width: 568, height: 320, deviceScaleFactor: 2, isMobile: true,
                                                   hasTouch: true, isLandscape: true}, emulated: true},
  {name: 'a tablet', viewport: {width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
   emulated: true},
  {name: 'a laptop', viewport: {width: 1440, height: 900, deviceScaleFactor: 1}},
];
for (const screen of layouts) {
  describe('the panel on ' + screen.name, () => {
    before(() => (screen.emulated && !engines.can.devtools ? null : openPage(screen.viewport)));
    after(async () => { if (browser) await browser.close(); browser = null; });

    test('the picture, the chosen call and what it changed in view together, and axe-core clean',
         async (t) => {
      if (screen.emulated && !engines.can.devtools) return engines.cannot(t, 'emulate ' + screen.name);
      await stepsOn();
      try {
        const list = await pageList();
        const lights = list.groups.find((g) => g.name === 'Les lumieres, placees sous la camera').first;
        await choose(lights - 1, false);
        // The next call, with the button, as a finger or the mouse presses it.
        const b = await page.evaluate(() => {
          const r = document.querySelector('#steps-nav [data-move="on"]').getBoundingClientRect();
          return [r.left + r.width / 2, r.top + r.height / 2];
        });
        if (screen.viewport.hasTouch) await page.touchscreen.tap(b[0], b[1]);
        else await page.mouse.click(b[0], b[1]);
        await page.waitForFunction((i) => benzeneViewer.step.chosen === i, {timeout: patience}, lights);
        await settle(page);
        const seen = await inViewTogether();
        assert.deepEqual([seen.canvas, seen.line, seen.changes, seen.wide], [true, true, true, false],
                         JSON.stringify(seen));
        assert.match(seen.text, /GL_LIGHT0 : position/);
        assert.deepEqual(await axeViolations(), []);
      } finally {
        await stepsOff();
      }
    });
  });
}

describe('the list as a student reaches it, on ' + (phone === laptop ? 'a laptop' : 'a phone'), () => {
  before(() => openPage(phone));
  after(async () => { if (browser) await browser.close(); });

  test('the keyboard, the slider and a finger reach every call', async () => {
    await stepsOn();
    try {
      const count = (await pageList()).steps.length;
      const chosen = () => page.evaluate(() => benzeneViewer.step.chosen);
      // The whole frame first; Home, then down the list one call at a time.
      assert.equal(await chosen(), count - 1);
      await page.evaluate(() => document.querySelector('#steps-list [aria-current="step"]').focus());
      await page.keyboard.press('Home');
      assert.equal(await chosen(), 0);
      for (let i = 1; i < count; ++i) {
        await page.keyboard.press('ArrowDown');
        assert.equal(await chosen(), i, 'ArrowDown to ' + i);
      }
      await page.keyboard.press('ArrowDown');
      assert.equal(await chosen(), count - 1, 'the last stays the last');
      // A group at a time, back up, then down again: each group's first call in turn, and the
      // whole frame after the last.
      const groups = await page.evaluate(() => Module.steps().groups.map((g) => g.first));
      const starts = [...new Set(groups)].sort((a, b) => a - b);
      for (let k = starts.length - 1; k >= 0; --k) {
        await page.keyboard.press('PageUp');
        assert.equal(await chosen(), starts[k], 'PageUp to the group at ' + starts[k]);
      }
      for (const start of [...starts.slice(1), count - 1]) {
        await page.keyboard.press('PageDown');
        assert.equal(await chosen(), start, 'PageDown to ' + start);
      }
      // The slider, at each end and between.
      for (const n of [0, 100, count - 1]) {
        await page.evaluate((v) => {
          const slider = document.getElementById('steps-slider');
          slider.value = String(v);
          slider.dispatchEvent(new Event('input', {bubbles: true}));
        }, n);
        assert.equal(await chosen(), n, 'the slider at ' + n);
      }
      // A tap on a line.
      const box = await page.evaluate(() => {
        const line = document.querySelector('#steps-list [data-step="62"]');
        line.closest('details').open = true;  // its unit's group, folded until opened
        line.scrollIntoView({block: 'center'});
        const r = line.getBoundingClientRect();
        return {x: r.left + r.width / 2, y: r.top + r.height / 2};
      });
      if (phone.hasTouch) await page.touchscreen.tap(box.x, box.y);
      else await page.mouse.click(box.x, box.y);
      await page.waitForFunction(() => benzeneViewer.step.chosen === 62, {timeout: patience});
      // At this ratio too, the list is the program's; and nothing is wider than the screen.
      assert.deepEqual((await pageSteps()).map((s) => s.line), linesOf('steps-start.calls'));
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth),
                'nothing wider than the screen');
    } finally {
      await stepsOff();
    }
  });

  // The buttons under a finger: a call a tap, a group a tap, each tap where the last was, as the
  // list moves; and the chosen call, what it changed and the picture in view together.
  test('the buttons step a call or a group at a tap, and stay under the finger', async () => {
    await stepsOn();
    try {
      const list = await pageList();
      const at = (move) => page.evaluate((m) => {
        const r = document.querySelector('#steps-nav [data-move="' + m + '"]').getBoundingClientRect();
        return {x: r.left + r.width / 2, y: r.top + r.height / 2, width: r.width, height: r.height};
      }, move);
      const chosen = () => page.evaluate(() => benzeneViewer.step.chosen);
      const tap = async (move) => {
        const box = await at(move);
        assert.ok(box.width >= 44 && box.height >= 44, move + ': ' + box.width + ' by ' + box.height);
        if (phone.hasTouch) await page.touchscreen.tap(box.x, box.y);
        else await page.mouse.click(box.x, box.y);
        await settle(page);
        return box;
      };
      // From the first call, the first lights' group's first call by group taps, then on and back.
      await choose(0, false);
      await page.evaluate(() => document.getElementById('steps-nav').scrollIntoView({block: 'end'}));
      const first = await at('on');
      const starts = [...new Set(list.groups.map((g) => g.first))].sort((a, b) => a - b);
      const lights = list.groups.find((g) => g.name === 'Les lumieres, placees sous la camera').first;
      for (const start of starts.filter((n) => n > 0 && n <= lights)) {
        await tap('group-on');
        assert.equal(await chosen(), start, 'a group on, to ' + start);
      }
      for (let i = 1; i <= 5; ++i) {
        const box = await tap('on');
        assert.equal(await chosen(), lights + i, 'a call on');
        assert.deepEqual([box.x, box.y], [first.x, first.y], 'the button where it was');
      }
      await tap('back');
      assert.equal(await chosen(), lights + 4, 'a call back');
      await tap('group-back');
      assert.equal(await chosen(), lights, 'a group back, to the group\'s first call');
      // GL_LIGHT0's position, given by the lights' first call: the picture, the chosen call and
      // what it changed on the screen at once.
      const seen = await inViewTogether();
      assert.deepEqual([seen.canvas, seen.line, seen.changes], [true, true, true],
                       'the picture, the call and what it changed in view: ' + JSON.stringify(seen));
      assert.match(seen.text, /GL_LIGHT0 : position/);
    } finally {
      await stepsOff();
    }
  });

  test('a key while stepping gives a new list, on the same call of the same group', async () => {
    await stepsOn();
    try {
      // Carbon 2's sphere: its unit starts later once carbon 1's ring bond is double.
      const before = await pageSteps();
      const sphereOf2 = before.findIndex((s) => s.part === 'carbone 2');
      await choose(sphereOf2);
      const text = (await pageSteps())[sphereOf2].line;
      await pressAll(['o']);
      await waitForList();
      const now = await pageSteps();
      assert.notEqual(now.length, before.length, 'alternating bonds make another list');
      const chosen = await page.evaluate(() => benzeneViewer.step.chosen - benzeneViewer.step.frameFirst);
      assert.equal(now[chosen].part, 'carbone 2', 'the step is still carbon 2\'s sphere');
      assert.equal(now[chosen].line, text);
      assert.notEqual(chosen, sphereOf2, 'at another number');
      // The arrows on the picture turn the model still.
      await pressAll(['ArrowUp']);
      await waitForList();
      const turned = await pageSteps();
      assert.notDeepEqual(turned.map((s) => s.line), now.map((s) => s.line), 'turned: a new list');
      await pressAll(['ArrowDown', 'o']);
    } finally {
      await stepsOff();
    }
  });

  test('no violation that axe-core finds with the mode on', async () => {
    await stepsOn();
    try {
      await choose(40);
      assert.deepEqual(await axeViolations(), []);
    } finally {
      await stepsOff();
    }
  });
});
