// The browser build in a real browser, in the engine that BENZENE_WEB_ENGINE names (engines.js):
// Debian's Chromium, Firefox or WebKitGTK. The page is opened from file:// as a user who
// double-clicks it would, its canvas read back from the screen, and every look compared with the
// Linux build's picture of the same look.
//
// BENZENE_WEB_PAGE names the page, BENZENE_WEB_PICTURES the folder of the Linux pictures.
'use strict';

const nodeTest = require('node:test');
const {before, after} = nodeTest;
const assert = require('node:assert/strict');
const fs = require('node:fs');
const shared = require('../tools/browser/shared.js');
const {engines} = shared;
const test = (what, ...rest) => nodeTest.test(engines.named(what), ...rest);
const {pageUrl, pagePath, patience, linuxPicture, samePicture, assertSamePicture, pixel,
       isOverlayColour, sameColour} = shared;

const title = 'Une molecule de benzene eclairee';
const size = 300;

let browser, page;
const requests = [];
const consoleErrors = [];

// The overlay's pixels, exactly: the unlit axes in their pure colours and the labels leave a
// rasterizer no choice at 1x (a bitmap's bits are whole pixels from the floor of the raster
// position, and a one-pixel line's fragments are the diamond-exit rule's), so every pixel that
// either picture shows in one of the triad's colours is that colour in the other too.
function assertSameOverlay(seen, reference, what) {
  const bad = [];
  for (let y = 0; y < seen.height; ++y) {
    for (let x = 0; x < seen.width; ++x) {
      const a = pixel(seen, x, y), b = pixel(reference, x, y);
      if ((isOverlayColour(a) || isOverlayColour(b)) && !sameColour(a, b)) bad.push([x, y, a, b]);
    }
  }
  assert.deepEqual(bad, [], what + ': the overlay differs from the Linux picture\'s at ' +
                   bad.length + ' pixels (x, y, the page\'s, Linux\'s); the page\'s picture: ' +
                   (bad.length ? shared.keepPicture(seen, what + '-overlay') : ''));
}

async function frames() { return shared.frames(page); }
async function settle() { return shared.settle(page); }
async function canvasPicture() { return shared.canvasPicture(page); }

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
  browser = await shared.launch();
  page = await browser.newPage();
  page.on('request', (r) => requests.push(r.url()));  // engines.can.requests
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

// A test that the engine's driver cannot make without `ability` is said and skipped.
function needing(ability, what, use) {
  return (t) => (engines.can[ability] ? use(t) : engines.cannot(t, what));
}
const beforeThePage = 'run a script in the page before the page\'s own';

test('the title, the heading and the canvas', async () => {
  assert.equal(await page.title(), title);
  assert.equal(await page.$eval('h1', (h) => h.textContent), title);
  const canvas = await page.$eval('#canvas', (c) => ({
    width: c.width, height: c.height, clientWidth: c.clientWidth, clientHeight: c.clientHeight,
    focused: document.activeElement === c,
  }));
  assert.deepEqual(canvas, {width: size, height: size, clientWidth: size, clientHeight: size,
                            focused: true});
  // The program's message box stays hidden until the program writes in it.
  assert.equal(await page.$eval('#output', (o) => o.hidden), true);
});

test('the first frame is the Linux build\'s start, drawn once', async () => {
  assert.equal(await frames(), 1);
  const first = await canvasPicture();
  assertSamePicture(first, linuxPicture('start'), 'start');
  assertSameOverlay(first, linuxPicture('start'), 'start');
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
  for (const [key, back] of [['ArrowDown', 'ArrowUp'], ['PageDown', 'PageUp'], [' ', ' ']]) {
    await pressAndSettle(key, 1);
    const scrolled = await page.evaluate(() => window.scrollY);
    await pressAndSettle(back, 1);
    assert.equal(scrolled, 0, key + ' scrolled the page');
  }
  assert.ok(await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight),
            'the page is taller than the window, so that it could scroll');
});

