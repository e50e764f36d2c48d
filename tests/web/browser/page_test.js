// The browser build in a real browser: Debian's Chromium, headless, on SwiftShader, driven by
// puppeteer-core. The page is opened from file:// as a user who double-clicks it would, its
// canvas read back from the screen, and every look compared with the Linux build's picture of
// the same look.
//
// BENZENE_WEB_PAGE names the page, BENZENE_WEB_PICTURES the folder of the Linux pictures.
'use strict';

const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const puppeteer = require('puppeteer-core');

const pagePath = path.resolve(process.env.BENZENE_WEB_PAGE || 'build-web/benzene.html');
const pictures = process.env.BENZENE_WEB_PICTURES || '';
const pageUrl = 'file://' + pagePath;
const title = 'Une molecule de benzene eclairee';
const size = 300;

// A generous bound for anything the page does; none comes near it, however busy the machine.
const patience = 60000;
// An animation frame is where a posted redraw is drawn: after this many more, none can still be
// pending.
const settleFrames = 30;

// Two rasterizers, not two programs. llvmpipe and SwiftShader agree on which pixel centres a
// polygon covers except where an edge passes within rounding of a centre, and each samples a
// colour gradient at its own point with its own precision. So each pixel of one picture must
// lie, channel by channel, within the range of the colours around the same place in the other:
// the pixel and its eight neighbours, for an edge moved by one pixel or a gradient sampled a
// fraction of a pixel away. The range is widened by three 8-bit steps of interpolation
// precision, and by a sixteenth of the colour's change around there, (max - min) / 16: OpenGL
// lets each rasterizer snap vertices to a sub-pixel grid as coarse as a sixteenth of a pixel,
// which moves a gradient by up to that much, and a steep one (the spot's edge inside one
// triangle) may make the whole change of the neighbourhood within a pixel.
//
// In line mode OpenGL lets a line's fragments stand one pixel off the diamond-exit rule's, and
// their number differ by one: the wireframe look is compared over two pixels around, and a lone
// pixel that one picture has and the other lacks, a line's end fragment inside a dense mesh,
// is no difference.
//
// A turn of one degree moves the outer atoms' edges by two pixels, which this does not pass
// (checked below with the turn the other way).
const colourSteps = 3;
const snapFraction = 1 / 16;
const nearPixels = 1;
const linePixels = 2;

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

function pngToPicture(png) {
  const ppm = execFileSync('/usr/bin/convert', ['png:-', '-depth', '8', 'ppm:-'], {input: png});
  const file = path.join(fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'benzene-')), 'p.ppm');
  fs.writeFileSync(file, ppm);
  const picture = readPpm(file);
  fs.rmSync(path.dirname(file), {recursive: true});
  return picture;
}

// Pixels of `a` outside the range of colours around them in `b`.
function unmatchedPixels(a, b, reach) {
  const bad = [];
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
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

// Keeps a picture of the page for a look after a failure, and says where.
function keepPicture(picture, what) {
  const folder = process.env.BENZENE_WEB_FAILURES || path.join(require('node:os').tmpdir(),
                                                              'benzene-web-failures');
  fs.mkdirSync(folder, {recursive: true});
  const file = path.join(folder, what.replace(/[^a-z0-9-]+/gi, '_') + '.ppm');
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from('P6\n' + picture.width + ' ' + picture.height + '\n255\n', 'latin1'),
    Buffer.from(picture.rgb),
  ]));
  return file;
}

function assertSamePicture(seen, reference, what, lines = false) {
  assert.equal(seen.width, reference.width, what + ': width');
  assert.equal(seen.height, reference.height, what + ': height');
  const reach = lines ? linePixels : nearPixels;
  let bad = unmatchedPixels(seen, reference, reach);
  let missing = unmatchedPixels(reference, seen, reach);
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

function linuxPicture(name) { return readPpm(path.join(pictures, name + '.ppm')); }

let browser, page;
const requests = [];
const consoleErrors = [];

async function frames() { return page.evaluate(() => benzeneViewer.frames); }

async function settle() {
  await page.evaluate((count) => new Promise((resolve) => {
    let n = 0;
    const tick = () => (++n >= count ? resolve() : requestAnimationFrame(tick));
    requestAnimationFrame(tick);
  }), settleFrames);
}

async function canvasPicture() {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.left + window.scrollX, y: r.top + window.scrollY, width: r.width, height: r.height};
  });
  assert.ok(Number.isInteger(box.x) && Number.isInteger(box.y),
            'the canvas stands on whole pixels: ' + JSON.stringify(box));
  const png = await page.screenshot({type: 'png', clip: box, captureBeyondViewport: true});
  return pngToPicture(png);
}

// Presses a key and waits for what it draws: `expectFrames` frames, then none pending.
async function pressAndSettle(key, expectFrames, modifier) {
  const before = await frames();
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
  if (expectFrames > 0) {
    await page.waitForFunction((n) => benzeneViewer.frames >= n, {timeout: patience},
                               before + expectFrames);
  }
  await settle();
  assert.equal(await frames(), before + expectFrames, key + ': frames drawn');
}

before(async () => {
  assert.ok(fs.existsSync(pagePath), pagePath + ' is missing: scripts/web.sh makes it');
  browser = await puppeteer.launch({
    executablePath: process.env.BENZENE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // As root, on a machine with no GPU and no network: SwiftShader's WebGL, and none of the
    // browser's own requests to the outside.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-default-apps', '--disable-extensions'],
    protocolTimeout: patience,
  });
  page = await browser.newPage();
  page.on('request', (r) => requests.push(r.url()));
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push(String(e)));
  // A window lower than the page, so that a key that scrolled it would show.
  await page.setViewport({width: 900, height: 480, deviceScaleFactor: 1});
  await page.goto(pageUrl, {waitUntil: 'load', timeout: patience});
  await page.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
  await settle();
});

