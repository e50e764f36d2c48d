// The browser build measured beside a floor and three web molecular viewers, all in one run of
// the same headless Chromium, all served from one local HTTP server on 127.0.0.1:
//
//   floor    a page made the same way as the viewer's that clears a WebGL 2 canvas and draws
//            one triangle
//   benzene  the viewer's page
//   3Dmol.js, NGL, Mol*   each showing benzene as ball and stick from one SDF file written here
//
// Each page is loaded `runs` times, in a fresh tab each time, with the page's CPU as it is and
// slowed four times (Emulation.setCPUThrottlingRate, the slowdown that Lighthouse takes for a
// mid-range phone). WebGL's draw calls are counted in every page alike (wrapped before any page
// script runs), and a frame is a run of draw calls between two animation frames. The viewer is
// also loaded on a screen of ratio 3, as a phone's, and every page goes through Lighthouse's
// mobile audit. Prints Markdown tables of medians.
//
//   node bench.js SERVED_FOLDER [RUNS]
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const served = path.resolve(process.argv[2]);
const runs = Number(process.argv[3] || 5);
// --viewer: the viewer and its floor alone, without the peers or Lighthouse, for a quick
// comparison of two builds of the page: where the served folder also holds parent.html and
// parent-floor.html (another build's page and floor), they are measured beside them, in the
// same rounds.
const viewerOnly = process.argv.includes('--viewer');
// --with-3dmol: 3Dmol.js beside them, for the key frame against the fastest peer.
const with3Dmol = process.argv.includes('--with-3dmol');
const patience = 120000;
const idleSeconds = 5;
const keyFrames = 20;
const slowdown = 4;  // Lighthouse's CPU slowdown for a mid-range phone
const dragMoves = 120;  // of 2 pixels each: a degree a move
const taps = 10;
const explainLook = 'start, with "Expliquer un pixel" on';
const stepsLook = 'start, with "Pas a pas" on';
const stepChoices = 10;
const reshapes = 50;  // the window's reshapes in each timed batch, ten batches a load
// The viewer's looks, each with the keys that bring it from the start and take it back.
const looks = [['start', []], ['wireframe', [' ']], ['coloured lights', ['Enter']],
               ['alternating bonds', ['o']],
               ['wireframe, coloured lights and alternating bonds', [' ', 'Enter', 'o']]];

// ---- The molecule, as an SDF (V2000 molfile) with real bond lengths -------------------------

function benzeneSdf() {
  const carbonRadius = 1.39;  // the aromatic C-C bond, which is also the ring's radius
  const hydrogenRadius = carbonRadius + 1.09;  // plus the C-H bond
  const atoms = [];
  for (const [element, r] of [['C', carbonRadius], ['H', hydrogenRadius]]) {
    for (let i = 0; i < 6; ++i) {
      const a = (i * Math.PI) / 3;
      atoms.push([r * Math.cos(a), r * Math.sin(a), 0, element]);
    }
  }
  const bonds = [];
  for (let i = 0; i < 6; ++i) bonds.push([i + 1, ((i + 1) % 6) + 1, i % 2 === 0 ? 1 : 2]);
  for (let i = 0; i < 6; ++i) bonds.push([i + 1, i + 7, 1]);
  const f = (x) => x.toFixed(4).padStart(10);
  const n = (x) => String(x).padStart(3);
  return ['benzene', '  benzene-bench', '',
          n(atoms.length) + n(bonds.length) + '  0  0  0  0  0  0  0  0999 V2000',
          ...atoms.map(([x, y, z, e]) => f(x) + f(y) + f(z) + ' ' + e.padEnd(3) +
                       ' 0  0  0  0  0  0  0  0  0  0  0  0'),
          ...bonds.map(([a, b, o]) => n(a) + n(b) + n(o) + '  0'),
          'M  END', '$$$$', ''].join('\n');
}

// ---- The peers' pages: each loads its library, then the SDF, as its documentation shows -----