const looks = [
  ['wireframe', ' ', ' '],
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
      assertSamePicture(look, linuxPicture(name), name, {lines: name === 'wireframe'});
      assertSameOverlay(look, linuxPicture(name), name);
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

test('a held key repeats',
     needing('keyRepeat', 'repeat a held key (its driver sends one keydown)', async () => {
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
}));

// A browser refuses full screen to a page that does not have the focus, as to one behind another
// tab (and Firefox to its first tab, which never has it). The page says so, and the viewer goes
// on in the page.
const refusal = 'Le navigateur a refuse le plein ecran : le visualiseur reste dans la page.';
test('a refused full screen is said in the status line, and the viewer goes on',
     needing('pageBehind', 'open a page without the focus', () => onOwnPage(1, async (own) => {
  await own.goto(pageUrl, {waitUntil: 'load', timeout: patience});
  await shared.expectFrames(own, 0, 1, 'the start');
  const front = await browser.newPage();
  try {
    await front.bringToFront();
    assert.equal(await own.evaluate(() => document.hasFocus()), false, 'the page has the focus');
    const box = await (await own.$('#fullscreen')).boundingBox();
    await own.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await own.waitForFunction(() => document.getElementById('status').textContent !== '',
                              {timeout: patience});
    assert.deepEqual(await own.evaluate(() => [document.getElementById('status').textContent,
                                               document.fullscreenElement,
                                               document.getElementById('fullscreen').textContent]),
                     [refusal, null, 'Plein ecran']);
  } finally {
    await front.close();
  }
  await own.bringToFront();
  const before = await shared.frames(own);
  await own.keyboard.press('o');
  await shared.expectFrames(own, before, 1, 'o after the refusal');
  assertSamePicture(await shared.canvasPicture(own), linuxPicture('alternating-bonds'),
                    'o after the refusal');
})));

test('Esc ends the program with status 0, and later keys draw nothing', async () => {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => benzeneViewer.exitStatus !== null, {timeout: patience});
  assert.equal(await page.evaluate(() => benzeneViewer.exitStatus), 0);
  const said = await page.$eval('#status', (s) => s.textContent);
  assert.match(said, /termine/);
  assert.match(said, /Relancer/);
  const before = await frames();
  for (const key of ['Enter', 'ArrowUp', ' ']) {
    await page.keyboard.press(key);
  }
  await settle();
  assert.equal(await frames(), before);
});


// A page of its own, 900 by 480 CSS pixels at `scale` device pixels to one, for a test that
// watches the page from before it loads; closed whatever the test finds.
async function onOwnPage(scale, use) {
  const own = await browser.newPage();
  try {
    await own.setViewport({width: 900, height: 480, deviceScaleFactor: scale});
    await use(own);
  } finally {
    await own.close();
  }
}

// The first use of a WebGL program waits for the GPU to have compiled and linked it, and a
// question about one (its link status, a uniform's location) waits for the GPU to reach it,
// however busy it is with the page's first pictures. So the page draws its first frame in the
// run of script that makes the context, and asks nothing in it: whether the programs linked is
// asked later. (When that frame comes against the first paint is a matter of speed, which the
// browser benchmark measures.) The frame that a restored context first draws
// finds its programs made already, in an earlier run: in the run that draws it, no program is
// linked or asked about. A "run" is one stretch of script from the event loop; each WebGL call
// is logged with its run and its time.
function logProgramCalls() {
  const log = [];
  window.__programCalls = log;
  let run = 0, inRun = false;
  const P = WebGL2RenderingContext.prototype;
  for (const name of ['linkProgram', 'getProgramParameter', 'getUniformLocation',
                      'drawArrays', 'drawElements']) {
    const call = P[name];
    P[name] = function(...args) {
      if (!inRun) {
        inRun = true;
        ++run;
        queueMicrotask(() => { inRun = false; });
      }
      log.push([run, name, performance.now()]);
      return call.apply(this, args);
    };
  }
}

