// The page's lighting shader against the subset's CPU path, which the native suite holds to Mesa:
// vertex by vertex, before clipping, from the vertex as the program gave it (a recorded sphere's
// or cylinder's, which the page keeps on the GPU) to its clip position and colour. While the
// comparison is on, every batch of lit polygons is drawn as usual and also run through the same
// shader with WebGL 2's transform feedback, which captures each vertex's clip position and
// colour, beside what the CPU path makes of the same vertex under the same state.
//
// BENZENE_WEB_PAGE names the page.
'use strict';

const nodeTest = require('node:test');
const {before, after} = nodeTest;
const assert = require('node:assert/strict');
const shared = require('../tools/browser/shared.js');
const {pageUrl, patience, engines} = shared;
const test = (what, ...rest) => nodeTest.test(engines.named(what), ...rest);

// Both sides multiply the vertex by the same model-view matrix and then by the same projection,
// in single precision; the GPU may sum the four products of each in another order, or fuse a
// multiply and an add. An eye coordinate's terms reach some 20 (the camera's distance), whose
// unit in the last place is 1.9e-6: the two sides' eye positions differ by a few of those, which
// the projection (entries up to 5) makes some 6e-5 in clip units. The projection's own terms
// reach some 100, whose unit in the last place is 7.6e-6: four of them are 3e-5 more. Under 2e-4
// in clip units is two thousandths of a pixel at 300 pixels.
const clipTolerance = 2e-4;
// The colour goes through some twenty single-precision operations on either side (a square
// root, divisions, the normalisations, the attenuation), each within a few units in the last
// place, GLSL ES 3.00's highp precision for its built-ins: well under 1e-4, a fortieth of an
// 8-bit step.
const colourTolerance = 1e-4;

let browser, page;

before(async () => {
  browser = await shared.launch();
  page = await browser.newPage();
  await page.setViewport({width: 900, height: 700, deviceScaleFactor: 1});
  await page.goto(pageUrl, {waitUntil: 'load', timeout: patience});
  await page.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
  await shared.settle(page);
});

after(async () => { if (browser) await browser.close(); });

// Presses `keys`, then `last` with the comparison on, and returns the batches that its frame
// drew: their shaders, and the worst difference of each kind over all their vertices, worked
// out in the page.
async function compared(keys, last) {
  for (const key of keys) await page.keyboard.press(key);
  await shared.settle(page);
  await page.evaluate(() => Module.compareWithCpuPath(true));
  const before = await shared.frames(page);
  await page.keyboard.press(last);
  await page.waitForFunction((n) => benzeneViewer.frames > n, {timeout: patience}, before);
  await shared.settle(page);
  const result = await page.evaluate((clipLimit, colourLimit) => {
    // For edges, the ninth float: the GPU's verdict on the polygon (1 kept, 0 culled), and the
    // CPU path's twice window area of it, which keeps it where it is above 0.
    const w = {shaders: [], clip: 0, colour: 0, vertices: 0, at: null, edgeBatches: 0,
               edges: 0, keptByGpu: 0, keptByCpu: 0, disagreements: [], split: 0, beyond: 0};
    const batches = Module.comparisons();
    for (let b = 0; b < batches.length; ++b) {
      const c = batches[b];
      w.shaders.push(c.shader);
      if (c.gpu.length !== c.cpu.length) throw new Error('the batches differ in length');
      const floats = c.edges ? 9 : 8;
      if (c.edges) ++w.edgeBatches;
      for (let v = 0; v < c.gpu.length; v += floats) {
        const culled = c.edges && c.gpu[v + 8] === 0;
        if (c.edges && v % (2 * floats) === 0) {
          ++w.edges;
          const gpuKeeps = c.gpu[v + 8] === 1, cpuKeeps = c.cpu[v + 8] > 0;
          w.keptByGpu += gpuKeeps ? 1 : 0;
          w.keptByCpu += cpuKeeps ? 1 : 0;
          if (gpuKeeps !== cpuKeeps) w.disagreements.push(c.cpu[v + 8]);
          // Both ends of an edge have one polygon, and so one verdict.
          if (c.gpu[v + 8] !== c.gpu[v + floats + 8]) ++w.split;
        }
        // A culled edge's clip position is the shader's own, beyond the far plane.
        for (let k = culled ? 4 : 0; k < 8; ++k) {
          const d = Math.abs(c.gpu[v + k] - c.cpu[v + k]);
          const kind = k < 4 ? 'clip' : 'colour';
          // How many values lie beyond the tolerances, and where the worst is: which batch of
          // how many, and which vertex of it, so that a failure says whether it is one value or
          // a whole batch.
          if (!(d <= (k < 4 ? clipLimit : colourLimit))) ++w.beyond;
          if (!(d <= w[kind])) {
            w[kind] = Number.isNaN(d) ? Infinity : d;
            w.at = {kind, batch: b, of: batches.length, vertex: v / floats,
                    vertices: c.gpu.length / floats, gpu: Array.from(c.gpu.slice(v, v + floats)),
                    cpu: Array.from(c.cpu.slice(v, v + floats))};
          }
        }
        ++w.vertices;
      }
    }
    Module.compareWithCpuPath(false);
    return w;
  }, clipTolerance, colourTolerance);
  return result;
}

