// The page on the screens it is made for: a phone's (390 by 844 CSS pixels at 3x, touch, no
// keyboard), a tablet's (820 by 1180 at 2x, touch) and a laptop's (1440 by 900 at 2x, mouse).
// Each in a browser of its own whose screen has that ratio, the page opened from file:// and
// worked by real touch and mouse events. The phone and the tablet are Chromium's emulation of
// them (DevTools' device mode); in Firefox the laptop is worked by the mouse and by touch, and in
// WebKitGTK by the mouse, its driver's only pointer.
//
// Where two pictures come from the same page in the same browser (a control against its key, a
// drag against so many arrow presses, a restored context against the look before the loss) they
// are one rasterizer's pictures of one view state, and must be identical to the pixel.
//
// BENZENE_WEB_PAGE names the page, BENZENE_WEB_PICTURES the folder of the Linux pictures.
'use strict';

const nodeTest = require('node:test');
const {before, after, beforeEach} = nodeTest;
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const shared = require('../tools/browser/shared.js');
const {pageUrl, patience, linuxPicture, assertSamePicture, assertIdentical, expectFrames,
       axes, isOverlayColour, sameColour, labelBox, project, pixel, engines} = shared;
const describe = (what, ...rest) => nodeTest.describe(engines.named(what), ...rest);
const test = nodeTest.test;

const cssSize = 300;  // the canvas's CSS size: the program's window
const minimumTarget = 44;  // CSS pixels: WCAG 2.5.5's target, and Apple's and Google's
const repeatDelay = 500, repeatInterval = 1000 / 30;  // ms, as a held arrow key repeats

const laptop = {width: 1440, height: 900, deviceScaleFactor: 2, isMobile: false, hasTouch: false};
const screensOf = {
  chromium: [
    {id: 'phone', name: 'phone', touch: true, narrow: true,
     viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}},
    {id: 'tablet', name: 'tablet', touch: true, narrow: false,
     viewport: {width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true}},
    {id: 'laptop', name: 'laptop', touch: false, narrow: false, viewport: laptop},
  ],
  // The screen's own ratio (engines.js); the viewport is the window's CSS size alone.
  firefox: [
    {id: 'laptop', name: 'laptop', touch: false, narrow: false, viewport: laptop},
    {id: 'laptop-touch', name: 'laptop, by touch', touch: true, narrow: false, viewport: laptop},
  ],
  // WebKitWebDriver makes its touch actions into mouse events.
  webkit: [{id: 'laptop', name: 'laptop', touch: false, narrow: false, viewport: laptop}],
};
const screens = screensOf[engines.name];
// A comma-separated choice of screens by their ids, or all: CTest runs each screen as a test of
// its own, beside the others. A screen that this engine does not have is a mistake, not a pass.
const only = process.env.BENZENE_WEB_SCREENS && process.env.BENZENE_WEB_SCREENS.split(',');
for (const id of only || []) {
  assert.ok(screens.some((s) => s.id === id), engines.name + ' has no screen ' + id);
}

// Every control of the key table, with the key it stands for and the key that undoes it.
const controls = [
  ['ArrowUp', 'ArrowDown'], ['ArrowDown', 'ArrowUp'], ['ArrowLeft', 'ArrowRight'],
  ['ArrowRight', 'ArrowLeft'], ['PageUp', 'PageDown'], ['PageDown', 'PageUp'],
  [' ', ' '], ['Enter', 'Enter'], ['o', 'o'],
];
const control = (key) => '#keys button[data-key="' + key + '"]';