test('the first frame drawn as the context is made, asking the GPU nothing, and a ' +
     'restore\'s waiting for no shader',
     needing('beforePage', beforeThePage, () => onOwnPage(1, async (watched) => {
  await watched.evaluateOnNewDocument(logProgramCalls);
  await watched.goto(pageUrl, {waitUntil: 'load', timeout: patience});
  await watched.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
  const start = await watched.evaluate(() => {
    const log = window.__programCalls;
    const lit = log.find(([, name]) => name === 'drawElements');
    return {count: log.length, linkRun: log[0][0], lit};
  });
  assert.ok(start.lit, 'the first frame drew no lit polygon');
  assert.equal(start.lit[0], start.linkRun, 'the first frame is not drawn as the context is made');
  // The frame asks the GPU nothing, which would wait for it; whether the programs linked is
  // asked for later, in a task of its own.
  const questions = ['getProgramParameter', 'getUniformLocation'];
  const asked = await watched.evaluate((run, questions) =>
    window.__programCalls.filter(([r, name]) => r === run && questions.includes(name))
        .map(([, name]) => name), start.lit[0], questions);
  assert.deepEqual(asked, [], 'the first frame asks the GPU about a program');
  await watched.waitForFunction((run) => window.__programCalls.some(
      ([r, name]) => r > run && name === 'getProgramParameter'), {timeout: patience},
      start.lit[0]);

  // The calls of the run that drew the first frame after `from` in the log.
  const firstFrame = (from) => watched.evaluate((from) => {
    const log = window.__programCalls.slice(from);
    const draw = log.find(([, name]) => name.startsWith('draw'));
    return draw ? log.filter(([run]) => run === draw[0]).map(([, name]) => name) : null;
  }, from);
  const before = await shared.frames(watched);
  await shared.loseContext(watched);
  await shared.restoreContext(watched);
  await shared.expectFrames(watched, before, 1, 'the restore');
  const restored = await firstFrame(start.count);
  assert.ok(restored && restored.includes('drawElements'), 'the restore drew no lit polygon');
  assert.deepEqual(restored.filter((name) => !name.startsWith('draw')), [],
                   'the restored context\'s first frame waits for a program');
})));

// Older browsers, each made from this one by taking away, before the page loads, what it lacks.
// The page starts in each all the same, and draws the same first frame.
const olderBrowsers = [
  // One that limits what it compiles in the page's own thread, as Chrome long did to 4 KB: it
  // throws a RangeError there, and the page compiles its WebAssembly in the background instead.
  {name: 'WebAssembly that may not be compiled in the page\'s thread',
   lacks: () => {
     const Module = WebAssembly.Module;
     const limit = 4096;
     WebAssembly.Module = function(bytes) {
       if (bytes.byteLength > limit) {
         throw new RangeError('WebAssembly.Module(): buffer over ' + limit + ' bytes');
       }
       return new Module(bytes);
     };
     WebAssembly.Module.prototype = Module.prototype;
   }},
  // One that cannot decode base64 into bytes itself: the page decodes its WebAssembly itself.
  {name: 'no base64 decoding into bytes', lacks: () => { delete Uint8Array.fromBase64; }},
];
for (const older of olderBrowsers) {
  test(older.name + ': the page starts all the same',
       needing('beforePage', beforeThePage, () => onOwnPage(1, async (own) => {
    await own.evaluateOnNewDocument(older.lacks);
    await own.goto(pageUrl, {waitUntil: 'load', timeout: patience});
    await shared.expectFrames(own, 0, 1, 'the start');
    assertSamePicture(await shared.canvasPicture(own), linuxPicture('start'), 'start');
  })));
}

// A browser without WebGL 2: the page says so, and no control is left to press, the teaching
// modes' included, whose panels would open on nothing.
test('no WebGL 2: the page says so, and every control is disabled with the reason',
     needing('beforePage', beforeThePage, () => onOwnPage(1, async (own) => {
  await own.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  await own.goto(pageUrl, {waitUntil: 'load', timeout: patience});
  await own.waitForFunction(() => document.getElementById('status').textContent !== '',
                            {timeout: patience});
  await shared.settle(own);
  const seen = await own.evaluate(() => ({
    status: document.getElementById('status').textContent,
    keys: [...document.querySelectorAll('#keys button')].every((b) => b.disabled),
    teaching: ['explain', 'steps'].map((id) => {
      const b = document.getElementById(id);
      return b.disabled && document.getElementById(b.getAttribute('aria-describedby')) ===
             document.getElementById('status');
    }),
    frames: benzeneViewer.frames}));
  assert.ok(seen.status.startsWith('Ce navigateur n\'offre pas WebGL 2'), seen.status);
  assert.deepEqual({keys: seen.keys, teaching: seen.teaching, frames: seen.frames},
                   {keys: true, teaching: [true, true], frames: 0});
})));