after(async () => {
  if (browser) await browser.close();
});

test('the title, the heading and the canvas', async () => {
  assert.equal(await page.title(), title);
  assert.equal(await page.$eval('h1', (h) => h.textContent), title);
  const canvas = await page.$eval('#canvas', (c) => ({
    width: c.width, height: c.height, clientWidth: c.clientWidth, clientHeight: c.clientHeight,
    focused: document.activeElement === c,
  }));
  assert.deepEqual(canvas, {width: size, height: size, clientWidth: size, clientHeight: size,
                            focused: true});
});

test('the first frame is the Linux build\'s start, drawn once', async () => {
  assert.equal(await frames(), 1);
  assertSamePicture(await canvasPicture(), linuxPicture('start'), 'start');
});

test('no frame while idle', async () => {
  const before = await frames();
  await settle();
  await settle();
  assert.equal(await frames(), before);
});

test('keys that do nothing draw nothing', async () => {
  const start = linuxPicture('start');
  await pressAndSettle('KeyO', 0, 'Shift');  // upper-case O
  for (const key of ['a', 'x', 'Tab', 'F1', 'Home', 'End', 'Shift', 'Digit1']) {
    await page.focus('#canvas');
    await pressAndSettle(key, 0);
  }
  assertSamePicture(await canvasPicture(), start, 'after the ignored keys');
});

test('keys do not scroll the page', async () => {
  await page.evaluate(() => window.scrollTo(0, 0));
  for (const [key, back] of [['ArrowDown', 'ArrowUp'], ['PageDown', 'PageUp'], ['Space', 'Space']]) {
    await pressAndSettle(key, 1);
    const scrolled = await page.evaluate(() => window.scrollY);
    await pressAndSettle(back, 1);
    assert.equal(scrolled, 0, key + ' scrolled the page');
  }
  assert.ok(await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight),
            'the page is taller than the window, so that it could scroll');
});

const looks = [
  ['wireframe', 'Space', 'Space'],
  ['coloured-lights', 'Enter', 'Enter'],
  ['alternating-bonds', 'o', 'o'],
  ['up', 'ArrowUp', 'ArrowDown'],
  ['down', 'ArrowDown', 'ArrowUp'],
  ['left', 'ArrowLeft', 'ArrowRight'],
  ['right', 'ArrowRight', 'ArrowLeft'],
  ['page-up', 'PageUp', 'PageDown'],
  ['page-down', 'PageDown', 'PageUp'],
];

test('every look, and its key\'s inverse, one frame each', async (t) => {
  const start = linuxPicture('start');
  for (const [name, key, back] of looks) {
    await t.test(name, async () => {
      await pressAndSettle(key, 1);
      const look = await canvasPicture();
      await pressAndSettle(back, 1);  // first, so that a failure leaves the next look's start
      assertSamePicture(look, linuxPicture(name), name, name === 'wireframe');
      assertSamePicture(await canvasPicture(), start, name + ', then ' + back);
    });
  }
});

test('keys act by their code alone, as on the desktop', async () => {
  // Alt+o is o; Ctrl+Up is Up; Ctrl+o, a control character on the desktop, is the browser's.
  await pressAndSettle('KeyO', 1, 'Alt');
  assertSamePicture(await canvasPicture(), linuxPicture('alternating-bonds'), 'Alt+o');
  await pressAndSettle('o', 1);
  await pressAndSettle('ArrowUp', 1, 'Control');
  assertSamePicture(await canvasPicture(), linuxPicture('up'), 'Ctrl+Up');
  await pressAndSettle('ArrowDown', 1);
  await pressAndSettle('KeyO', 0, 'Control');
  assertSamePicture(await canvasPicture(), linuxPicture('start'), 'after Ctrl+o');
});

test('the comparison tells a turn of one degree from the other way', async () => {
  await pressAndSettle('ArrowUp', 1);
  const up = await canvasPicture();
  assert.ok(!samePicture(up, linuxPicture('down')), 'Up passed for Down');
  await pressAndSettle('ArrowDown', 1);
});

test('a held key repeats', async () => {
  const before = await frames();
  // Down three times without an up: the second and third are the keyboard's repeats.
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('ArrowUp');
  await page.keyboard.up('ArrowUp');
  await page.waitForFunction((n) => benzeneViewer.frames > n, {timeout: patience}, before);
  await settle();
  assertSamePicture(await canvasPicture(), linuxPicture('up-three'), 'Up held for three');
  for (let i = 0; i < 3; ++i) await pressAndSettle('ArrowDown', 1);
});

test('Esc ends the program with status 0, and later keys draw nothing', async () => {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => benzeneViewer.exitStatus !== null, {timeout: patience});
  assert.equal(await page.evaluate(() => benzeneViewer.exitStatus), 0);
  const said = await page.$eval('#status', (s) => s.textContent);
  assert.match(said, /termine/);
  assert.match(said, /Rechargez la page/);
  const before = await frames();
  for (const key of ['Enter', 'ArrowUp', 'Space']) {
    await page.keyboard.press(key);
  }
  await settle();
  assert.equal(await frames(), before);
});

test('no request but the page itself, and no error on the console', async () => {
  assert.deepEqual([...new Set(requests)], [pageUrl]);
  assert.deepEqual(consoleErrors, []);
});
