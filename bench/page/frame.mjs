// The page's stepped frame (build and present: the frame step, the RGBA widening and
// putImageData) beside the native busiest frame step, in one run, both at the busiest frame
// (tick 400 on). The ratio is of CPU time, which a machine shared with other work disturbs far
// less than the wall clock: the native step's thread CPU time (the best of several runs) and
// the CPU time of every Chromium process and thread while the page steps (which counts the
// browser's own upkeep too, so it errs against the page).
//   VELMORA_SITE=build-web/site VELMORA_BENCH=build/bench/velmora-bench node bench/page/frame.mjs
import { execFileSync } from 'node:child_process';
import { openBrowser } from '../../tests/web/support/browser.mjs';
import { treeCpuNanos } from './cpu.mjs';

const Repetitions = 5;
const Steps = 3000;

function nativeBusiestFrameMicros() {
  const output = execFileSync(process.env.VELMORA_BENCH, [
    '--benchmark_filter=^BusiestFrameStep$', `--benchmark_repetitions=${Repetitions}`, '--benchmark_format=json',
  ], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const runs = JSON.parse(output).benchmarks.filter((run) => run.run_type === 'iteration');
  const micros = (run) => (run.cpu_time * { ns: 1, us: 1e3, ms: 1e6 }[run.time_unit]) / 1000;
  return Math.min(...runs.map(micros));
}

async function pageFrameMicros() {
  const browser = await openBrowser();
  try {
    const page = await browser.open();
    await page.evaluate(async () => {
      if (!(await window.velmora.start(60))) throw new Error('the intro did not start');
      for (let tick = 0; tick < 400; ++tick) window.velmora.module._velmora_step();
    });
    let best = Infinity;
    for (let repetition = 0; repetition < Repetitions; ++repetition) {
      const before = treeCpuNanos(browser.pid);
      await page.evaluate((steps) => {
        for (let step = 0; step < steps; ++step) window.velmora.module._velmora_step();
      }, Steps);
      best = Math.min(best, (treeCpuNanos(browser.pid) - before) / 1000 / Steps);
    }
    return best;
  } finally {
    await browser.close();
  }
}

const native = nativeBusiestFrameMicros();
const page = await pageFrameMicros();
console.log(`native busiest frame step: ${native.toFixed(1)} us CPU`);
console.log(`page stepped frame:        ${page.toFixed(1)} us CPU`);
console.log(`x_native: ${(page / native).toFixed(2)}`);
