// What the browser tests share: the engine started as the tests start it, the page opened and its
// keys pressed, the canvas read back from
// the screen, the Linux build's pictures, and the comparison of two rasterizers' pictures; and
// the camera, from first principles, for where the axes and their labels fall.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const engines = require('./engines.js');

const pagePath = path.resolve(process.env.BENZENE_WEB_PAGE || 'build-web/benzene.html');
const pageUrl = 'file://' + pagePath;
const pictures = process.env.BENZENE_WEB_PICTURES || '';

const patience = engines.patience;
// An animation frame is where a posted redraw is drawn: after this many more, none can still be
// pending.
const settleFrames = 30;

// The engine that BENZENE_WEB_ENGINE names, at the screen's device pixel ratio `scale`.
const launch = (scale = 1) => engines.launch(scale);

function readPpm(file) {
  const data = fs.readFileSync(file);
  const header = data.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, file + ' is not a binary PPM picture');
  return {
    width: Number(header[1]),
    height: Number(header[2]),
    rgb: data.subarray(header[0].length),
  };
}

function linuxPicture(name) { return readPpm(path.join(pictures, name + '.ppm')); }

function pngToPicture(png) {
  const ppm = execFileSync('/usr/bin/convert', ['png:-', '-depth', '8', 'ppm:-'],
                           {input: png, maxBuffer: 1 << 26});
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'benzene-'));
  const file = path.join(folder, 'p.ppm');
  fs.writeFileSync(file, ppm);
  const picture = readPpm(file);
  fs.rmSync(folder, {recursive: true});
  return picture;
}

// Keeps a picture of the page after a failure, and says where: in BENZENE_WEB_FAILURES, or in a
// folder of this run's own, made at its first failure, that no other run on the machine writes.
let failures = process.env.BENZENE_WEB_FAILURES || null;
function keepPicture(picture, what) {
  if (!failures) failures = fs.mkdtempSync(path.join(os.tmpdir(), 'benzene-web-failures-'));
  const folder = failures;
  fs.mkdirSync(folder, {recursive: true});
  const file = path.join(folder, what.replace(/[^a-z0-9-]+/gi, '_') + '.ppm');
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from('P6\n' + picture.width + ' ' + picture.height + '\n255\n', 'latin1'),
    Buffer.from(picture.rgb),
  ]));
  return file;
}

function pixel(picture, x, y) {
  const i = (y * picture.width + x) * 3;
  return [picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]];
}

// ---- Two rasterizers' pictures --------------------------------------------------------------
//
// llvmpipe and SwiftShader agree on which pixel centres a polygon covers except where an edge
// passes within rounding of a centre, and each samples a colour gradient at its own point with
// its own precision. So each pixel of one picture must lie, channel by channel, within the range
// of the colours around the same place in the other: the pixel and its eight neighbours, for an
// edge moved by one pixel or a gradient sampled a fraction of a pixel away. The range is widened
// by three 8-bit steps of interpolation precision, and by a sixteenth of the colour's change
// around there, (max - min) / 16: OpenGL lets each rasterizer snap vertices to a sub-pixel grid
// as coarse as a sixteenth of a pixel, which moves a gradient by up to that much, and a steep one
// (the spot's edge inside one triangle) may make the whole change of the neighbourhood within a
// pixel.
//
// In line mode OpenGL lets a line's fragments stand one pixel off the diamond-exit rule's, and
// their number differ by one: the wireframe look is compared over two pixels around, and a lone
// pixel that one picture has and the other lacks, a line's end fragment inside a dense mesh, is
// no difference.
const colourSteps = 3;
const snapFraction = 1 / 16;
const nearPixels = 1;
const linePixels = 2;

// Pixels of `a` outside the range of colours around them in `b`, but those that `skip` leaves out.
function unmatchedPixels(a, b, reach, skip = () => false) {
  const bad = [];
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      if (skip(x, y)) continue;
      const i = (y * a.width + x) * 3;
      const low = [255, 255, 255], high = [0, 0, 0];
      for (let v = Math.max(0, y - reach); v <= Math.min(b.height - 1, y + reach); ++v) {
        for (let u = Math.max(0, x - reach); u <= Math.min(b.width - 1, x + reach); ++u) {
          const j = (v * b.width + u) * 3;
          for (let c = 0; c < 3; ++c) {
            low[c] = Math.min(low[c], b.rgb[j + c]);
            high[c] = Math.max(high[c], b.rgb[j + c]);
          }
        }
      }
      for (let c = 0; c < 3; ++c) {
        const margin = colourSteps + (high[c] - low[c]) * snapFraction;
        if (a.rgb[i + c] < low[c] - margin || a.rgb[i + c] > high[c] + margin) {
          bad.push([x, y, a.rgb[i], a.rgb[i + 1], a.rgb[i + 2]]);
          break;
        }
      }
    }
  }
  return bad;
}