// The page's memory where students leave it open: after each teaching mode has been switched on
// and off (the depth view too), thousands of frames of turns and a drag leave the WebAssembly
// heap where it was after a warm-up, the WebGL objects as many, and the JavaScript heap, where
// the driver can read it, within its own noise. A mode that went on recording after being
// switched off (the steps record some 130 KB a frame) would take some 200 MB here.
function watchMemory() {
  const Instance = WebAssembly.Instance;
  WebAssembly.Instance = function(module, imports) {
    const instance = new Instance(module, imports);
    window.__wasmMemory = Object.values(instance.exports).find((e) => e instanceof WebAssembly.Memory);
    return instance;
  };
  WebAssembly.Instance.prototype = Instance.prototype;
  window.__webglObjects = 0;
  const P = WebGL2RenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(P)) {
    const made = /^create(Buffer|Framebuffer|Program|Query|Renderbuffer|Sampler|Shader|Texture|TransformFeedback|VertexArray)$/.exec(name);
    const gone = /^delete(Buffer|Framebuffer|Program|Query|Renderbuffer|Sampler|Shader|Texture|TransformFeedback|VertexArray|Sync)$/.exec(name);
    if (!made && !gone && name !== 'fenceSync') continue;
    const call = P[name];
    P[name] = function(...args) {
      window.__webglObjects += made || name === 'fenceSync' ? 1 : args[0] ? -1 : 0;
      return call.apply(this, args);
    };
  }
}
test('after each mode on and off, thousands of frames leave the page\'s memory flat',
     needing('beforePage', beforeThePage, () => onOwnPage(1, async (own) => {
  await own.evaluateOnNewDocument(watchMemory);
  await own.goto(pageUrl, {waitUntil: 'load', timeout: patience});
  await own.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
  const click = (id) => own.evaluate((i) => document.getElementById(i).click(), id);
  const framesAfter = (n) => own.waitForFunction((m) => benzeneViewer.frames > m, {timeout: patience}, n);
  // Each mode on, a frame with it, and off again.
  const combinations = [['explain'], ['steps'], ['steps', 'steps-depth'], ['explain', 'steps']];
  const onAndOff = async (ids) => {
    for (const id of ids) await click(id);
    const n = await shared.frames(own);
    await own.evaluate(() => Module.pressKey('ArrowUp'));
    await framesAfter(n);
    await shared.settle(own);
    for (const id of [...ids].reverse()) await click(id);
    await shared.settle(own);
  };
  // Turns, one frame each, with a drag across the picture now and then.
  const box = await own.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height};
  });
  const run = async (count) => {
    const dragEvery = 250;
    for (let done = 0; done < count; done += dragEvery) {
      await own.evaluate((k) => new Promise((resolve) => {
        let left = k;
        const next = () => {
          if (left-- <= 0) return resolve();
          const n = benzeneViewer.frames;
          Module.pressKey(left % 2 ? 'ArrowLeft' : 'ArrowUp');
          const seen = () => (benzeneViewer.frames > n ? next() : requestAnimationFrame(seen));
          requestAnimationFrame(seen);
        };
        next();
      }), Math.min(dragEvery, count - done));
      await own.mouse.move(box.x + 20, box.y + box.height / 2);
      await own.mouse.down();
      await own.mouse.move(box.x + box.width - 20, box.y + box.height / 2, {steps: 20});
      await own.mouse.up();
    }
    await shared.settle(own);
  };
  // The JavaScript heap after a collection, where the driver can read it (DevTools).
  const jsHeap = async () => {
    if (!engines.can.devtools) return null;
    const client = await own.createCDPSession();
    await client.send('HeapProfiler.collectGarbage');
    const used = (await client.send('Runtime.getHeapUsage')).usedSize;
    await client.detach();
    return used;
  };
  const measure = async () => ({
    ...await own.evaluate(() => ({wasm: window.__wasmMemory.buffer.byteLength,
                                  webgl: window.__webglObjects, frames: benzeneViewer.frames})),
    heap: await jsHeap()});
  // The warm-up, each cache at its size: every mode once, and frames.
  for (const ids of combinations) await onAndOff(ids);
  await run(500);
  // What one mode leaves behind is overwritten by the next one's start: the frames after each
  // mode's end are watched on their own.
  const wasm = () => own.evaluate(() => window.__wasmMemory.buffer.byteLength);
  for (const ids of combinations) {
    await onAndOff(ids);
    const was = await wasm();
    await run(250);
    assert.equal(await wasm(), was, 'the WebAssembly heap after ' + ids.join(' and ') + ' on and off');
  }
  const before = await measure();
  await run(1500);
  const after = await measure();
  assert.ok(after.frames - before.frames >= 1500, 'frames drawn: ' + (after.frames - before.frames));
  assert.equal(after.wasm, before.wasm, 'the WebAssembly heap, in bytes');
  assert.equal(after.webgl, before.webgl, 'the WebGL objects alive');
  // V8's heap after a collection moves by what it compiles and caches as it goes: a few
  // hundred KB. 1 MB over 1500 frames is 700 bytes a frame kept.
  const heapNoise = 1024 * 1024;
  if (before.heap !== null) {
    assert.ok(after.heap - before.heap <= heapNoise,
              'the JavaScript heap grew by ' + (after.heap - before.heap) + ' bytes');
  }
  console.log('# memory after the warm-up and ' + (after.frames - before.frames) + ' frames more: ' +
              JSON.stringify({before, after}));
})));

