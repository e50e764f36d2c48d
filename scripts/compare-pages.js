// Compares two builds of the page picture by picture, byte for byte: each opened in the engine
// that BENZENE_WEB_ENGINE names, on a screen of ratio 1, 2 and 3, and taken through the same
// looks one key at a time, the canvas read after each; and at ratio 1, in each look, the
// explanation of a grid of pixels and "Pas a pas"'s list of the frame's calls with the state
// after every one of them, each as its JSON text. For a change that must not change what the
// page shows (a new layout of the code): it says how many pictures and explanations were
// compared and which differ, and fails if one does. With --old-fields, for a change that adds to
// the explanation or writes its numbers with more digits: the new explanation is compared on the
// old one's fields alone, each number as the old one wrote it, to six significant digits.
//
//   node scripts/compare-pages.js [--old-fields] OLD_PAGE NEW_PAGE
//                                                     (NODE_PATH names puppeteer-core's folder)
'use strict';

const path = require('node:path');
const {launch, canvasPicture, frames, settle, patience} =
    require(path.join(__dirname, '..', 'tests', 'web', 'tools', 'browser', 'shared.js'));

// The keys, in turn, each a look of its own: the switches, then turns under each, back again.
const keys = ['o', 'Enter', ' ', 'ArrowUp', 'ArrowUp', 'PageUp', 'ArrowLeft', ' ', 'o',
              'ArrowDown', 'PageDown', 'Enter', 'ArrowRight', 'ArrowRight', 'ArrowRight'];

// Every 60th device pixel each way, from (30, 30): 25 pixels of a 300-pixel canvas.
async function explanations(tab) {
  return tab.evaluate(() => {
    const texts = [];
    for (let x = 30; x < 300; x += 60) {
      for (let y = 30; y < 300; y += 60) texts.push(JSON.stringify(Module.explain(x, y)));
    }
    return texts;
  });
}

// The frame's calls with their groups, and the state after each call, as JSON texts.
async function steps(tab) {
  return tab.evaluate(() => {
    const list = Module.steps();
    const texts = [JSON.stringify(list)];
    const count = list ? list.steps.length : 0;
    for (let i = 0; i < count; ++i) texts.push(JSON.stringify(Module.stepState(i)));
    return texts;
  });
}

async function pictures(file, scale) {
  const browser = await launch(scale);
  try {
    const tab = await browser.newPage();
    if (tab.setViewport) await tab.setViewport({width: 1440, height: 900, deviceScaleFactor: scale});
    await tab.goto('file://' + path.resolve(file), {waitUntil: 'load'});
    await tab.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
    await settle(tab);
    const taken = [await canvasPicture(tab)];
    const explained = scale === 1 ? [await explanations(tab)] : [];
    const stepped = scale === 1 ? [await steps(tab)] : [];
    for (const key of keys) {
      const before = await frames(tab);
      await tab.evaluate((k) => Module.pressKey(k), key);
      await tab.waitForFunction((n) => benzeneViewer.frames > n, {timeout: patience}, before);
      await settle(tab);
      taken.push(await canvasPicture(tab));
      if (scale === 1) {
        explained.push(await explanations(tab));
        stepped.push(await steps(tab));
      }
    }
    return {taken, explained, stepped};
  } finally {
    await browser.close();
  }
}

// `after` cut down to the fields of `before`, each number `before`'s where `before` is it
// written to six significant digits: within half a unit of the sixth digit (the nine-digit
// number rounded again can land on the other side of a tie).
function asBefore(after, before) {
  if (typeof after === 'number' && typeof before === 'number') {
    const unit = before === 0 ? 1e-6 : Math.pow(10, Math.floor(Math.log10(Math.abs(before))) - 5);
    return Math.abs(after - before) <= 0.5 * unit * (1 + 1e-6) ? before : after;
  }
  if (Array.isArray(before) && Array.isArray(after)) return after.map((a, i) => asBefore(a, before[i]));
  if (before && after && typeof before === 'object' && typeof after === 'object') {
    const cut = {};
    for (const key of Object.keys(before)) cut[key] = asBefore(after[key], before[key]);
    return cut;
  }
  return after;
}

(async () => {
  const oldFields = process.argv[2] === '--old-fields';
  const [oldPage, newPage] = process.argv.slice(oldFields ? 3 : 2);
  let compared = 0, differ = 0, explainedCompared = 0, explainedDiffer = 0;
  let stepsCompared = 0, stepsDiffer = 0;
  for (const scale of [1, 2, 3]) {
    const [before, after] = [await pictures(oldPage, scale), await pictures(newPage, scale)];
    const [a, b] = [before.taken, after.taken];
    before.explained.forEach((texts, i) => texts.forEach((text, k) => {
      ++explainedCompared;
      // No explanation at all is no comparison.
      const newText = oldFields ? JSON.stringify(asBefore(JSON.parse(after.explained[i][k]),
                                                          JSON.parse(text)))
                                : after.explained[i][k];
      if (text !== newText || text === 'null') {
        ++explainedDiffer;
        console.log('explanation ' + k + ' differs after ' + JSON.stringify(keys.slice(0, i)));
      }
    }));
    before.stepped.forEach((texts, i) => {
      const newTexts = after.stepped[i];
      // A list of no calls is no comparison.
      const same = texts.length > 1 && texts.length === newTexts.length &&
                   texts.every((text, k) => text === newTexts[k]);
      stepsCompared += texts.length;
      if (!same) {
        ++stepsDiffer;
        console.log('steps differ after ' + JSON.stringify(keys.slice(0, i)));
      }
    });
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
              ' pictures compared, ' + differ + ' differ; ' + explainedCompared +
              ' explanations compared, ' + explainedDiffer + ' differ; ' + stepsCompared +
              ' lists and states of steps compared, ' + stepsDiffer + ' looks differ');
  process.exit(differ === 0 && explainedDiffer === 0 && stepsDiffer === 0 ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
