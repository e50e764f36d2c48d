// Makes docs/page-phone.png: the page that scripts/web.sh builds, on a phone's screen (390 by 844
// CSS pixels at 3x, touch), as headless Chromium shows it once its first frame is drawn. With
// --explain, docs/explain-pixel.png: the coloured lights on, "Expliquer un pixel" on, and carbon
// 0's front pixel tapped, once its explanation is shown.
//
//   node scripts/page-picture.js [--explain] PAGE OUTPUT_PNG
//                                                     (NODE_PATH names puppeteer-core's folder)
'use strict';

const path = require('node:path');
const {launch, pageUrl} = require(path.join(__dirname, '..', 'tests', 'web', 'browser', 'pictures.js'));

(async () => {
  const explain = process.argv[2] === '--explain';
  const [page, output] = process.argv.slice(explain ? 3 : 2);
  const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  const browser = await launch(phone.deviceScaleFactor);
  const tab = await browser.newPage();
  await tab.setViewport(phone);
  await tab.goto(page ? 'file://' + path.resolve(page) : pageUrl, {waitUntil: 'load'});
  await tab.waitForFunction(() => benzeneViewer.frames >= 1);
  if (explain) {
    await tab.tap('#keys button[data-key="Enter"]');
    await tab.tap('#explain');
    // Carbon 0's front point, at (2.08, 0.27, 0.41), lands at (226.97, 136.29) of the 300-pixel
    // window: three device pixels for each of its CSS pixels.
    const at = await tab.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      return [box.left + 226.97 * box.width / 300, box.top + (300 - 136.29) * box.height / 300];
    });
    const picks = await tab.evaluate(() => benzeneViewer.picks);
    await tab.touchscreen.tap(at[0], at[1]);
    await tab.waitForFunction((n) => benzeneViewer.picks > n && benzeneViewer.explanation &&
                              benzeneViewer.explanation.drawn, {}, picks);
  }
  await tab.screenshot({path: output, type: 'png'});
  await browser.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