const box = '<div id="viewer" style="width:300px;height:300px;position:relative"></div>';
const peers = {
  '3dmol': {
    name: '3Dmol.js',
    head: '<script src="node/node_modules/3dmol/build/3Dmol-min.js"></script>',
    start: `const sdf = await (await fetch('benzene.sdf')).text();
      const v = $3Dmol.createViewer(document.getElementById('viewer'), {backgroundColor: 'black'});
      v.addModel(sdf, 'sdf');
      v.setStyle({}, {stick: {radius: 0.15}, sphere: {scale: 0.3}});
      v.zoomTo();
      v.render();
      window.turn = () => v.rotate(1, 'x');`,
  },
  ngl: {
    name: 'NGL',
    head: '<script src="node/node_modules/ngl/dist/ngl.js"></script>',
    start: `const stage = new NGL.Stage('viewer', {backgroundColor: 'black'});
      const c = await stage.loadFile('benzene.sdf');
      c.addRepresentation('ball+stick');
      c.autoView();
      window.turn = () => stage.viewerControls.spin([1, 0, 0], Math.PI / 180);`,
  },
  molstar: {
    name: 'Mol*',
    head: '<link rel="stylesheet" href="node/node_modules/molstar/build/viewer/molstar.css">' +
        '<script src="node/node_modules/molstar/build/viewer/molstar.js"></script>',
    start: `const viewer = await molstar.Viewer.create('viewer', {layoutIsExpanded: false,
        layoutShowControls: false, layoutShowRemoteState: false, layoutShowSequence: false,
        layoutShowLog: false, layoutShowLeftPanel: false, viewportShowExpand: false,
        viewportShowSelectionMode: false, viewportShowAnimation: false});
      const sdf = await (await fetch('benzene.sdf')).text();
      await viewer.loadStructureFromData(sdf, 'sdf');
      window.turn = () => {
        const canvas = viewer.plugin.canvas3d, s = canvas.camera.getSnapshot();
        const a = Math.PI / 180, t = s.target, p = s.position;
        const dy = p[1] - t[1], dz = p[2] - t[2];
        canvas.camera.setState({position: [p[0], t[1] + dy * Math.cos(a) - dz * Math.sin(a),
                                           t[2] + dy * Math.sin(a) + dz * Math.cos(a)]}, 0);
        canvas.requestDraw();
      };`,
  },
};

function writePages() {
  fs.writeFileSync(path.join(served, 'benzene.sdf'), benzeneSdf());
  // What any host serves beside its pages, which Lighthouse's SEO audit reads.
  fs.writeFileSync(path.join(served, 'robots.txt'), 'User-agent: *\nAllow: /\n');
  for (const [id, peer] of Object.entries(peers)) {
    fs.writeFileSync(path.join(served, 'peer-' + id + '.html'),
                     '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' + peer.name +
                         '</title>' + peer.head + '</head><body>' + box +
                         '<script>(async () => {' + peer.start + '})();' +
                         // The turn made by a key, as the viewer's is: timed from the same
                         // event to the frame's last draw call.
                         'addEventListener("keydown", (e) => { if (e.key.startsWith("Arrow") && ' +
                         'window.turn) window.turn(); });</script></body></html>');
  }
}

// ---- Serving, on loopback alone -------------------------------------------------------------

const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.txt': 'text/plain',
               '.sdf': 'chemical/x-mdl-sdfile', '.wasm': 'application/wasm'};