// Leaves out of `bad` the pixels that stand alone: none of their eight neighbours is bad too.
function withoutLonePixels(bad) {
  const at = new Set(bad.map(([x, y]) => x + ',' + y));
  return bad.filter(([x, y]) => {
    for (let dy = -1; dy <= 1; ++dy) {
      for (let dx = -1; dx <= 1; ++dx) {
        if ((dx || dy) && at.has((x + dx) + ',' + (y + dy))) return true;
      }
    }
    return false;
  });
}

function samePicture(seen, reference, reach = nearPixels) {
  if (seen.width !== reference.width || seen.height !== reference.height) return false;
  return unmatchedPixels(seen, reference, reach).length === 0 &&
      unmatchedPixels(reference, seen, reach).length === 0;
}

function assertSamePicture(seen, reference, what, {lines = false, skip} = {}) {
  assert.equal(seen.width, reference.width, what + ': width');
  assert.equal(seen.height, reference.height, what + ': height');
  const reach = lines ? linePixels : nearPixels;
  let bad = unmatchedPixels(seen, reference, reach, skip);
  let missing = unmatchedPixels(reference, seen, reach, skip);
  if (lines) {
    bad = withoutLonePixels(bad);
    missing = withoutLonePixels(missing);
  }
  if (bad.length === 0 && missing.length === 0) return;
  assert.fail(what + ': ' + bad.length + ' pixels of the page lie outside the colours near ' +
              'them in the Linux picture, and ' + missing.length + ' the other way round; first: ' +
              JSON.stringify(bad[0] || missing[0]) + '; the page\'s picture: ' +
              keepPicture(seen, what));
}

// The same picture, pixel for pixel: what one rasterizer draws twice for one view state.
function assertIdentical(seen, reference, what) {
  assert.equal(seen.width, reference.width, what + ': width');
  assert.equal(seen.height, reference.height, what + ': height');
  if (Buffer.compare(Buffer.from(seen.rgb), Buffer.from(reference.rgb)) === 0) return;
  let first = -1;
  for (let i = 0; i < seen.rgb.length && first < 0; ++i) if (seen.rgb[i] !== reference.rgb[i]) first = i;
  const at = Math.floor(first / 3);
  assert.fail(what + ': differs first at (' + (at % seen.width) + ', ' +
              Math.floor(at / seen.width) + '); the page\'s picture: ' + keepPicture(seen, what));
}

// ---- The page -------------------------------------------------------------------------------

async function frames(page) { return page.evaluate(() => benzeneViewer.frames); }

async function settle(page) {
  await page.evaluate((count) => new Promise((resolve) => {
    let n = 0;
    const tick = () => (++n >= count ? resolve() : requestAnimationFrame(tick));
    requestAnimationFrame(tick);
  }), settleFrames);
}

// The engine started at the viewport's ratio with a tab on the page at that viewport, its first
// frame drawn and none pending; `onConsole`, where given and the driver reads the console, hears
// each message. Resolves to {browser, page}.
async function openPage(viewport, {onConsole} = {}) {
  const browser = await launch(viewport.deviceScaleFactor || 1);
  const page = await browser.newPage();
  if (onConsole && engines.can.console) page.on('console', onConsole);
  await page.setViewport(viewport);
  await page.goto(pageUrl, {waitUntil: 'load', timeout: patience});
  await page.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
  await settle(page);
  return {browser, page};
}

// Presses each key with the picture focused, one at a time, each one's frame waited for, then
// none pending.
async function pressAll(page, keys) {
  await page.evaluate(() => document.getElementById('canvas').focus());
  for (const key of keys) {
    const before = await frames(page);
    await page.keyboard.press(key);
    await page.waitForFunction((n) => benzeneViewer.frames > n, {timeout: patience}, before);
  }
  await settle(page);
}

// Waits for `count` more frames than `before`, then for none pending, and checks that no more
// came.
async function expectFrames(page, before, count, what) {
  if (count > 0) {
    await page.waitForFunction((n) => benzeneViewer.frames >= n, {timeout: patience},
                               before + count);
  }
  await settle(page);
  assert.equal(await frames(page), before + count, what + ': frames drawn');
}

// Takes the canvas's WebGL context away, as a browser does, and waits until the page has heard
// it; restoreContext(page) gives it back.
async function loseContext(page) {
  await page.evaluate(() => new Promise((resolve) => {
    const canvas = document.getElementById('canvas');
    canvas.addEventListener('webglcontextlost', () => resolve(), {once: true});
    window.__lose = canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
    window.__lose.loseContext();
  }));
}

