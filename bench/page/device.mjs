// The page on a slow device, in Chromium, each figure against its goal:
// - ready: from navigation to the Play button, at 4x CPU on a 1.6 Mbps / 150 ms network, the site
//   served by make serve-web's server (goal 3.0 s);
// - the music start's frame gap: the longest time between two tick ends around tick 100 of a live
//   run at 4x CPU (goal 50 ms);
// - CPU: every Chromium process and thread while the intro runs live, against a minimal page that
//   puts one 320x240 frame per animation frame, in the same browser and run (goal 1.2x); and, to
//   tell what any page with sound pays, against the same page with a silent audio output running
//   as the intro's does (a 'playback' context and an AudioWorklet).
// Each is taken over a few fresh browsers (the cache empty, the code not yet compiled, as a
// viewer's first visit); the median is the figure, the spread beside it.
//   VELMORA_SITE=build-web/site node bench/page/device.mjs
import { createServer } from 'node:http';
import { setTimeout as sleep } from 'node:timers/promises';
import { openBrowser } from '../../tests/web/support/browser.mjs';
import { serveWeb } from '../../tests/web/support/serve-web.mjs';
import { worstGap } from '../../tests/web/support/ticks.mjs';
import { treeCpuNanos } from './cpu.mjs';

const Runs = 3;
const CpuSlowdown = 4;
const SlowNetwork = { download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 };
const CpuSeconds = 8;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values) => `${Math.min(...values).toFixed(0)}-${Math.max(...values).toFixed(0)}`;

// Records when the page's state turns to ready, on the page's own clock (0 at navigation).
const noteReady = () => {
  new MutationObserver(() => {
    if (document.body?.dataset.state === 'ready' && window.readyAt === undefined) window.readyAt = performance.now();
  }).observe(document, { attributes: true, attributeFilter: ['data-state'], subtree: true });
};

async function readyMillis(origin) {
  const browser = await openBrowser({ origin });
  try {
    const page = await browser.open('', async (fresh) => {
      await fresh.emulateCPUThrottling(CpuSlowdown);
      await fresh.emulateNetworkConditions(SlowNetwork);
      await fresh.evaluateOnNewDocument(noteReady);
    });
    await page.waitForFunction(() => window.readyAt !== undefined, { timeout: 60_000 });
    return await page.evaluate(() => window.readyAt);
  } finally {
    await browser.close();
  }
}

async function musicStartGapMillis(origin) {
  const browser = await openBrowser({ origin });
  try {
    const page = await browser.open('?autostart=1', (fresh) => fresh.emulateCPUThrottling(CpuSlowdown));
    await page.waitForFunction((tick) => window.velmora.module._velmora_tick_count() > tick, { timeout: 120_000 }, 115);
    const [, gap] = await page.evaluate(worstGap, [99, 103]);
    const [, ordinary] = await page.evaluate(worstGap, [20, 95]);
    return { gap, ordinary };
  } finally {
    await browser.close();
  }
}

// The browser's CPU time over CpuSeconds while page runs.
async function cpuMillis(browser) {
  const before = treeCpuNanos(browser.pid);
  await sleep(CpuSeconds * 1000);
  return (treeCpuNanos(browser.pid) - before) / 1e6;
}

// The floor: a 320x240 frame, changed and put on a canvas of the intro's size every animation frame.
const minimalPage = `<!doctype html><link rel="icon" href="data:,"><body style="margin:0;background:#000">
<canvas width="320" height="240" style="width:1280px;height:960px;image-rendering:pixelated"></canvas>
<script>
  const context = document.querySelector('canvas').getContext('2d');
  const image = new ImageData(320, 240);
  const pixels = new Uint32Array(image.data.buffer);
  let frame = 0;
  requestAnimationFrame(function draw() {
    pixels.fill(0xff000000 | (++frame & 0xffffff));
    context.putImageData(image, 0, 0);
    requestAnimationFrame(draw);
  });
</script>`;

// The minimal page with a sound output that runs and plays nothing.
const minimalPageWithSound = minimalPage.replace('</script>', `
  const worklet = 'registerProcessor("silence", class extends AudioWorkletProcessor { process() { return true; } });';
  const sound = new AudioContext({ sampleRate: 44100, latencyHint: 'playback' });
  sound.audioWorklet.addModule(URL.createObjectURL(new Blob([worklet], { type: 'text/javascript' }))).then(() => {
    new AudioWorkletNode(sound, 'silence', { numberOfInputs: 0, outputChannelCount: [2] }).connect(sound.destination);
  });
</script>`);

// The floors, served on this machine (a loopback origin is a secure context, which an AudioWorklet
// needs; about:blank is none).
function serveFloors() {
  const pages = { '/minimal': minimalPage, '/minimal-with-sound': minimalPageWithSound };
  const server = createServer((request, response) => {
    const page = pages[request.url];
    response.writeHead(page ? 200 : 404, { 'content-type': 'text/html' }).end(page ?? '');
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function cpuRatio(origin, floorsOrigin) {
  const browser = await openBrowser({ origin });
  try {
    const intro = await browser.open('?autostart=1');
    await intro.waitForFunction((tick) => window.velmora.module._velmora_tick_count() > tick, { timeout: 60_000 }, 400);
    const page = await cpuMillis(browser);
    const floorOf = async (path) => {
      await intro.goto(`${floorsOrigin}${path}`);
      await sleep(1000);
      return cpuMillis(browser);
    };
    const floor = await floorOf('/minimal');
    const soundFloor = await floorOf('/minimal-with-sound');
    return { page, floor, soundFloor, ratio: page / floor, soundRatio: page / soundFloor };
  } finally {
    await browser.close();
  }
}

const server = await serveWeb();
const floors = await serveFloors();
const floorsOrigin = `http://127.0.0.1:${floors.address().port}`;
try {
  const ready = [];
  const gaps = [];
  const cpu = [];
  for (let run = 0; run < Runs; ++run) {
    ready.push(await readyMillis(server.origin));
    gaps.push(await musicStartGapMillis(server.origin));
    cpu.push(await cpuRatio(server.origin, floorsOrigin));
  }
  const gap = gaps.map((run) => run.gap);
  const ratio = cpu.map((run) => run.ratio);
  console.log(`ready at ${CpuSlowdown}x CPU, 1.6 Mbps / 150 ms: ${median(ready).toFixed(0)} ms (${spread(ready)}; goal 3000)`);
  console.log(`music start gap at ${CpuSlowdown}x CPU: ${median(gap).toFixed(1)} ms (${spread(gap)}; ordinary ` +
    `${spread(gaps.map((run) => run.ordinary))}; goal 50)`);
  const soundRatio = cpu.map((run) => run.soundRatio);
  console.log(`page CPU ${median(cpu.map((run) => run.page)).toFixed(0)} ms, minimal page ` +
    `${median(cpu.map((run) => run.floor)).toFixed(0)} ms, with a silent sound output ` +
    `${median(cpu.map((run) => run.soundFloor)).toFixed(0)} ms in ${CpuSeconds} s`);
  console.log(`x_minimal_page: ${median(ratio).toFixed(2)} (${ratio.map((r) => r.toFixed(2)).join(', ')}; goal 1.2)`);
  console.log(`x_minimal_page_with_sound: ${median(soundRatio).toFixed(2)} ` +
    `(${soundRatio.map((r) => r.toFixed(2)).join(', ')})`);
} finally {
  server.stop();
  floors.close();
}