function serve() {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const file = path.join(served, path.normalize(decodeURIComponent(url.pathname)));
    if (!file.startsWith(served + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- What every page gets before its own scripts: draw calls counted, frames told apart ------

function instrument(threshold) {
  const b = (window.__bench = {threshold, vertices: 0, lastDraw: 0, firstMolecule: null,
                               frames: [], wasmReady: null});
  // A frame ends at the animation frame after its draw calls. The tick is asked for by a draw
  // call alone: an animation frame asked for all the time would make every page an animating
  // one, whose tasks wait on the compositor's frames.
  let ticking = false;
  // The first frame that draws the molecule ends with its last draw call: a page that draws the
  // axes or anything else first has not shown the molecule when its count passes the threshold.
  const tick = () => {
    ticking = false;
    if (b.vertices > 0) b.frames.push({end: b.lastDraw, vertices: b.vertices, readBack: b.readBack});
    if (b.firstMolecule === null && b.vertices >= b.threshold) b.firstMolecule = b.lastDraw;
    b.vertices = 0;
  };
  const pixel = new Uint8Array(4);
  const count = (proto, name, vertices) => {
    const original = proto[name];
    if (!original) return;
    proto[name] = function(...args) {
      if (!ticking) {
        ticking = true;
        requestAnimationFrame(tick);
      }
      b.vertices += vertices(args);
      b.lastDraw = performance.now();
      const result = original.apply(this, args);
      // Where asked, the GPU's part too: once the frame's callback is done, one pixel read back,
      // which returns only when everything drawn before it is in the buffer. gl.finish() would
      // not do: Chromium's returns at once, having only flushed the commands to the GPU process
      // (0.1 ms, where the read of 60,000 lines drawn on SwiftShader waits 20 ms).
      if (b.timeReads && !b.readQueued && typeof this.readPixels === 'function') {
        b.readQueued = true;
        queueMicrotask(() => {
          this.readPixels(0, 0, 1, 1, this.RGBA, this.UNSIGNED_BYTE, pixel);
          b.readQueued = false;
          b.readBack = performance.now();
        });
      }
      return result;
    };
  };
  for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
    count(proto, 'drawArrays', (a) => a[2]);
    count(proto, 'drawElements', (a) => a[1]);
  }
  count(WebGL2RenderingContext.prototype, 'drawArraysInstanced', (a) => a[2] * a[3]);
  count(WebGL2RenderingContext.prototype, 'drawElementsInstanced', (a) => a[1] * a[4]);
  const getExtension = WebGLRenderingContext.prototype.getExtension;
  WebGLRenderingContext.prototype.getExtension = function(name) {
    const e = getExtension.call(this, name);
    if (e && name === 'ANGLE_instanced_arrays' && !e.__counted) {
      e.__counted = true;
      count(e, 'drawArraysInstancedANGLE', (a) => a[2] * a[3]);
      count(e, 'drawElementsInstancedANGLE', (a) => a[1] * a[4]);
    }
    return e;
  };
  // WebAssembly ready: instantiated, as the page's script runs or later.
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function(...args) {
    return instantiate.apply(this, args).then((r) => {
      b.wasmReady = performance.now();
      return r;
    });
  };
  const Instance = WebAssembly.Instance;
  WebAssembly.Instance = function(...args) {
    const instance = new Instance(...args);
    b.wasmReady = performance.now();
    return instance;
  };
  WebAssembly.Instance.prototype = Instance.prototype;
  // A key's time as the page receives it, before any listener of its own.
  addEventListener('keydown', () => { b.keyDown = performance.now(); }, true);
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};

const animationFrames = (page, n) => page.evaluate((count) => new Promise((resolve) => {
  let k = 0;
  const tick = () => (++k >= count ? resolve() : requestAnimationFrame(tick));
  requestAnimationFrame(tick);
}), n);

// One load of one page, its measures added to `result`, its main thread slowed `rate` times.
async function measureOnce(browser, origin, entry, result, rate = 1, ratio = 1) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 600, deviceScaleFactor: ratio});
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.setCacheDisabled', {cacheDisabled: true});
  await client.send('Emulation.setCPUThrottlingRate', {rate});
  let bytes = 0;
  client.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.evaluateOnNewDocument(instrument, entry.threshold);
  await page.goto(origin + '/' + entry.file, {waitUntil: 'load', timeout: patience});
  await page.waitForFunction(() => window.__bench.firstMolecule !== null, {timeout: patience});
  // Let it settle: loading, the first frames, any animation it starts of its own.
  await new Promise((r) => setTimeout(r, 2000));
  // The first paint too, where the page has one (a canvas alone may have none): whether the
  // first frame comes before it is a matter of speed, measured here rather than held to in a
  // test.
  const timing = await page.evaluate(() => ({
    first: window.__bench.firstMolecule,
    wasm: window.__bench.wasmReady,
    received: performance.getEntriesByType('navigation')[0].responseEnd,
    painted: (performance.getEntriesByName('first-paint')[0] || {startTime: null}).startTime,
  }));
  result.bytes.push(bytes);
  result.first.push(timing.first);
  if (timing.painted !== null) {
    result.paint.push(timing.painted);
    if (timing.first < timing.painted) ++result.beforePaint;
  }
  if (timing.wasm !== null) result.wasm.push(timing.wasm);
  result.received.push(timing.received);

  // Frames in idle seconds: none should come without a cause.
  if (rate === 1) {
    const before = await page.evaluate(() => window.__bench.frames.length);
    await new Promise((r) => setTimeout(r, idleSeconds * 1000));
    result.idle.push((await page.evaluate(() => window.__bench.frames.length)) - before);
  }

  // A frame after a one-degree turn: from the key (for a peer, a key whose handler on its page
  // makes the library's own turn) to the last draw call of the frame that follows it; unslowed, to its pixels as well. Each turn waits
  // for the last one's frame to be on screen, so that it measures the page's work and not the
  // rasterizer's queue. The viewer is measured so in each of its looks, the look's keys pressed
  // before and again after.
  await page.evaluate((f) => { window.__bench.timeReads = f; }, rate === 1);
  const keyFramesIn = async (into) => {
    for (let k = 0; k < keyFrames && (entry.key || entry.turn); ++k) {
      await animationFrames(page, 3);
      const t0 = entry.key || entry.byKey
          ? (await page.keyboard.press(k % 2 ? 'ArrowDown' : 'ArrowUp'),
             await page.evaluate(() => window.__bench.keyDown))
          : await page.evaluate(() => { const t = performance.now(); window.turn(); return t; });
      // The first frame that ends after the key: a library may draw frames of its own as well.
      const after = (t) => window.__bench.frames.find((f) => f.end > t);
      await page.waitForFunction(after, {timeout: patience}, t0);
      const frame = await page.evaluate((t) => window.__bench.frames.find((f) => f.end > t), t0);
      into.key.push(frame.end - t0);
      if (rate === 1 && frame.readBack > t0) into.pixels.push(frame.readBack - t0);
    }
  };
  const pressLook = async (keys) => {
    for (const key of keys) await page.keyboard.press(key);
    await animationFrames(page, 3);
  };
  if (entry.key) {
    for (const [name, keys] of looks) {
      result.looks[name] = result.looks[name] || {key: [], pixels: []};
      await pressLook(keys);
      await keyFramesIn(result.looks[name]);
      await pressLook(keys);
    }
    result.key.push(...result.looks[looks[0][0]].key.slice(-keyFrames));
    result.pixels.push(...result.looks[looks[0][0]].pixels.slice(-keyFrames));
  } else {
    await keyFramesIn(result);
  }
  await page.evaluate(() => { window.__bench.timeReads = false; });

  // A drag across the viewer: frames a second while the mouse moves two pixels at a time, in the
  // filled look and in wireframe.
  const drag = async () => {
    await animationFrames(page, 3);
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await page.mouse.move(box[0] - dragMoves, box[1]);
    await page.mouse.down();
    const start = await page.evaluate(() => [performance.now(), window.__bench.frames.length]);
    for (let i = 1; i <= dragMoves; ++i) await page.mouse.move(box[0] - dragMoves + 2 * i, box[1]);
    await page.mouse.up();
    await animationFrames(page, 3);
    const end = await page.evaluate(() => [window.__bench.frames[window.__bench.frames.length - 1].end,
                                           window.__bench.frames.length]);
    return (end[1] - start[1]) / ((end[0] - start[0]) / 1000);
  };
  // The window's reshape, as GLUT calls it when the canvas changes size, at the size it has (no
  // frame drawn): where the page records the reshape's calls for "Pas a pas", the recording is in
  // it, and the page of the commit before shows it without.
  if (entry.key) {
    result.reshape.push(...await page.evaluate((times) => {
      const canvas = document.getElementById('canvas');
      const block = Math.max(1, Math.round(canvas.width / canvas.getBoundingClientRect().width));
      // A reshape takes microseconds, below the clock's step: each sample is the mean of a batch.
      const took = [];
      for (let sample = 0; sample < 10; ++sample) {
        const t0 = performance.now();
        for (let i = 0; i < times; ++i) Module._benzeneWebResize(canvas.width, canvas.height, block, 1, 0);
        took.push((performance.now() - t0) / times);
      }
      return took;
    }, reshapes));
  }
  if (entry.key) {
    result.drag.push(await drag());
    await pressLook([' ']);
    result.dragWireframe.push(await drag());
    await pressLook([' ']);

    // "Expliquer un pixel": the key frame with it on, and from a tap to the panel's explanation
    // of the pixel with the drawn colour read back, at pixels taken in turn across the model.
    await page.evaluate(() => document.getElementById('explain').click());
    await page.evaluate((r) => { window.__bench.timeReads = r === 1; }, rate);
    const explaining = (result.looks[explainLook] = result.looks[explainLook] ||
                        {key: [], pixels: [], tap: []});
    await page.focus('#canvas');
    await keyFramesIn(explaining);
    for (let k = 0; k < taps; ++k) {
      await animationFrames(page, 3);
      const at = await page.evaluate((i) => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return [r.left + r.width * (0.3 + 0.1 * i), r.top + r.height * 0.5];
      }, k % 5);
      const picks = await page.evaluate(() => benzeneViewer.picks);
      await page.evaluate(() => {
        window.__bench.tapped = null;
        document.getElementById('canvas').addEventListener(
            'pointerup', () => { window.__bench.tapped = performance.now(); }, {once: true});
      });
      await page.mouse.click(at[0], at[1]);
      await page.waitForFunction((n) => benzeneViewer.picks > n && benzeneViewer.explained &&
                                     benzeneViewer.explained.pick === benzeneViewer.picks &&
                                     benzeneViewer.explained.drawn, {timeout: patience}, picks);
      explaining.tap.push(await page.evaluate(
          () => benzeneViewer.explained.at - window.__bench.tapped));
    }
    await page.evaluate(() => document.getElementById('explain').click());
    await page.evaluate(() => { window.__bench.timeReads = false; });

    // "Pas a pas", where the page has it: the key frame and a drag with it on, and from choosing
    // a step (a tap on its line) to the next animation frame, by which the step's picture, the
    // frame drawn again up to it, is handed to the compositor.
    if (await page.$('#steps')) {
      await page.evaluate(() => document.getElementById('steps').click());
      await page.waitForFunction(() => benzeneViewer.step, {timeout: patience});
      const stepping = (result.looks[stepsLook] = result.looks[stepsLook] ||
                        {key: [], pixels: [], choose: [], drag: []});
      await page.focus('#canvas');
      await keyFramesIn(stepping);
      stepping.drag.push(await drag());
      for (let k = 0; k < stepChoices; ++k) {
        await animationFrames(page, 3);
        stepping.choose.push(await page.evaluate((share) => new Promise((resolve) => {
          const count = benzeneViewer.step.count;
          const line = document.querySelector('#steps-list [data-step="' +
                                              Math.floor(count * share) + '"]');
          const t0 = performance.now();
          line.click();
          requestAnimationFrame(() => resolve(performance.now() - t0));
        }), 0.1 + 0.08 * k));
      }
      await page.evaluate(() => document.getElementById('steps').click());
    }
  }
  if (rate === 1) {
    await client.send('HeapProfiler.collectGarbage');
    result.heap.push((await client.send('Runtime.getHeapUsage')).usedSize);
  }
  await page.close();
}

