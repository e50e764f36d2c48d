// The three browser engines that the page's users run it in, each started and driven as the
// tests drive a page: Chromium (Chrome, Edge, Chromebooks) on SwiftShader and Firefox on Mesa's
// llvmpipe through puppeteer-core, the first over DevTools and the second over WebDriver BiDi;
// WebKitGTK (Safari's engine) through its WebDriver, WebKitWebDriver, and selenium-webdriver,
// behind a page of the same shape as puppeteer's, for the part of it that the tests use.
//
// BENZENE_WEB_ENGINE chooses the engine: chromium (the default), firefox or webkit.
'use strict';

const fs = require('node:fs');
const {execFileSync} = require('node:child_process');

const name = process.env.BENZENE_WEB_ENGINE || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(name)) {
  throw new Error('BENZENE_WEB_ENGINE is ' + name + ': chromium, firefox or webkit');
}

// What each engine's driver can do. What one cannot, the tests that need it say and skip.
const can = {
  // Chromium's own DevTools protocol: emulated screens, touch cancelled, the ratio changed.
  devtools: name === 'chromium',
  // A script run in the page before the page's own (older browsers made from this one).
  beforePage: name !== 'webkit',
  // The page's requests, its own from file:// included, and its console, heard from outside.
  requests: name === 'chromium',
  console: name !== 'webkit',
  // Another ratio emulated in a page (DevTools' device mode, BiDi's viewport).
  emulatedRatio: name !== 'webkit',
  // A page without the focus (behind another tab; Firefox's first tab): WebKitWebDriver drives
  // one window, which has it.
  pageBehind: name !== 'webkit',
  // A held key's repeats: WebKitWebDriver sends one keydown for a key held down.
  keyRepeat: name !== 'webkit',
  // A context lost in the task that made it, then restored, shown: Firefox shows nothing of it,
  // whatever is drawn (a canvas of its own that only clears to red after such a restore stays
  // blank).
  showEarlyRestore: name !== 'firefox',
  // A window as narrow as a phone held upright: MiniBrowser's toolbar keeps its window wider
  // (568 CSS pixels were given it, 360 never).
  narrowWindow: name !== 'webkit',
};

// A generous bound for anything the page does; none comes near it, however busy the machine.
const patience = 60000;

// Started as root only in CI's containers: there Chromium's sandbox cannot start, and it is
// turned off; a user's run keeps it.
const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;

// Headless Chromium on SwiftShader, on a machine with no GPU and no network, with none of the
// browser's own requests to the outside. `scale` is the screen's device pixel ratio, a real one:
// emulating it alone leaves ResizeObserver's device-pixel box at the CSS size.
function launchChromium(scale) {
  const puppeteer = require('puppeteer-core');
  return puppeteer.launch({
    executablePath: process.env.BENZENE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [...(asRoot ? ['--no-sandbox'] : []), '--use-angle=swiftshader',
           '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-default-apps', '--disable-extensions', '--force-device-scale-factor=' + scale],
    protocolTimeout: patience,
  });
}

// Headless Firefox, its WebGL 2 on Mesa through EGL, which needs no X server. A ratio above 1 is
// the screen's own (layout.css.devPixelsPerPx), as on a laptop's high-density screen.
async function launchFirefox(scale) {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.BENZENE_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    // Headless, its screen is 1366 by 768 unless told: the laptop's, 1440 by 900 CSS pixels at
    // the ratio, so that full screen is the laptop's screen.
    env: {...process.env, MOZ_WEBGL_FORCE_EGL: '1', MOZ_HEADLESS_WIDTH: String(1440 * scale),
          MOZ_HEADLESS_HEIGHT: String(900 * scale)},
    extraPrefsFirefox: {
      'webgl.force-enabled': true,
      'layout.css.devPixelsPerPx': String(scale),
      // Touch events, as on a touch screen, for the driver's touch actions.
      'dom.w3c_touch_events.enabled': 1,
      'app.update.enabled': false,
      'browser.shell.checkDefaultBrowser': false,
    },
    protocolTimeout: patience,
  });
  // The first tab never has the focus, and a page without it is refused full screen: each
  // page the tests open is a new one.
  return browser;
}

