// The page stepped tick by tick on a fake clock, as the capture steps the program, against the
// native capture's PNGs.
import assert from 'node:assert/strict';
import { mkdir, readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { capture, goldenArgs, option } from './capture.mjs';

// Steps the page's intro as the capture steps the program, with its keys, until it closes (or up
// to run.until); compares the frame of each reference tick in the wasm frame buffer and on the
// canvas. Returns whether it started, the close tick and the differing pixels per tick.
export function stepAndCompare(run) {
  return (async () => {
    const decode = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
      return canvas.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data;
    };
    const differing = (a, b) => {
      if (!a || a.length !== b.length) return -1;
      let count = 0;
      for (let i = 0; i < a.length; i += 4) {
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) ++count;
      }
      return count;
    };
    const reference = {};
    for (const [tick, base64] of Object.entries(run.reference)) reference[tick] = await decode(base64);

    const started = await window.velmora.start(run.rate);
    const m = window.velmora.module;
    // The canvas read through a fresh copy: reading the page's own canvas again and again makes
    // Chromium warn, and the page itself never reads it.
    const shown = () => {
      const copy = new OffscreenCanvas(320, 240).getContext('2d');
      copy.drawImage(document.querySelector('#screen'), 0, 0);
      return copy.getImageData(0, 0, 320, 240).data;
    };
    const frames = {};
    let closedOn = null;
    for (let tick = 0; tick < (run.until ?? 5000) && closedOn === null; ++tick) {
      if (run.space.includes(tick)) m._velmora_key(32);
      if (tick === run.escape) m._velmora_key(27);
      if (m._velmora_step() === 0) closedOn = tick;
      if (reference[tick]) {
        const pointer = m._velmora_frame();
        const wasm = pointer ? m.HEAPU8.subarray(pointer, pointer + 320 * 240 * 4) : null;
        frames[tick] = {
          wasm: differing(wasm, reference[tick]),
          canvas: differing(shown(), reference[tick]),
        };
      }
    }
    return { started, closedOn, frames };
  })();
}

// The native capture's PNGs in dir, base64 by tick.
export async function framesIn(dir) {
  const frames = {};
  for (const name of await readdir(dir)) {
    const tick = /^frame-(\d+)\.png$/.exec(name)?.[1];
    if (tick) frames[Number(tick)] = (await readFile(join(dir, name))).toString('base64');
  }
  return frames;
}

// The golden-frame capture made afresh into dir, and the run that steps the page the same way.
export async function goldenRun(dir) {
  const args = await goldenArgs();
  await mkdir(dir);
  const native = await capture([...args, '--png-dir', dir]);
  assert.ok(native.closed, 'the native capture closes');
  const run = {
    rate: Number(option(args, '--rate')),
    escape: Number(option(args, '--escape')),
    space: option(args, '--space').split(',').map(Number),
    reference: await framesIn(dir),
  };
  return { native, run };
}

// The page's stepped run showed every golden frame and closed on the capture's last tick.
export function assertGolden(result, { native, run }) {
  assert.ok(result.started, 'the intro started');
  const expected = Object.fromEntries(Object.keys(run.reference).map((tick) => [tick, { wasm: 0, canvas: 0 }]));
  assert.deepEqual(result.frames, expected, 'differing pixels per tick');
  assert.equal(result.closedOn, native.frames - 1, 'the tick the intro closes on');
}
