// WebKitGTK, Safari's engine, through Debian's WebKitWebDriver. The driver speaks classic
// WebDriver only, so selenium-webdriver drives it; its pages answer the few calls of puppeteer's
// that the tests make. The driver shows no console: the page's own probe (window.velmora.noise)
// tells what the page logged. It needs a display (tests/web/with-desktop.sh gives it one).
import { Builder, By, Key } from 'selenium-webdriver';
import { DriverService } from 'selenium-webdriver/remote/index.js';
import { findFreePort } from 'selenium-webdriver/net/portprober.js';
import { setTimeout as sleep } from 'node:timers/promises';

const MiniBrowser = process.env.VELMORA_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const Keys = { ' ': Key.SPACE, Escape: Key.ESCAPE };

// The noise the page now shown has recorded, and none from a page without the probe.
const pageNoise = (driver) => driver.executeScript('return window.velmora ? window.velmora.noise.slice() : [];');

// One browser with one window: open() shows each page in it, in turn.
export async function launchWebKit(noise) {
  const port = await findFreePort('127.0.0.1');
  const service = new DriverService(process.env.VELMORA_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver', {
    port, args: [`--port=${port}`], loopback: true,
    // Under Xvfb WebKit composites in software and reaches 17-20 animation frames a second;
    // without compositing it keeps 55-60, as on a real display. (It can hang a WebDriver
    // screenshot, and these tests take none: they read the canvas.)
    env: { ...process.env, WEBKIT_DISABLE_COMPOSITING_MODE: '1', NO_AT_BRIDGE: '1' },
  });
  const driver = await new Builder().usingServer(await service.start(60_000)).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: MiniBrowser, args: ['--automation'] },
  }).build();
  // Stepping a whole run takes more than the driver's default half minute on a busy machine.
  await driver.manage().setTimeouts({ script: 240_000, pageLoad: 60_000 });

  let shown = false;
  const collect = async () => {
    if (shown) noise.push(...await pageNoise(driver));
  };
  const evaluate = (fn, ...args) => driver.executeScript(`return (${fn}).apply(null, arguments);`, ...args);
  const page = {
    evaluate,
    $eval: (selector, fn) => driver.executeScript(`return (${fn})(document.querySelector(arguments[0]));`, selector),
    $: async (selector) => {
      const element = await driver.findElement(By.css(selector));
      return { uploadFile: (path) => element.sendKeys(path) };
    },
    keyboard: { press: (key) => driver.actions().sendKeys(Keys[key] ?? key).perform() },
    type: async (selector, text) => (await driver.findElement(By.css(selector))).sendKeys(text),
    async waitForFunction(fn, { timeout = 30_000 } = {}) {
      for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(100)) {
        if (await evaluate(fn)) return;
      }
      throw new Error(`timed out waiting for ${fn}`);
    },
  };
  return {
    async newPage(url) {
      await collect();
      await driver.get(url);
      shown = true;
      return page;
    },
    async close() {
      try {
        await collect();
      } finally {
        await driver.quit();
        await service.kill();
      }
    },
  };
}