// Lighthouse's mobile audit (its default: a phone's screen, simulated slow network and CPU) of
// one page, in the benchmark's own Chromium.
//
// Its total blocking time is simulated: the trace's tasks are replayed four times slower (twice,
// for a task that lays the page out, as the document's parse, which runs the page's script), and
// the part of each task after the simulated first contentful paint blocks for what it lasts past
// 50 ms.
// That paint is simulated from the tasks it needs alone (the document's parse, its first layout
// and paint), while the replay of the whole trace first runs every task the renderer ran before
// the parse (the navigation's commit; in some audits, a garbage collection of V8's before it).
// Those tasks are not the page's, but they push its parse past the paint by their length, and
// that much of the parse, up to all of it, blocks. So the audit also reports the length of the
// tasks before the parse, and of the parse, from the same simulation as the blocking time's.
async function aroundParse(lantern, lhr, artifacts) {
  // Without a contentful paint (the peers' canvas-only pages) there is no simulation, and no
  // performance score.
  if (lhr.categories.performance.score === null) return [NaN, NaN];
  const context = {settings: lhr.configSettings, computedCache: new Map()};
  const simulated = await lantern.blocking.request(
      lantern.Audit.makeMetricComputationDataInput(artifacts, context), context);
  const tasks = [...simulated.pessimisticEstimate.nodeTimings]
                    .filter(([node]) => node.type === 'cpu')
                    .sort(([, a], [, b]) => a.startTime - b.startTime);
  const parse = tasks.findIndex(([node]) => node.childEvents.some((e) => e.name === 'ParseHTML'));
  if (parse < 0) return [NaN, NaN];
  return [tasks.slice(0, parse).reduce((sum, [, t]) => sum + t.duration, 0), tasks[parse][1].duration];
}

