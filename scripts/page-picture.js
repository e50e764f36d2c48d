// Makes docs/page-phone.png: the page that scripts/web.sh builds, on a phone's screen (390 by 844
// CSS pixels at 3x, touch), as headless Chromium shows it once its first frame is drawn. With
// --explain, docs/explain-pixel.png: the coloured lights on, "Expliquer un pixel" on, and carbon
// 0's front pixel tapped, once its explanation is shown. With --steps, docs/steps-phone.png: "Pas
// a pas" on, and the step after the first bond tapped, the ring bond that carbon 0 hides in part.
//
//   node scripts/page-picture.js [--explain | --steps] PAGE OUTPUT_PNG
//                                                     (NODE_PATH names puppeteer-core's folder)
'use strict';

const path = require('node:path');
const {launch, pageUrl} = require(path.join(__dirname, '..', 'tests', 'web', 'tools', 'browser', 'shared.js'));

(async () => {
  const explain = process.argv[2] === '--explain';
  const steps = process.argv[2] === '--steps';
  const [page, output] = process.argv.slice(explain || steps ? 3 : 2);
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
  if (steps) {
    await tab.tap('#steps');
    await tab.waitForFunction(() => benzeneViewer.step);
    const bond = await tab.evaluate(() => Module.steps().steps.findIndex((s) => s.line.startsWith('gluCylinder(')));
    const selector = '#steps-list [data-step="' + bond + '"]';
    // Its group opened, as a tap on the group's title opens it.
    await tab.evaluate((s) => {
      const line = document.querySelector(s);
      line.closest('details').open = true;
      line.scrollIntoView({block: 'center'});
    }, selector);
    await tab.tap(selector);
    await tab.waitForFunction((n) => benzeneViewer.step.chosen === n, {}, bond);
  }
  await tab.screenshot({path: output, type: 'png'});
  await browser.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