for (const screen of screens.filter((s) => !only || only.includes(s.id))) {
  describe(screen.name, () => {
    const scale = screen.viewport.deviceScaleFactor;
    const size = cssSize * scale;
    let browser, page;
    const consoleErrors = [];

    const frames = () => shared.frames(page);
    const presses = () => page.evaluate(() => benzeneViewer.presses);
    const settle = () => shared.settle(page);
    const picture = () => shared.canvasPicture(page);

    async function centreOf(selector) {
      const element = await page.$(selector);
      await element.evaluate((e) => e.scrollIntoView({block: 'nearest'}));
      const box = await element.boundingBox();
      return [box.x + box.width / 2, box.y + box.height / 2];
    }
    // A tap on a touch screen, a click with the mouse elsewhere.
    async function tap(selector) {
      const [x, y] = await centreOf(selector);
      if (screen.touch) {
        await page.touchscreen.tap(x, y);
      } else {
        await page.mouse.click(x, y);
      }
    }
    async function down(x, y) {
      if (screen.touch) return page.touchscreen.touchStart(x, y);
      await page.mouse.move(x, y);
      return page.mouse.down();
    }
    async function moveTo(x, y) {
      return screen.touch ? page.touchscreen.touchMove(x, y) : page.mouse.move(x, y);
    }
    async function up() { return screen.touch ? page.touchscreen.touchEnd() : page.mouse.up(); }

    // Presses a key `count` times on the keyboard and waits for what they draw: one frame for
    // one press; for more, frames until the last press's, as the presses come in several tasks.
    async function pressKeys(key, count) {
      const before = await frames();
      const delivered = await presses();
      for (let i = 0; i < count; ++i) await page.keyboard.press(key);
      if (count === 1) return expectFrames(page, before, 1, JSON.stringify(key));
      await afterPresses(before + 1, delivered + count);
      assert.equal((await presses()) - delivered, count, JSON.stringify(key) + ' x' + count);
    }
    // That `look`, reached from `start`, is what the keyboard's presses make: `undo` (a list of
    // [key, presses]) brings back `start`, `redo` brings back `look`, and `undo` again leaves the
    // page at the start.
    async function expectKeysMake(look, start, undo, redo, what) {
      const say = (keys) => keys.map(([k, n]) => n + ' ' + JSON.stringify(k)).join(', ');
      for (const [key, n] of undo) await pressKeys(key, n);
      assertIdentical(await picture(), start, what + ' undone by ' + say(undo));
      for (const [key, n] of redo) await pressKeys(key, n);
      assertIdentical(await picture(), look, what + ' against ' + say(redo));
      for (const [key, n] of undo) await pressKeys(key, n);
    }
    // Waits for presses to have been delivered, then for their frame.
    async function afterPresses(count, before) {
      await page.waitForFunction((n) => benzeneViewer.presses >= n, {timeout: patience}, before);
      await page.waitForFunction((n) => benzeneViewer.frames >= n, {timeout: patience}, count);
      await settle();
    }

    // Chromium emulates the screen; elsewhere the ratio is the browser's screen's.
    const viewport = engines.can.devtools ? screen.viewport
                                          : {width: screen.viewport.width, height: screen.viewport.height};
    before(async () => {
      browser = await shared.launch(scale);
      page = await browser.newPage();
      page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
      page.on('pageerror', (e) => consoleErrors.push(String(e)));
      await page.setViewport(viewport);
    });
    after(async () => { if (browser) await browser.close(); });
    // Each check starts from the page as it opens, whatever the one before left: a check that
    // fails with the model turned, or in full screen, does not fail the checks after it.
    async function openPage() {
      await page.goto(pageUrl, {waitUntil: 'load', timeout: patience});
      await page.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
      await settle();
    }
    beforeEach(openPage);

    test('a pixel of the buffer for each device pixel, from the first frame, drawn once',
         async () => {
      const canvas = await page.$eval('#canvas', (c) => ({
        width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight}));
      assert.deepEqual(canvas, {width: size, height: size, cssWidth: cssSize, cssHeight: cssSize});
      assert.equal(await frames(), 1);
    });

    test('the controls: at least 44 by 44, all on the screen, under or beside the canvas',
         async () => {
      const layout = () => page.evaluate(() => {
        const box = (e) => { const r = e.getBoundingClientRect();
                             return {left: r.left, top: r.top, right: r.right, bottom: r.bottom}; };
        return {canvas: box(document.getElementById('canvas')),
                table: box(document.getElementById('keys')),
                // Those shown: the explanation's own waits, hidden, in the viewer.
                controls: [...document.querySelectorAll('#viewer button')]
                    .filter((b) => b.getClientRects().length > 0)
                    .map((b) => ({name: b.textContent, ...box(b)})),
                width: innerWidth, height: innerHeight,
                scrollWidth: document.documentElement.scrollWidth};
      });
      const check = (l, what, allInView) => {
        assert.ok(l.scrollWidth <= l.width, what + ': the page scrolls sideways');
        for (const c of l.controls) {
          assert.ok(c.right - c.left >= minimumTarget && c.bottom - c.top >= minimumTarget,
                    what + ': ' + c.name + ' is smaller than 44 by 44: ' + JSON.stringify(c));
          assert.ok(c.left >= 0 && c.right <= l.width, what + ': ' + c.name + ' off the side');
          if (allInView) {
            assert.ok(c.top >= 0 && c.bottom <= l.height, what + ': ' + c.name + ' out of view');
          }
        }
        if (allInView) assert.ok(l.canvas.bottom <= l.height, what + ': the canvas out of view');
      };
      const l = await layout();
      check(l, screen.name, !screen.narrow);
      if (screen.narrow) {
        assert.ok(l.table.top >= l.canvas.bottom, 'the controls are under the canvas');
        // Held sideways, everything is in view at once, the controls beside the canvas.
        await page.setViewport({...screen.viewport, width: screen.viewport.height,
                                height: screen.viewport.width, isLandscape: true});
        const sideways = await layout();
        check(sideways, screen.name + ' held sideways', true);
        assert.ok(sideways.table.left >= sideways.canvas.right, 'the controls beside the canvas');
        await page.setViewport(viewport);
        await page.waitForFunction(() => benzeneViewer.frames >= 1, {timeout: patience});
        await settle();
      } else {
        assert.ok(l.table.left >= l.canvas.right, 'the controls are beside the canvas');
      }
    });

    test('every control, tapped, is its key: the same picture and one frame', async (t) => {
      const start = await picture();
      for (const [key, back] of controls) {
        await t.test(JSON.stringify(key), async () => {
          let before = await frames();
          await tap(control(key));
          await expectFrames(page, before, 1, 'the control ' + key);
          const tapped = await picture();
          await pressKeys(back, 1);
          await pressKeys(key, 1);
          const pressed = await picture();
          await pressKeys(back, 1);
          assertIdentical(tapped, pressed, 'the control ' + JSON.stringify(key) + ' against its key');
          assertIdentical(await picture(), start, 'after ' + JSON.stringify(key) + ' and back');
          before = await frames();
        });
      }
    });

    test('a switch shows what the presses made of it, keyboard and control alike', async () => {
      const pressed = (key) => page.$eval(control(key), (b) => b.getAttribute('aria-pressed'));
      for (const key of [' ', 'Enter', 'o']) {
        assert.equal(await pressed(key), 'false');
        await tap(control(key));
        await settle();
        assert.equal(await pressed(key), 'true', JSON.stringify(key) + ' tapped');
        await pressKeys(key, 1);
        assert.equal(await pressed(key), 'false', JSON.stringify(key) + ' then its key');
      }
    });

    test('after a tap on a control, the keys are the viewer\'s', async () => {
      const start = await picture();
      await tap(control('o'));
      await settle();
      // Space after a tap on o: the viewer's Space (wireframe), not a click on o.
      await pressKeys(' ', 1);
      const both = await picture();
      assert.equal(await page.$eval(control('o'), (b) => b.getAttribute('aria-pressed')), 'true');
      await expectKeysMake(both, start, [['o', 1], [' ', 1]], [[' ', 1], ['o', 1]], 'o then Space');
    });

    test('a held turning control repeats, and stops with the release', async () => {
      const start = await picture();
      const first = await presses();
      const [x, y] = await centreOf(control('ArrowUp'));
      const held = Date.now();
      await down(x, y);
      // Past the delay, and several repeats in.
      await page.waitForFunction((n) => benzeneViewer.presses >= n, {timeout: patience}, first + 4);
      assert.ok(Date.now() - held >= repeatDelay, 'the first repeat came before 500 ms');
      await up();
      const released = await presses();
      // Fifteen repeats' time after the release: no press comes.
      await new Promise((r) => setTimeout(r, 15 * repeatInterval));
      await settle();
      const count = (await presses()) - first;
      assert.equal(count, released - first, 'a press after the release');
      // The picture is that of exactly so many presses: as many Down presses undo it.
      await pressKeys('ArrowDown', count);
      assertIdentical(await picture(), start, count + ' presses of Up, then as many of Down');
    });

    // A held control stops however the pointer lets go of it, not on pointerup alone: a phone
    // cancels a touch that it takes for a gesture of its own, a capture can be lost, and a
    // finger can slide off the control.
    // Each way: whether the driver can make it, then the press (null: the screen's own) and the
    // letting go. DevTools cancels the touches that it started in the same session.
    let client = null;
    const endings = [
      ['the touch cancelled', 'cancel a touch', engines.can.devtools && screen.touch,
       async (x, y) => {
         client = await page.createCDPSession();
         await client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
       },
       async () => {
         await client.send('Input.dispatchTouchEvent', {type: 'touchCancel', touchPoints: []});
         await client.detach();
       }],
      // A capture is taken, and a released one lost, at the pointer's next event: here a move
      // of a pixel, before and after the release. A finger's move that small is none (a touch
      // screen's slop), and one past the slop is a pan, which cancels the touch: the case above.
      ['the pointer capture lost', 'move a finger on a control without panning',
       !screen.touch, null, async (x, y) => {
        await moveTo(x + 1, y);
        await page.evaluate((selector) => {
          document.querySelector(selector).releasePointerCapture(window.heldPointer);
        }, control('ArrowUp'));
        await moveTo(x, y);
      }],
      ['the pointer off the control', '', true, null, async () => {
        const box = await (await page.$(control('ArrowUp'))).boundingBox();
        await moveTo(box.x + box.width / 2, box.y + box.height + minimumTarget);
      }],
    ];
    test('a held turning control stops when the pointer lets go in other ways', async (t) => {
      for (const [how, what, possible, press, letGo] of endings) {
        await t.test(how, async (t) => {
          if (!possible) return engines.cannot(t, what);
          await openPage();
          const start = await picture();
          await page.evaluate(() => document.addEventListener('pointerdown', (e) => {
            window.heldPointer = e.pointerId;
          }, true));
          const first = await presses();
          const [x, y] = await centreOf(control('ArrowUp'));
          await (press || down)(x, y);
          let stopped, count;
          try {
            await page.waitForFunction((n) => benzeneViewer.presses >= n, {timeout: patience},
                                       first + 4);
            await letGo(x, y);
            // Once the page has had the time to hear it (thirty animation frames), and fifteen
            // repeats' time after that: no press comes.
            await settle();
            stopped = await presses();
            await new Promise((r) => setTimeout(r, 15 * repeatInterval));
            await settle();
            count = (await presses()) - first;
          } finally {
            if (!press) await up();
          }
          assert.equal(count, stopped - first, 'a press after ' + how);
          await pressKeys('ArrowDown', count);
          assertIdentical(await picture(), start, count + ' presses of Up, then as many of Down');
        });
      }
    });

    test('a held switch acts once', async () => {
      const start = await picture();
      const first = await presses();
      const before = await frames();
      const [x, y] = await centreOf(control(' '));
      await down(x, y);
      await page.waitForFunction((n) => benzeneViewer.frames > n, {timeout: patience}, before);
      // Held for as long as it takes an arrow to repeat ten times.
      await new Promise((r) => setTimeout(r, repeatDelay + 10 * repeatInterval));
      await up();
      await settle();
      assert.equal((await presses()) - first, 1, 'presses of a held Espace');
      assert.equal((await frames()) - before, 1, 'frames of a held Espace');
      await pressKeys(' ', 1);
      assertIdentical(await picture(), start, 'Espace held, then Space');
    });

    test('a drag turns the model a degree for every two pixels, and does not scroll',
         async () => {
      const start = await picture();
      const [x, y] = await centreOf('#canvas');
      const scrolled = await page.evaluate(() => window.scrollY);
      // 60 pixels to the right in moves of 7 and 4 (3.5 and 2 degrees: the halves carry over),
      // then 40 down in moves of 5: 30 presses of Left, then 20 of Up.
      const moves = [7, 7, 7, 7, 7, 7, 7, 7, 4];
      let at = x;
      const first = await presses();
      const before = await frames();
      await down(x, y);
      for (const m of moves) await moveTo((at += m), y);
      let down_ = y;
      for (let i = 0; i < 8; ++i) await moveTo(at, (down_ += 5));
      await up();
      await afterPresses(before + 1, first + 50);
      assert.equal((await presses()) - first, 50, 'presses for 60 pixels across and 40 down');
      assert.equal(await page.evaluate(() => window.scrollY), scrolled, 'the drag scrolled');
      await expectKeysMake(await picture(), start, [['ArrowDown', 20], ['ArrowRight', 30]],
                           [['ArrowLeft', 30], ['ArrowUp', 20]], 'the drag');
    });

    // The looks against the Linux program's in a window of the buffer's size, the overlay aside;
    // then the overlay on its own, in CSS pixels. The wireframe's edges are a CSS pixel wide too:
    // its Linux picture is Mesa's with glLineWidth of the ratio (linux_pictures.cpp).
    test('the looks are the desktop\'s at ' + size + ' pixels, the overlay in CSS pixels',
         async (t) => {
      const looks = [['start', null], ['coloured-lights', 'Enter'], ['alternating-bonds', 'o'],
                     ['wireframe', ' ']];
      for (const [name, key] of looks) {
        await t.test(name, async () => {
          if (key) await pressKeys(key, 1);
          const seen = await picture();
          if (key) await pressKeys(key, 1);
          const linux = linuxPicture(name + '-' + size);
          // The overlay's pixels in either picture, and two pixels around them, where the wider
          // lines and the blocks of the page's overlay stand over the model.
          const overlay = new Set();
          for (const p of [seen, linux]) {
            for (let y = 0; y < size; ++y) {
              for (let x = 0; x < size; ++x) {
                if (!isOverlayColour(pixel(p, x, y))) continue;
                for (let v = -2; v <= 2; ++v) for (let u = -2; u <= 2; ++u) overlay.add((x + u) + ',' + (y + v));
              }
            }
          }
          assertSamePicture(seen, linux, name + ' at ' + size,
                            {lines: name === 'wireframe', skip: (x, y) => overlay.has(x + ',' + y)});
          checkOverlay(seen, name);
        });
      }
    });

    // The labels: each pixel of the 1x label a block of `scale` by `scale` device pixels, where
    // the label stands in a canvas of `css` CSS pixels. The axis segments: spans of `scale` whole
    // pixels (segmentSpans).
    function checkOverlay(seen, name, css = cssSize) {
      const labels1x = linuxPicture('start');
      const size = css * scale;
      assert.deepEqual([seen.width, seen.height], [size, size], name + ': the picture\'s size');
      for (const axis of axes) {
        // The label's bits are the 1x picture's, moved to where the label stands at this size.
        const box = labelBox(axis, css), home = labelBox(axis, cssSize);
        // Where the segment passes the label's box, its wider line covers blocks in part: those
        // pixels say nothing of the label.
        const from = project([0, 0, 0], size), to = project(axis.tip, size);
        const nearSegment = (x, y) => distanceToSegment([x, size - y], from, to) < scale + 1;
        // Nor do the 1x picture's pixels that its own one-pixel segment may have drawn.
        const home0 = project([0, 0, 0], cssSize), homeTip = project(axis.tip, cssSize);
        const nearHomeSegment = (x, y) =>
          distanceToSegment([x + 0.5, cssSize - y - 0.5], home0, homeTip) < 1.5;
        for (let y = box.top; y < box.bottom; ++y) {
          for (let x = box.left; x < box.right; ++x) {
            const [hx, hy] = [x - box.left + home.left, y - box.top + home.top];
            if (css !== cssSize && nearHomeSegment(hx, hy)) continue;
            const isLabel = sameColour(pixel(labels1x, hx, hy), axis.colour);
            for (let v = 0; v < scale; ++v) {
              for (let u = 0; u < scale; ++u) {
                const X = x * scale + u, Y = y * scale + v;
                if (nearSegment(X + 0.5, Y + 0.5)) continue;
                assert.equal(sameColour(pixel(seen, X, Y), axis.colour), isLabel,
                             name + ': the ' + axis.name + ' label at ' + [X, Y] + ', the block of ' +
                             [x, y] + ' at 1x; the page\'s picture: ' + shared.keepPicture(seen, name));
              }
            }
          }
        }
        // The segment: exactly the whole-pixel spans computed from its ends, away from the label
        // and from the origin, where the three segments cross.
        const inLabel = (X, Y) => X >= box.left * scale && X < box.right * scale &&
                                  Y >= box.top * scale && Y < box.bottom * scale;
        const {sure, either} = segmentSpans(from, to, scale);
        const crossing = (X, Y) => Math.hypot(X + 0.5 - from[0], Y + 0.5 - from[1]) < 3 * scale;
        const say = (X, Y) => name + ': the ' + axis.name + ' axis at ' + [X, size - 1 - Y] +
                              ' (from the top); the page\'s picture: ' + shared.keepPicture(seen, name);
        for (const key of sure) {
          const [X, Y] = key.split(',').map(Number);
          if (crossing(X, Y) || inLabel(X, size - 1 - Y)) continue;
          assert.ok(sameColour(pixel(seen, X, size - 1 - Y), axis.colour), 'missing: ' + say(X, Y));
        }
        for (let row = 0; row < size; ++row) {
          for (let X = 0; X < size; ++X) {
            const Y = size - 1 - row;
            if (!sameColour(pixel(seen, X, row), axis.colour) || crossing(X, Y) || inLabel(X, row)) {
              continue;
            }
            assert.ok(sure.has(X + ',' + Y) || either.has(X + ',' + Y), 'outside its spans: ' + say(X, Y));
          }
        }
      }
    }

    test('full screen: the canvas and the controls, a buffer of its size, and the way back',
         async () => {
      const fullScreen = await page.$('#fullscreen');
      assert.ok(!(await fullScreen.evaluate((b) => b.hidden)), 'Plein ecran is shown');
      const start = await picture();
      let before = await frames();
      await tap('#fullscreen');
      await page.waitForFunction(() => document.fullscreenElement !== null, {timeout: patience});
      await page.waitForFunction(() => document.getElementById('canvas').clientWidth !== 300,
                                 {timeout: patience});
      // How many frames entering full screen draws depends on the window manager (a resize or
      // several): at least one, and the last at the buffer's size.
      await page.waitForFunction((n) => benzeneViewer.frames > n, {timeout: patience}, before);
      await settle();
      const inFull = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return {width: c.width, css: c.getBoundingClientRect().width, inside:
                document.fullscreenElement.contains(c) &&
                document.fullscreenElement.contains(document.getElementById('keys')),
                leave: document.getElementById('fullscreen').textContent};
      });
      assert.ok(inFull.inside, 'the canvas and the controls are in full screen');
      assert.ok(inFull.css > cssSize, 'the canvas grows in full screen: ' + inFull.css);
      assert.equal(inFull.width, Math.round(inFull.css * scale), 'the buffer in full screen');
      assert.equal(inFull.leave, 'Quitter le plein ecran');
      // The picture in full screen is a frame of that size: the camera puts the axes and the
      // labels where they stand in a window of the buffer's size in CSS pixels (WebKit lays out
      // in 64ths of a pixel, so the CSS size itself may be a 64th short).
      checkOverlay(await picture(), 'full screen', inFull.width / scale);
      // Esc, where a browser passes it on in full screen, leaves the viewer running.
      await page.keyboard.press('Escape');
      await settle();
      assert.equal(await page.evaluate(() => benzeneViewer.exitStatus), null, 'Esc ended the viewer');
      if (await page.evaluate(() => document.fullscreenElement !== null)) {
        before = await frames();
        await tap('#fullscreen');
        await page.waitForFunction(() => document.fullscreenElement === null, {timeout: patience});
        await page.waitForFunction(() => document.getElementById('canvas').width === 300 * devicePixelRatio,
                                   {timeout: patience});
        await expectFrames(page, before, 1, 'back from full screen');
      }
      assert.equal(await page.$eval('#canvas', (c) => c.width), size);
      assertIdentical(await picture(), start, 'back from full screen');
    });

    test('a lost WebGL context: keys still act, and the restore draws their result', async () => {
      await pressKeys('o', 1);
      const alternating = await picture();
      await pressKeys('o', 1);
      await shared.loseContext(page);
      const before = await frames();
      await page.keyboard.press('o');
      await settle();
      assert.equal(await frames(), before, 'a frame while the context is lost');
      await shared.restoreContext(page);
      await expectFrames(page, before, 1, 'the restore');
      // A restore that used what the lost context held (its meshes' buffers) is an error.
      assert.equal(await page.evaluate(() =>
        document.getElementById('canvas').getContext('webgl2').getError()), 0,
                   'a WebGL error after the restore');
      assertIdentical(await picture(), alternating, 'the restored context, after o while lost');
      await pressKeys('o', 1);
    });

    // Headless Chromium raises no event for a new ratio alone (Emulation.setDeviceMetricsOverride
    // with another deviceScaleFactor changes devicePixelRatio, and neither ResizeObserver nor the
    // resolution media query hears of it); it raises the media query's change when the emulated
    // screen's kind, mobile or not, changes with it. So the ratio changes that way, and back: the
    // page hears it as it hears a page zoomed or moved to another screen.
    test('a change of ratio: the buffer follows, and one frame is drawn', async (t) => {
      if (!engines.can.devtools) return engines.cannot(t, 'change the screen\'s ratio in a page');
      const client = await page.createCDPSession();
      const {width, height, isMobile} = screen.viewport;
      for (const [ratio, mobile] of [[scale === 2 ? 3 : 2, !isMobile], [scale, isMobile]]) {
        const before = await frames();
        await client.send('Emulation.setDeviceMetricsOverride',
                          {width, height, deviceScaleFactor: ratio, mobile});
        await page.waitForFunction((w) => document.getElementById('canvas').width === w,
                                   {timeout: patience}, cssSize * ratio);
        await expectFrames(page, before, 1, 'the ratio ' + ratio);
      }
      await client.detach();
    });

    test('no violation that axe-core finds', async () => {
      const axe = fs.readFileSync(path.join(path.dirname(require.resolve('axe-core')), 'axe.min.js'), 'utf8');
      await page.evaluate(axe);
      const violations = await page.evaluate(async () =>
        (await axe.run(document)).violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target).join(' ')));
      assert.deepEqual(violations, []);
    });

    // With a teaching mode on: its panel would show the last frame's list or story for a
    // viewer that is gone.
    test('Echap ends the viewer: the controls disabled, and Relancer starts it again',
         async () => {
      await page.evaluate(() => document.getElementById('steps').click());
      await page.waitForFunction(() => benzeneViewer.step, {timeout: patience});
      await tap(control('Escape'));
      await page.waitForFunction(() => benzeneViewer.exitStatus !== null, {timeout: patience});
      assert.equal(await page.evaluate(() => benzeneViewer.exitStatus), 0);
      const teaching = ['explain', 'steps'];
      const after = await page.evaluate((ids) => ({
        disabled: [...document.querySelectorAll('#keys button')].every((b) => b.disabled),
        teaching: ids.map((id) => {
          const b = document.getElementById(id);
          return b.disabled && b.getAttribute('aria-pressed') === 'false' &&
                 document.getElementById(b.getAttribute('aria-describedby')).textContent;
        }),
        panels: !document.getElementById('steps-panel').hidden ||
                !document.getElementById('explanation').hidden,
        relaunch: !document.getElementById('relaunch').hidden}), teaching);
      const ended = 'Le visualiseur est termine. Le bouton Relancer, ou recharger la page, le redemarre.';
      assert.deepEqual(after, {disabled: true, teaching: [ended, ended], panels: false, relaunch: true});
      const before = await frames();
      await tap(control('ArrowUp'));
      await settle();
      assert.equal(await frames(), before, 'a frame after the end');
      // The page before Relancer carries a mark; the one that it loads does not.
      await page.evaluate(() => { window.beforeRelaunch = true; });
      await tap('#relaunch');
      await page.waitForFunction(() => !window.beforeRelaunch && window.benzeneViewer &&
                                       benzeneViewer.frames === 1, {timeout: patience});
      assert.equal(await page.$eval(control('ArrowUp'), (b) => b.disabled), false);
      assert.deepEqual(await page.evaluate((ids) => ids.map((id) => document.getElementById(id).disabled),
                                           teaching), [false, false], 'the teaching modes after Relancer');
    });

    test('no error on the console', (t) => {
      if (!engines.can.console) return engines.cannot(t, 'hear the page\'s console');
      assert.deepEqual(consoleErrors, []);
    });
  });
}