// Chromium's emulation of a phone (DevTools' device mode, Lighthouse) changes the ratio and
// leaves ResizeObserver's device-pixel box at the real screen's: the page draws at the ratio,
// once, as on the phone.
test('an emulated ratio: the buffer at the ratio, and one frame',
     needing('emulatedRatio', 'emulate another ratio in the page',
             () => onOwnPage(2, async (emulated) => {
  await emulated.goto(pageUrl, {waitUntil: 'load', timeout: patience});
  await emulated.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
  await shared.settle(emulated);
  assert.deepEqual(await emulated.$eval('#canvas', (c) => [c.width, c.height]), [600, 600]);
  assert.equal(await shared.frames(emulated), 1);
})));

// The context is made as the program opens its window: a GPU taken from the page at once is
// given back, and the restore draws the program's first frame, the only one.
test('a context lost as soon as it is made: the restore draws the first frame',
     needing('beforePage', beforeThePage, (t) => onOwnPage(1, async (early) => {
  await early.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(...args) {
      const gl = getContext.apply(this, args);
      if (gl && !window.__lose) {
        window.__lose = gl.getExtension('WEBGL_lose_context');
        window.__lose.loseContext();
      }
      return gl;
    };
  });
  await early.goto(pageUrl, {waitUntil: 'load', timeout: patience});
  // The program has started (its keys are wired) and owes its first frame.
  await early.waitForFunction(() => typeof Module.pressKey === 'function', {timeout: patience});
  await shared.settle(early);
  assert.equal(await shared.frames(early), 0, 'a frame on a lost context');
  await shared.restoreContext(early);
  await shared.expectFrames(early, 0, 1, 'the restore');
  assert.equal(await early.evaluate(() =>
    document.getElementById('canvas').getContext('webgl2').getError()), 0,
               'a WebGL error after the restore');
  if (!engines.can.showEarlyRestore) {
    return engines.cannot(t, 'show a context restored after a loss in the task that made it');
  }
  assertSamePicture(await shared.canvasPicture(early), linuxPicture('start'), 'restored start');
})));

// The page fetches nothing: every engine lists what a page fetched (resource timing), and
// Chromium's driver also hears every request, the page's own included.
test('no request but the page itself, and no error on the console', async (t) => {
  assert.deepEqual(await page.evaluate(() =>
    performance.getEntriesByType('resource').map((e) => e.name)), []);
  if (engines.can.requests) assert.deepEqual([...new Set(requests)], [pageUrl]);
  if (!engines.can.console) return engines.cannot(t, 'hear the page\'s console');
  assert.deepEqual(consoleErrors, []);
});
