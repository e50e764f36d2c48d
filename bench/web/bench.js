// The browser build measured beside a floor and three web molecular viewers, all in one run of
// the same headless Chromium, all served from one local HTTP server on 127.0.0.1:
//
//   floor    a page made the same way as the viewer's that clears a WebGL 2 canvas and draws
//            one triangle
//   benzene  the viewer's page
//   3Dmol.js, NGL, Mol*   each showing benzene as ball and stick from one SDF file written here
//
// Each page is loaded `runs` times, in a fresh tab each time. WebGL's draw calls are counted in
// every page alike (wrapped before any page script runs), and a frame is a run of draw calls
// between two animation frames. Prints a Markdown table of medians.
//
//   node bench.js SERVED_FOLDER [RUNS]
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const served = path.resolve(process.argv[2]);
const runs = Number(process.argv[3] || 5);
const patience = 120000;
const idleSeconds = 5;
const keyFrames = 20;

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
  for (const [id, peer] of Object.entries(peers)) {
    fs.writeFileSync(path.join(served, 'peer-' + id + '.html'),
                     '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' + peer.name +
                         '</title>' + peer.head + '</head><body>' + box +
                         '<script>(async () => {' + peer.start + '})();</script></body></html>');
  }
}

// ---- Serving, on loopback alone -------------------------------------------------------------

const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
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
  const count = (proto, name, vertices) => {
    const original = proto[name];
    if (!original) return;
    proto[name] = function(...args) {
      b.vertices += vertices(args);
      b.lastDraw = performance.now();
      if (b.firstMolecule === null && b.vertices >= b.threshold) b.firstMolecule = b.lastDraw;
      return original.apply(this, args);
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
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function(...args) {
    return instantiate.apply(this, args).then((r) => {
      b.wasmReady = performance.now();
      return r;
    });
  };
  // A key's time as the page receives it, before any listener of its own.
  addEventListener('keydown', () => { b.keyDown = performance.now(); }, true);
  const tick = () => {
    if (b.vertices > 0) b.frames.push({end: b.lastDraw, vertices: b.vertices});
    b.vertices = 0;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};

// One load of one page, its measures added to `result`.
async function measureOnce(browser, origin, entry, result) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 600, deviceScaleFactor: 1});
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.setCacheDisabled', {cacheDisabled: true});
  let bytes = 0;
  client.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.evaluateOnNewDocument(instrument, entry.threshold);
  await page.goto(origin + '/' + entry.file, {waitUntil: 'load', timeout: patience});
  await page.waitForFunction(() => window.__bench.firstMolecule !== null, {timeout: patience});
  // Let it settle: loading, the first frames, any animation it starts of its own.
  await new Promise((r) => setTimeout(r, 2000));
  const timing = await page.evaluate(() => ({
    first: window.__bench.firstMolecule,
    wasm: window.__bench.wasmReady,
    received: performance.getEntriesByType('navigation')[0].responseEnd,
  }));
  result.bytes.push(bytes);
  result.first.push(timing.first);
  if (timing.wasm !== null) result.wasm.push(timing.wasm);
  result.received.push(timing.received);

  // Frames in idle seconds: none should come without a cause.
  const before = await page.evaluate(() => window.__bench.frames.length);
  await new Promise((r) => setTimeout(r, idleSeconds * 1000));
  result.idle.push((await page.evaluate(() => window.__bench.frames.length)) - before);

  // A frame after a one-degree turn: from the key (or the library's own turn) to the last
  // draw call of the frame that follows it.
  for (let k = 0; k < keyFrames && (entry.key || entry.turn); ++k) {
    const frames = await page.evaluate(() => window.__bench.frames.length);
    const t0 = entry.key
        ? (await page.keyboard.press(k % 2 ? 'ArrowDown' : 'ArrowUp'),
           await page.evaluate(() => window.__bench.keyDown))
        : await page.evaluate(() => { const t = performance.now(); window.turn(); return t; });
    // The first frame that ends after the key: a library may draw frames of its own as well.
    const after = (t) => window.__bench.frames.find((f) => f.end > t);
    await page.waitForFunction(after, {timeout: patience}, t0);
    result.key.push((await page.evaluate((t) => window.__bench.frames.find((f) => f.end > t).end,
                                         t0)) - t0);
  }
  await client.send('HeapProfiler.collectGarbage');
  result.heap.push((await client.send('Runtime.getHeapUsage')).usedSize);
  await page.close();
}

async function main() {
  writePages();
  const server = await serve();
  const origin = 'http://127.0.0.1:' + server.address().port;
  const browser = await puppeteer.launch({
    executablePath: process.env.BENZENE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-extensions'],
    protocolTimeout: patience,
  });
  const version = await browser.version();
  // The molecule's frame has many vertices; the floor's is its one triangle.
  const entries = [
    {name: 'floor', file: 'floor.html', threshold: 3},
    {name: 'benzene', file: 'benzene.html', threshold: 24, key: true},
    ...Object.entries(peers).map(([id, p]) => ({name: p.name, file: 'peer-' + id + '.html',
                                                 threshold: 24, turn: true})),
  ];
  // One round to warm the browser up (its GPU process, SwiftShader, the disk cache of the
  // files), not counted; then the rounds, each page once a round.
  const fresh = () => ({bytes: [], first: [], wasm: [], received: [], key: [], heap: [], idle: []});
  for (const entry of entries) await measureOnce(browser, origin, entry, fresh());
  const rows = entries.map((e) => [e.name, fresh()]);
  for (let run = 0; run < runs; ++run) {
    // Each round starts with another page, so that none always follows the same one.
    for (let k = 0; k < entries.length; ++k) {
      const i = (run + k) % entries.length;
      await measureOnce(browser, origin, entries[i], rows[i][1]);
    }
    process.stderr.write('round ' + (run + 1) + ' of ' + runs + '\n');
  }
  await browser.close();
  server.close();

  const floor = median(rows[0][1].first);
  const smallestPeer = Math.min(...rows.slice(2).map(([, r]) => median(r.bytes)));
  console.log('Chromium ' + version + ', SwiftShader; medians of ' + runs + ' loads, ' + keyFrames +
              ' key frames a load\n');
  console.log('| Page | Bytes loaded | Page received (ms) | WebAssembly ready (ms) | First frame (ms) | ' +
              '/ floor | Key frame (ms) | JS heap (KiB) | Frames in ' + idleSeconds + ' idle s |');
  console.log('|---|---|---|---|---|---|---|---|---|');
  for (const [name, r] of rows) {
    const key = r.key.length ? median(r.key).toFixed(1) : '';
    const wasm = r.wasm.length ? median(r.wasm).toFixed(1) : '';
    console.log('| ' + [name, median(r.bytes), median(r.received).toFixed(1), wasm,
                        median(r.first).toFixed(1),
                        (median(r.first) / floor).toFixed(2), key,
                        (median(r.heap) / 1024).toFixed(0), median(r.idle)].join(' | ') + ' |');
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
