// Compares two builds of the page picture by picture, byte for byte: each opened in the engine
// that BENZENE_WEB_ENGINE names, on a screen of ratio 1 and of ratio 3, and taken through the
// same looks one key at a time, the canvas read after each. For a change that must not change
// what the page shows (a new layout of the code): it says how many pictures were compared and
// which differ, and fails if one does.
//
//   node scripts/compare-pages.js OLD_PAGE NEW_PAGE     (NODE_PATH names puppeteer-core's folder)
'use strict';

const path = require('node:path');
const {launch, canvasPicture, frames, settle, patience} =
    require(path.join(__dirname, '..', 'tests', 'web', 'browser', 'pictures.js'));

// The keys, in turn, each a look of its own: the switches, then turns under each, back again.
const keys = ['o', 'Enter', ' ', 'ArrowUp', 'ArrowUp', 'PageUp', 'ArrowLeft', ' ', 'o',
              'ArrowDown', 'PageDown', 'Enter', 'ArrowRight', 'ArrowRight', 'ArrowRight'];

async function pictures(file, scale) {
  const browser = await launch(scale);
  try {
    const tab = await browser.newPage();
    if (tab.setViewport) await tab.setViewport({width: 1440, height: 900, deviceScaleFactor: scale});
    await tab.goto('file://' + path.resolve(file), {waitUntil: 'load'});
    await tab.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
    await settle(tab);
    const taken = [await canvasPicture(tab)];
    for (const key of keys) {
      const before = await frames(tab);
      await tab.evaluate((k) => Module.pressKey(k), key);
      await tab.waitForFunction((n) => benzeneViewer.frames > n, {timeout: patience}, before);
      await settle(tab);
      taken.push(await canvasPicture(tab));
    }
    return taken;
  } finally {
    await browser.close();
  }
}

(async () => {
  const [oldPage, newPage] = process.argv.slice(2);
  let compared = 0, differ = 0;
  for (const scale of [1, 3]) {
    const [a, b] = [await pictures(oldPage, scale), await pictures(newPage, scale)];
    a.forEach((picture, i) => {
      ++compared;
      const same = picture.width === b[i].width && picture.height === b[i].height &&
                   Buffer.compare(picture.rgb, b[i].rgb) === 0;
      if (!same) {
        ++differ;
        console.log('differs at ' + scale + 'x after ' + JSON.stringify(keys.slice(0, i)));
      }
    });
    console.log(scale + 'x: ' + a[0].width + ' by ' + a[0].height + ' device pixels');
  }
  console.log((process.env.BENZENE_WEB_ENGINE || 'chromium') + ': ' + compared +
              ' pictures compared, ' + differ + ' differ');
  process.exit(differ === 0 ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