// ---- WebKitGTK ------------------------------------------------------------------------------

const webkitDriver = process.env.BENZENE_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const miniBrowser = process.env.BENZENE_MINIBROWSER ||
    ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
     '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser'].find((f) => fs.existsSync(f)) ||
    'MiniBrowser';

// WebDriver's key values (the W3C's private-use code points) for puppeteer's key names.
const webdriverKeys = {
  ArrowUp: '\uE013', ArrowDown: '\uE015', ArrowLeft: '\uE012', ArrowRight: '\uE014',
  PageUp: '\uE00E', PageDown: '\uE00F', Enter: '\uE007', Escape: '\uE00C', Tab: '\uE004',
  Home: '\uE011', End: '\uE010', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', F1: '\uE031',
  Space: ' ',
};
function webdriverKey(key) {
  if (key in webdriverKeys) return webdriverKeys[key];
  const letter = /^Key([A-Z])$/.exec(key);
  if (letter) return letter[1].toLowerCase();
  const digit = /^Digit(\d)$/.exec(key);
  if (digit) return digit[1];
  if (key.length === 1) return key;
  throw new Error('no WebDriver key for ' + key);
}

// A function and its arguments as a script for WebDriver's Execute Script, which awaits a
// promise that the script returns; a script given as text is run as it stands (the page's
// policy allows no eval).
function script(fn) {
  return typeof fn === 'function' ? 'return (' + fn + ').apply(null, arguments);' : fn;
}

// One WebKitGTK window (MiniBrowser) under its WebDriver, shaped as puppeteer's Page.
function webkitPage(driver, scale) {
  const {Origin} = require('selenium-webdriver/lib/input');
  const run = (fn, ...args) => driver.executeScript(script(fn), ...args);
  const actions = () => driver.actions();
  const page = {
    engine: 'webkit',
    on() {},  // no events from the page reach WebKitWebDriver's client
    goto: (url) => driver.get(url),
    title: () => driver.getTitle(),
    evaluate: run,
    async waitForFunction(fn, {timeout = patience} = {}, ...args) {
      await driver.wait(async () => Boolean(await run(fn, ...args)), timeout,
                        'waited ' + timeout + ' ms for ' + fn);
    },
    $eval: (selector, fn, ...args) => run(
        new Function('selector', 'args', 'return (' + fn + ')(document.querySelector(selector), ...args);'),
        selector, args),
    async $(selector) {
      return {
        evaluate: (fn, ...args) => page.$eval(selector, fn, ...args),
        boundingBox: () => run((s) => {
          const r = document.querySelector(s).getBoundingClientRect();
          return {x: r.left, y: r.top, width: r.width, height: r.height};
        }, selector),
      };
    },
    focus: (selector) => run((s) => document.querySelector(s).focus(), selector),
    // The window's outer size that gives the viewport asked for: MiniBrowser's own frame is
    // measured once the window is made.
    async setViewport({width, height}) {
      await driver.manage().window().setRect({width, height});
      const inner = await run(() => [innerWidth, innerHeight]);
      await driver.manage().window().setRect({width: 2 * width - inner[0], height: 2 * height - inner[1]});
      await driver.wait(async () => {
        const [w, h] = await run(() => [innerWidth, innerHeight]);
        return w === width && h === height;
      }, patience, 'the viewport did not become ' + width + ' by ' + height);
    },
    keyboard: {
      down: (key) => actions().keyDown(webdriverKey(key)).perform(),
      up: (key) => actions().keyUp(webdriverKey(key)).perform(),
      press: (key) => actions().keyDown(webdriverKey(key)).keyUp(webdriverKey(key)).perform(),
    },
    mouse: {
      at: [0, 0],
      move(x, y) {
        page.mouse.at = [Math.round(x), Math.round(y)];
        return actions().move({x: page.mouse.at[0], y: page.mouse.at[1], origin: Origin.VIEWPORT}).perform();
      },
      down: () => actions().press().perform(),
      up: () => actions().release().perform(),
      async click(x, y) {
        await page.mouse.move(x, y);
        await actions().press().release().perform();
      },
    },
    // WebKitWebDriver's screenshot of an element with WebGL in it misses part of the canvas's
    // layer; its screenshot of the viewport is whole. So the viewport is taken, and the clip,
    // given in the document's CSS pixels as puppeteer takes it, cut out of it in device pixels.
    async screenshot({clip}) {
      const scroll = await run(() => [scrollX, scrollY]);
      const png = Buffer.from(await driver.takeScreenshot(), 'base64');
      const crop = [clip.width * scale, clip.height * scale, (clip.x - scroll[0]) * scale,
                    (clip.y - scroll[1]) * scale].map(Math.round);
      return execFileSync('/usr/bin/convert', ['png:-', '-crop',
                          crop[0] + 'x' + crop[1] + '+' + crop[2] + '+' + crop[3], '+repage', 'png:-'],
                          {input: png, maxBuffer: 1 << 26});
    },
  };
  return page;
}