// Each look: the keys that bring it, the one whose frame is compared, and the keys that take it
// back to the start.
const turns = (key, n) => Array(n).fill(key);
const looks = [
  ['start', ['o'], 'o', []],
  ['coloured lights', [], 'Enter', ['Enter']],
  ['alternating bonds', [], 'o', ['o']],
  ['alternating bonds under the coloured lights', ['Enter'], 'o', ['o', 'Enter']],
  ['a turn about each axis', ['ArrowUp', 'ArrowLeft'], 'PageUp', ['PageDown', 'ArrowRight', 'ArrowDown']],
  ['60 turns under the coloured lights',
   ['Enter', ...turns('ArrowUp', 20), ...turns('ArrowLeft', 20), ...turns('PageDown', 19)], 'PageDown',
   [...turns('PageUp', 20), ...turns('ArrowRight', 20), ...turns('ArrowDown', 20), 'Enter']],
];

test('the shader lights every vertex as the CPU path does, in every filled look', async (t) => {
  for (const [name, keys, last, back] of looks) {
    await t.test(name, async () => {
      const w = await compared(keys, last);
      for (const key of back) await page.keyboard.press(key);
      await shared.settle(page);
      assert.ok(w.shaders.length > 0, 'no lit batch was drawn');
      // The model's spheres and cylinders: some 40,000 vertices a frame.
      assert.ok(w.vertices >= 40000, 'vertices compared: ' + w.vertices);
      assert.ok(w.clip <= clipTolerance && w.colour <= colourTolerance,
                name + ': clip positions differ by up to ' + w.clip + ', colours by up to ' +
                    w.colour + ', ' + w.beyond + ' values beyond; worst: ' + JSON.stringify(w.at));
    });
  }
});

test('each lights\' state has its shader: code for the enabled lights, each of its kind',
     async () => {
  const grey = (await compared(['o'], 'o')).shaders[0];
  const coloured = (await compared([], 'Enter')).shaders[0];
  await page.keyboard.press('Enter');
  await shared.settle(page);
  const lights = (shader) => (shader.match(/GL_LIGHT\d/g) || []).join(' ');
  assert.equal(lights(grey), 'GL_LIGHT3', 'the grey light alone');
  assert.equal(lights(coloured), 'GL_LIGHT0 GL_LIGHT1 GL_LIGHT2 GL_LIGHT3');
  // Lights 0 and 2 are positional and so attenuated; 1 and 3 (never placed: (0, 0, 1, 0)) are
  // directional; 2 alone is a spot.
  const count = (shader, text) => shader.split(text).length - 1;
  assert.equal(count(coloured, 'distance * distance'), 2, 'attenuated lights');
  assert.equal(count(coloured, 'float cosine'), 1, 'spots');
});

// In line mode each mesh goes as its polygons' edges, each carrying its polygon's plane, and the
// shader decides the polygon's facing before the edges are drawn. Against the CPU path: the
// same edges kept and culled, and the kept ones' ends at the same clip positions and colours.
//
// A polygon seen edge-on is kept or culled by a sign near 0: the CPU path's, of its area in
// window coordinates; the shader's, of its plane's normal against the direction to the eye,
// which is the same sign wherever the polygon lies in front of the eye. The two work from
// positions up to clipTolerance apart in clip units: some 2e-3 pixels at this window's 300
// pixels, where clip units reach some 20 (w is the eye's distance). With sides of at most some
// 10 pixels, such a shift moves each of the four products of twice the area by under
// 2 * 10 * 2e-3, and the sum by under 0.2 square pixels. Only polygons within that of 0 may be
// judged apart.
const edgeOnTwiceArea = 0.2;

const wireframeLooks = [
  ['wireframe', [], ' ', [' ']],
  ['wireframe under the coloured lights', ['Enter'], ' ', [' ', 'Enter']],
  ['wireframe with alternating bonds', ['o'], ' ', [' ', 'o']],
  ['wireframe, turned about each axis', [' ', 'ArrowUp', 'ArrowLeft'], 'PageUp',
   ['PageDown', 'ArrowRight', 'ArrowDown', ' ']],
  ['wireframe, 60 turns under the coloured lights',
   [' ', 'Enter', ...turns('ArrowUp', 20), ...turns('ArrowLeft', 20), ...turns('PageDown', 19)],
   'PageDown', [...turns('PageUp', 20), ...turns('ArrowRight', 20), ...turns('ArrowDown', 20),
                'Enter', ' ']],
];