async function audit(lighthouse, lantern, port, url, result) {
  const {lhr, artifacts} = await lighthouse(url, {port, output: 'json', logLevel: 'error'});
  const [before, parse] = await aroundParse(lantern, lhr, artifacts);
  result.beforeParse.push(before);
  result.parse.push(parse);
  for (const id of ['performance', 'accessibility', 'best-practices', 'seo']) {
    const score = lhr.categories[id].score;
    if (score !== null) result.scores[id].push(score);
  }
  const tbt = lhr.audits['total-blocking-time'];
  result.tbt.push(tbt && typeof tbt.numericValue === 'number' ? tbt.numericValue : NaN);
  if (lhr.runtimeError) result.errors.add(lhr.runtimeError.code);
  const warnings = lhr.runWarnings || [];
  if (lhr.categories.performance.score === null) result.errors.add('no performance score');
  for (const w of warnings) if (/NO_FCP|NO_LCP/.test(w)) result.errors.add(w);
}

async function main() {
  writePages();
  const server = await serve();
  const origin = 'http://127.0.0.1:' + server.address().port;
  // Chromium's sandbox cannot start as root (CI's containers), and is turned off only there.
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const launch = (ratio) => puppeteer.launch({
    executablePath: process.env.BENZENE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [...(asRoot ? ['--no-sandbox'] : []), '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-extensions', '--force-device-scale-factor=' + ratio],
    protocolTimeout: patience,
  });
  const browser = await launch(1);
  const version = await browser.version();
  // Lighthouse is an ES module, which import() finds beside this file and not on NODE_PATH:
  // found as require finds it, then imported by its path.
  let lighthouse = null, lantern = null;
  if (!viewerOnly) {
    const lighthouseFolder = path.dirname(require.resolve('lighthouse'));
    const lighthouseModule = (file) =>
        import(require('node:url').pathToFileURL(path.join(lighthouseFolder, file)).href);
    lighthouse = (await lighthouseModule('index.js')).default;
    // The simulation behind the total blocking time, from the same pinned Lighthouse.
    lantern = {Audit: (await lighthouseModule('audits/audit.js')).Audit,
               blocking: (await lighthouseModule(
                   'computed/metrics/lantern-total-blocking-time.js')).LanternTotalBlockingTime};
  }
  const port = Number(new URL(browser.wsEndpoint()).port);
  // The molecule's frame has many vertices; the floor's is its one triangle.
  const entries = [
    {name: 'floor', file: 'floor.html', threshold: 3},
    {name: 'benzene', file: 'benzene.html', threshold: 24, key: true},
    ...Object.entries(peers).map(([id, p]) => ({name: p.name, file: 'peer-' + id + '.html',
                                                 threshold: 24, turn: true, byKey: true})),
  ].filter((e, i) => !viewerOnly || i < 2 || (with3Dmol && e.name === '3Dmol.js'));
  if (viewerOnly && fs.existsSync(path.join(served, 'parent.html'))) {
    entries.push({name: 'parent floor', file: 'parent-floor.html', threshold: 3},
                 {name: 'parent', file: 'parent.html', threshold: 24, key: true});
  }
  const fresh = () => ({bytes: [], first: [], paint: [], beforePaint: 0, wasm: [], received: [],
                        key: [], pixels: [], looks: {}, dragWireframe: [], reshape: [],
                        heap: [], idle: [], drag: [],
                        scores: {performance: [], accessibility: [], 'best-practices': [], seo: []},
                        tbt: [], beforeParse: [], parse: [], errors: new Set()});
  // One round to warm the browser up (its GPU process, SwiftShader, the disk cache of the
  // files), not counted; then the rounds, each page once a round at each speed.
  for (const entry of entries) await measureOnce(browser, origin, entry, fresh());
  const rows = entries.map((e) => [e.name, fresh(), fresh()]);
  for (let run = 0; run < runs; ++run) {
    // Each round starts with another page, so that none always follows the same one.
    for (let k = 0; k < entries.length; ++k) {
      const i = (run + k) % entries.length;
      await measureOnce(browser, origin, entries[i], rows[i][1], 1);
      await measureOnce(browser, origin, entries[i], rows[i][2], slowdown);
      if (!viewerOnly) {
        await audit(lighthouse, lantern, port, origin + '/' + entries[i].file, rows[i][1]);
      }
    }
    process.stderr.write('round ' + (run + 1) + ' of ' + runs + '\n');
  }
  await browser.close();

  // The viewer on a phone's screen: a buffer of 900 by 900 for its 300 by 300 CSS pixels.
  const sharp = await launch(3);
  const phone = [fresh(), fresh()];
  await measureOnce(sharp, origin, entries[1], fresh(), 1, 3);
  for (let run = 0; run < runs; ++run) {
    await measureOnce(sharp, origin, entries[1], phone[0], 1, 3);
    await measureOnce(sharp, origin, entries[1], phone[1], slowdown, 3);
  }
  await sharp.close();
  server.close();

  const m = (xs, digits = 1) => (xs.length ? median(xs).toFixed(digits) : '');
  const floor = median(rows[0][1].first), floorSlow = median(rows[0][2].first);
  const smallestPeer = Math.min(...rows.slice(2).map(([, r]) => median(r.bytes)));
  console.log('Chromium ' + version + ', SwiftShader; medians of ' + runs + ' loads, ' + keyFrames +
              ' key frames a load; CPU as it is (1x) and slowed ' + slowdown + ' times (4x)\n');
  console.log('| Page | Bytes loaded | WebAssembly ready (ms) | First frame 1x (ms) | / floor | ' +
              'First frame 4x (ms) | / floor | First paint 1x (ms) | First paint 4x (ms) | ' +
              'Loads with the frame before the paint | Key frame 1x (ms) | Key frame 4x (ms) | ' +
              'Key to pixels 1x (ms) | Drag (frames/s) | JS heap (KiB) | Frames in ' +
              idleSeconds + ' idle s |');
  console.log('|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|');
  for (const [name, r, slow] of rows) {
    console.log('| ' + [name, median(r.bytes), m(r.wasm), m(r.first),
                        (median(r.first) / floor).toFixed(2), m(slow.first),
                        (median(slow.first) / floorSlow).toFixed(2), m(r.paint), m(slow.paint),
                        r.paint.length + slow.paint.length
                            ? (r.beforePaint + slow.beforePaint) + ' of ' +
                                  (r.paint.length + slow.paint.length)
                            : '',
                        m(r.key), m(slow.key),
                        m(r.pixels), m(r.drag, 0), (median(r.heap) / 1024).toFixed(0),
                        median(r.idle)].join(' | ') + ' |');
  }
  console.log('\nThe viewer at a ratio of 3 (a 900 by 900 buffer):\n');
  console.log('| First frame 1x (ms) | First frame 4x (ms) | Key frame 1x (ms) | Key frame 4x (ms) | ' +
              'Key to pixels 1x (ms) | Drag 1x (frames/s) | Drag 4x (frames/s) |');
  console.log('|---|---|---|---|---|---|---|');
  console.log('| ' + [m(phone[0].first), m(phone[1].first), m(phone[0].key), m(phone[1].key),
                      m(phone[0].pixels), m(phone[0].drag, 0), m(phone[1].drag, 0)].join(' | ') + ' |');
  // The viewer's key frame in each look, at each ratio and speed, and its drags.
  console.log('\nThe viewer\'s key frame in each look (ms; "key to pixels" is from the key to ' +
              'the frame\'s pixels read back, unslowed):\n');
  console.log('| Look | Key frame 1x | Key frame 4x | Key to pixels 1x | At a ratio of 3: key ' +
              'frame 1x | Key frame 4x | Key to pixels 1x |');
  console.log('|---|---|---|---|---|---|---|');
  const inLook = (r, name, what) => (r.looks[name] ? m(r.looks[name][what]) : '');
  for (const [name] of [...looks, [explainLook], [stepsLook]]) {
    console.log('| ' + [name, inLook(rows[1][1], name, 'key'), inLook(rows[1][2], name, 'key'),
                        inLook(rows[1][1], name, 'pixels'), inLook(phone[0], name, 'key'),
                        inLook(phone[1], name, 'key'), inLook(phone[0], name, 'pixels')]
                           .join(' | ') + ' |');
  }
  const parent = rows.find(([name]) => name === 'parent');
  if (parent) {
    // This build and the other, side by side, from the same rounds.
    console.log('\nThis build beside the other (parent.html), the key frame in each look (ms):\n');
    console.log('| Look | 1x | parent 1x | 4x | parent 4x |');
    console.log('|---|---|---|---|---|');
    for (const [name] of [...looks, [explainLook], [stepsLook]]) {
      console.log('| ' + [name, inLook(rows[1][1], name, 'key'), inLook(parent[1], name, 'key'),
                          inLook(rows[1][2], name, 'key'), inLook(parent[2], name, 'key')]
                             .join(' | ') + ' |');
    }
    console.log('| reshape, the window\'s calls | ' + [m(rows[1][1].reshape, 3), m(parent[1].reshape, 3),
                                                         m(rows[1][2].reshape, 3), m(parent[2].reshape, 3)]
                                                            .join(' | ') + ' |');
    console.log('| tap to explanation | ' + [inLook(rows[1][1], explainLook, 'tap'),
                                              inLook(parent[1], explainLook, 'tap'),
                                              inLook(rows[1][2], explainLook, 'tap'),
                                              inLook(parent[2], explainLook, 'tap')].join(' | ') +
                ' |');
  }
  console.log('\n"Expliquer un pixel", from a tap to its explanation, the drawn colour read ' +
              'back (ms):\n');
  console.log('| Screen | CPU 1x | CPU 4x |');
  console.log('|---|---|---|');
  console.log('| ratio 1 | ' + inLook(rows[1][1], explainLook, 'tap') + ' | ' +
              inLook(rows[1][2], explainLook, 'tap') + ' |');
  console.log('| ratio 3 | ' + inLook(phone[0], explainLook, 'tap') + ' | ' +
              inLook(phone[1], explainLook, 'tap') + ' |');
  console.log('\n"Pas a pas", from choosing a step to the next animation frame, and a drag with ' +
              'it on (ms, frames a second):\n');
  console.log('| Screen | Step 1x | Step 4x | Drag 1x | Drag 4x |');
  console.log('|---|---|---|---|---|');
  for (const [screen, fast, slow] of [['ratio 1', rows[1][1], rows[1][2]],
                                      ['ratio 3', phone[0], phone[1]]]) {
    console.log('| ' + [screen, inLook(fast, stepsLook, 'choose'), inLook(slow, stepsLook, 'choose'),
                        fast.looks[stepsLook] ? m(fast.looks[stepsLook].drag, 0) : '',
                        slow.looks[stepsLook] ? m(slow.looks[stepsLook].drag, 0) : ''].join(' | ') +
                ' |');
  }
  const ratioOf = (a, b) => (a.length && b.length ? (median(a) / median(b)).toFixed(2) : '');
  console.log('\nA drag, frames a second, filled and in wireframe:\n');
  console.log('| Screen | CPU | Filled | Wireframe | Wireframe / filled |');
  console.log('|---|---|---|---|---|');
  for (const [screen, speed, r] of [['ratio 1', '1x', rows[1][1]], ['ratio 1', '4x', rows[1][2]],
                                    ['ratio 3', '1x', phone[0]], ['ratio 3', '4x', phone[1]]]) {
    console.log('| ' + [screen, speed, m(r.drag, 0), m(r.dragWireframe, 0),
                        ratioOf(r.dragWireframe, r.drag)].join(' | ') + ' |');
  }
  if (viewerOnly) return;
  console.log('\nLighthouse 12.2.3, mobile preset, medians of ' + runs + ' audits:\n');
  console.log('| Page | Performance | Accessibility | Best practices | SEO | Total blocking time (ms) | ' +
              'Tasks before the parse, simulated (ms) | The parse, simulated (ms) | Notes |');
  console.log('|---|---|---|---|---|---|---|---|---|');
  for (const [name, r] of rows) {
    const score = (id) => m(r.scores[id], 2) || 'none';
    console.log('| ' + [name, score('performance'), score('accessibility'), score('best-practices'),
                        score('seo'), m(r.tbt.filter(Number.isFinite), 0),
                        m(r.beforeParse.filter(Number.isFinite), 0),
                        m(r.parse.filter(Number.isFinite), 0),
                        [...r.errors].join(', ')].join(' | ') + ' |');
  }
  console.log('\nEach audit\'s total blocking time/the tasks before the parse/the parse ' +
              '(simulated ms, in the order of the rounds):\n');
  for (const [name, r] of rows.filter(([, r]) => r.tbt.some(Number.isFinite))) {
    const ms = (x) => (Number.isFinite(x) ? x.toFixed(0) : 'none');
    const audits = r.tbt.map((t, i) => [t, r.beforeParse[i], r.parse[i]].map(ms).join('/'));
    console.log('- ' + name + ': ' + audits.join(', '));
  }
  const ours = rows[1][1];
  console.log('\nbenzene: page ' + median(ours.bytes) + ' bytes, ' +
              (median(ours.bytes) / smallestPeer).toFixed(3) + ' of the smallest peer\'s; ' +
              'the page received at ' + median(ours.received).toFixed(1) + ' ms, WebAssembly ready at ' +
              median(ours.wasm).toFixed(1) + ' ms, first frame drawn at ' +
              median(ours.first).toFixed(1) + ' ms');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