async function restoreContext(page) { await page.evaluate(() => window.__lose.restoreContext()); }

// The canvas as the screen shows it, in device pixels.
async function canvasPicture(page) {
  const {box, ratio} = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {box: {x: r.left + window.scrollX, y: r.top + window.scrollY, width: r.width,
                  height: r.height}, ratio: devicePixelRatio};
  });
  // On whole device pixels (a centred canvas in full screen may stand on a third of a CSS pixel
  // at 3x), or the screen would show it resampled.
  const whole = (v) => Math.abs(v * ratio - Math.round(v * ratio)) < 1e-3;
  assert.ok(whole(box.x) && whole(box.y), 'the canvas stands on whole device pixels: ' +
            JSON.stringify(box) + ' at ' + ratio);
  // A driver rounds a clip to whole CSS pixels: the clip is the whole CSS pixels around the
  // canvas, and the canvas's device pixels are cut out of it.
  const left = Math.floor(box.x), top = Math.floor(box.y);
  const clip = {x: left, y: top, width: Math.ceil(box.x + box.width) - left,
                height: Math.ceil(box.y + box.height) - top};
  let png = await page.screenshot({type: 'png', clip, captureBeyondViewport: true});
  if (clip.width !== box.width || clip.height !== box.height) {
    const [w, h, x, y] = [box.width, box.height, box.x - left, box.y - top].map(
        (v) => Math.round(v * ratio));
    png = execFileSync('/usr/bin/convert', ['png:-', '-crop', w + 'x' + h + '+' + x + '+' + y,
                                            '+repage', 'png:-'], {input: png, maxBuffer: 1 << 26});
  }
  return pngToPicture(png);
}

// ---- The camera ----------------------------------------------------------------------------
//
// gluPerspective(23, 1, 1, 50) and gluLookAt from (5, 10, 15) to the origin with y up, as the
// program's reshape loads them, for a square window of `size` pixels: a world point's window
// position, x from the left and y from the bottom, as OpenGL counts them.
function project([x, y, z], size) {
  const eye = [5, 10, 15];
  const length = (v) => Math.hypot(...v);
  const f = eye.map((e) => -e / length(eye));  // towards the centre
  const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                           a[0] * b[1] - a[1] * b[0]];
  let s = cross(f, [0, 1, 0]);
  s = s.map((c) => c / length(s));
  const u = cross(s, f);
  const d = [x - eye[0], y - eye[1], z - eye[2]];
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const ex = dot(s, d), ey = dot(u, d), ez = -dot(f, d);
  const focal = 1 / Math.tan((23 / 2) * Math.PI / 180);
  const ndcX = (focal * ex) / -ez, ndcY = (focal * ey) / -ez;
  return [(ndcX + 1) / 2 * size, (ndcY + 1) / 2 * size];
}

// The axis triad, in world coordinates, with its pure colours (lighting is off for it; the lit
// model is never without red, green or blue, for the grey ambient gives it 0.1 of each).
const axes = [
  {name: 'x', colour: [255, 255, 0], tip: [1, 0, 0], label: [1.05, 0.05, 0.05]},
  {name: 'y', colour: [0, 255, 255], tip: [0, 1, 0], label: [0.05, 1.05, 0.05]},
  {name: 'z', colour: [255, 0, 255], tip: [0, 0, 1], label: [0.05, 0.05, 1.05]},
];
const isOverlayColour = ([r, g, b]) => Math.max(r, g, b) === 255 && Math.min(r, g, b) === 0;
const sameColour = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

// GLUT's 8 by 13 font: glyphs 8 pixels wide and 14 rows high, drawn from 3 rows below the
// raster position (freeglut's glyph origin), as glBitmap puts a bitmap's origin there.
const glyphWidth = 8, glyphHeight = 14, glyphBelow = 3;

// A label's box in a window of `size` pixels: the columns and the rows, top row first as
// pictures count them, of the whole pixels that its glyph can cover.
function labelBox(axis, size) {
  const [x, y] = project(axis.label, size);
  const left = Math.floor(x), bottom = Math.floor(y) - glyphBelow;
  return {left, right: left + glyphWidth, top: size - (bottom + glyphHeight), bottom: size - bottom,
          raster: [x, y]};
}

module.exports = {
  engines, pageUrl, pagePath, patience, launch, readPpm, linuxPicture, pngToPicture, keepPicture, pixel,
  unmatchedPixels, withoutLonePixels, samePicture, assertSamePicture, assertIdentical, frames,
  settle, openPage, pressAll, expectFrames, loseContext, restoreContext, canvasPicture, project, axes,
  isOverlayColour, sameColour, labelBox,
};