// An X server of its own for WebKitGTK, with a laptop's screen (1440 by 900 CSS pixels at the
// ratio), so that full screen is a laptop's whatever screen the tests' own X server has. Resolves
// to its display and a way to stop it.
function screenOfItsOwn(scale) {
  const {spawn} = require('node:child_process');
  return new Promise((resolve, reject) => {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0',
                                  1440 * scale + 'x' + 900 * scale + 'x24', '-nolisten', 'tcp'],
                         {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    let said = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error('Xvfb ended with ' + code + ' before it started')));
    server.stdio[3].on('data', (data) => {
      said += data;
      if (!said.includes('\n')) return;
      server.removeAllListeners('exit');
      resolve({display: ':' + said.trim(), stop: () => server.kill()});
    });
  });
}

// WebKitGTK's MiniBrowser under WebKitWebDriver, on an X server of its own; a ratio above 1 is
// GTK's scale (GDK_SCALE), as on a high-density screen. A WebDriver session drives one window, so
// each page is a driver and a window of its own.
async function launchWebkit(scale) {
  const {Builder} = require('selenium-webdriver');
  const {DriverService} = require('selenium-webdriver/remote');
  const screen = await screenOfItsOwn(scale);
  const open = new Set();
  const browser = {
    async newPage() {
      const service = new DriverService.Builder(webkitDriver)
          .setHostname('127.0.0.1').addArguments('--host=127.0.0.1')
          .setEnvironment({...process.env, DISPLAY: screen.display, GDK_SCALE: String(scale)})
          .build();
      const url = await service.start(patience);
      let driver;
      try {
        driver = await new Builder().usingServer(url).withCapabilities({
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': {binary: miniBrowser, args: ['--automation']},
        }).build();
        await driver.manage().setTimeouts({script: patience, pageLoad: patience});
      } catch (error) {
        await service.kill();
        throw error;
      }
      const page = webkitPage(driver, scale);
      const close = async () => {
        open.delete(page);
        try {
          await driver.quit();
        } finally {
          await service.kill();
        }
      };
      page.close = close;
      open.add(page);
      return page;
    },
    async close() {
      try {
        for (const page of [...open]) await page.close();
      } finally {
        screen.stop();
      }
    },
  };
  return browser;
}

function launch(scale = 1) {
  if (name === 'firefox') return launchFirefox(scale);
  if (name === 'webkit') return launchWebkit(scale);
  return launchChromium(scale);
}

// A test's name, with the engine it runs in, so that a failure says where.
const named = (what) => '[' + name + '] ' + what;

// A check that this engine's driver cannot make: said in the output, and counted as skipped.
function cannot(t, what) {
  t.diagnostic(name + ' cannot: ' + what);
  t.skip(name + ' cannot: ' + what);
}

module.exports = {name, can, patience, launch, named, cannot};