// A wide segment's pixels as the page draws them above 1x, from its ends in window coordinates
// (x from the left, y from the bottom): along the major axis, the columns whose centres lie in
// [start, end); across it, the `width` pixels whose centres lie within [c - width / 2,
// c + width / 2) of the segment's crossing c of the column's centre line. The page works in
// single precision from the program's matrices, this in double from the camera: their window
// positions differ by some 1e-4 pixels at 900 (a float's unit in the last place there is 6e-5,
// and the matrix products add a few), so where a column's centre or a span's edge lies within
// `tie` of a pixel boundary, either choice is the page's (`either`); the rest are `sure`.
const tie = 2e-3;
function segmentSpans(from, to, width) {
  const m = Math.abs(to[0] - from[0]) >= Math.abs(to[1] - from[1]) ? 0 : 1, n = 1 - m;
  const [a, b] = from[m] <= to[m] ? [from, to] : [to, from];
  const sure = new Set(), either = new Set();
  const at = (major, minor) => (m === 0 ? major + ',' + minor : minor + ',' + major);
  for (let k = Math.floor(a[m]) - 1; k <= Math.ceil(b[m]); ++k) {
    const c = k + 0.5;
    const endTie = Math.abs(c - a[m]) < tie || Math.abs(c - b[m]) < tie;
    if (!endTie && (c < a[m] || c >= b[m])) continue;
    const start = a[n] + ((c - a[m]) / (b[m] - a[m])) * (b[n] - a[n]) - width / 2 - 0.5;
    const starts = Math.abs(start - Math.round(start)) < tie ? [Math.round(start), Math.round(start) + 1]
                                                             : [Math.ceil(start)];
    const low = Math.min(...starts), high = Math.max(...starts);
    for (let j = low; j < high + width; ++j) {
      (!endTie && j >= high && j < low + width ? sure : either).add(at(k, j));
    }
  }
  return {sure, either};
}

function distanceToSegment(p, a, b) {
  const d = [b[0] - a[0], b[1] - a[1]];
  const t = Math.max(0, Math.min(1, ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1]) /
                                        (d[0] * d[0] + d[1] * d[1])));
  return Math.hypot(p[0] - a[0] - t * d[0], p[1] - a[1] - t * d[1]);
}