function assertSameEdges(w, name) {
  assert.ok(w.edgeBatches > 0, name + ': no mesh was drawn as its edges');
  // The model's edges: each sphere's triangles and each cylinder's quads, three and four each.
  assert.ok(w.edges >= 40000, name + ': edges compared: ' + w.edges);
  assert.ok(w.keptByCpu > 0 && w.keptByCpu < w.edges, name + ': the CPU path keeps ' +
            w.keptByCpu + ' of ' + w.edges + ' edges');
  assert.equal(w.split, 0, name + ': edges whose two ends the shader judged apart');
  const far = w.disagreements.filter((a) => !(Math.abs(a) < edgeOnTwiceArea));
  assert.deepEqual(far, [], name + ': polygons that the shader and the CPU path judge apart');
  assert.ok(w.clip <= clipTolerance && w.colour <= colourTolerance,
            name + ': clip positions differ by up to ' + w.clip + ', colours by up to ' +
                w.colour + '; worst: ' + JSON.stringify(w.at));
  console.log('# ' + name + ': ' + w.keptByGpu + ' edges kept by the shader, ' + w.keptByCpu +
              ' by the CPU path, of ' + w.edges + '; ' + w.disagreements.length +
              ' judged apart, twice their areas ' + JSON.stringify(w.disagreements));
}

test('the shader keeps and culls every edge as the CPU path does, in every wireframe look',
     async (t) => {
  for (const [name, keys, last, back] of wireframeLooks) {
    await t.test(name, async () => {
      const w = await compared(keys, last);
      for (const key of back) await page.keyboard.press(key);
      await shared.settle(page);
      assertSameEdges(w, name);
    });
  }
});

// A window of 60 by 300 pixels, too narrow for the model: its sides cut polygons, and WebGL
// clips their edges where OpenGL clips the polygon's outline.
test('the edges in a window that cuts the model', async () => {
  await page.evaluate(() => { document.getElementById('canvas').style.width = '60px'; });
  await page.waitForFunction(() => document.getElementById('canvas').width === 60,
                             {timeout: patience});
  await shared.settle(page);
  try {
    const w = await compared([' '], 'ArrowUp');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press(' ');
    assertSameEdges(w, 'the narrow window');
  } finally {
    await page.evaluate(() => { document.getElementById('canvas').style.width = ''; });
    await page.waitForFunction(() => document.getElementById('canvas').width === 300,
                               {timeout: patience});
    await shared.settle(page);
  }
});

// The lit draws cull their back faces, as OpenGL's state asks: seen where the depth test would
// otherwise hide them. With the depth test taken from WebGL before the page loads, a sphere's
// back faces, drawn in among its front ones, would cover some of them; culled, they draw
// nothing, and about each hydrogen's front point, where no other part lies in front or behind
// on the screen, the picture is the one the depth test gives.
test('back faces of the lit draws are culled: a hydrogen without the depth test is the same',
     async (t) => {
  if (!engines.can.beforePage) {
    return engines.cannot(t, 'run a script in the page before the page\'s own');
  }
  const size = await page.evaluate(() => document.getElementById('canvas').width);
  const withDepth = await shared.canvasPicture(page);
  const own = await browser.newPage();
  try {
    await own.setViewport({width: 900, height: 700, deviceScaleFactor: 1});
    await own.evaluateOnNewDocument(() => {
      const enable = WebGL2RenderingContext.prototype.enable;
      WebGL2RenderingContext.prototype.enable = function(capability) {
        if (capability !== this.DEPTH_TEST) enable.call(this, capability);
      };
    });
    await own.goto(pageUrl, {waitUntil: 'load', timeout: patience});
    await own.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
    await shared.settle(own);
    const without = await shared.canvasPicture(own);
    // A square of 5 by 5 pixels about each hydrogen's front point: the sphere's radius, 0.25,
    // is some 6 pixels at this distance, and its C-H bond ends at its centre, behind it.
    const eye = [5, 10, 15];
    const around = 2;
    let compared = 0;
    const differing = [];
    for (let i = 0; i < 6; ++i) {
      const centre = [3.2 * Math.cos(i * Math.PI / 3), 3.2 * Math.sin(i * Math.PI / 3), 0];
      const toEye = eye.map((e, k) => e - centre[k]);
      const length = Math.hypot(...toEye);
      const front = centre.map((c, k) => c + 0.25 * toEye[k] / length);
      const [x, y] = shared.project(front, size).map(Math.floor);
      for (let dy = -around; dy <= around; ++dy) {
        for (let dx = -around; dx <= around; ++dx) {
          const row = withDepth.height - 1 - (y + dy);
          const a = shared.pixel(withDepth, x + dx, row), b = shared.pixel(without, x + dx, row);
          ++compared;
          if (!shared.sameColour(a, b)) differing.push([i, x + dx, y + dy, a, b]);
        }
      }
    }
    assert.deepEqual(differing.slice(0, 5), [], differing.length + ' of ' + compared +
                     ' pixels differ without the depth test');
  } finally {
    await own.close();
  }
});
