// Makes docs/page-phone.png: the page that scripts/web.sh builds, on a phone's screen (390 by 844
// CSS pixels at 3x, touch), as headless Chromium shows it once its first frame is drawn.
//
//   node scripts/page-picture.js PAGE OUTPUT_PNG     (NODE_PATH names puppeteer-core's folder)
'use strict';

const path = require('node:path');
const {launch, pageUrl} = require(path.join(__dirname, '..', 'tests', 'web', 'browser', 'pictures.js'));

(async () => {
  const [page, output] = process.argv.slice(2);
  const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  const browser = await launch(phone.deviceScaleFactor);
  const tab = await browser.newPage();
  await tab.setViewport(phone);
  await tab.goto(page ? 'file://' + path.resolve(page) : pageUrl, {waitUntil: 'load'});
  await tab.waitForFunction(() => benzeneViewer.frames >= 1);
  await tab.screenshot({path: output, type: 'png'});
  await browser.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
