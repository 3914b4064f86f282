// The native capture: the reference the page is compared with.
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { promisify } from 'node:util';

// Runs velmora-capture with args in the working directory cwd; what its closing report says.
export async function capture(args, cwd = undefined) {
  const { stderr } = await promisify(execFile)(process.env.VELMORA_CAPTURE, args, { cwd });
  const frames = Number(/velmora-capture: (\d+) frames/.exec(stderr)?.[1]);
  return { frames, closed: /the intro closed on the last frame/.test(stderr) };
}

// The options of the capture that made the golden frames (one per line, '#' comments).
export async function goldenArgs() {
  const text = await readFile(`${process.env.VELMORA_GOLDEN}/capture.args`, 'utf8');
  return text.split('\n').map((line) => line.replace(/#.*/, '').trim()).filter(Boolean)
    .flatMap((line) => line.split(/\s+/));
}

export function option(args, name) {
  const at = args.indexOf(name);
  return at < 0 ? undefined : args[at + 1];
}

// The samples of a 16-bit PCM WAV file.
export async function wavSamples(path) {
  const bytes = await readFile(path);
  for (let at = 12; at + 8 <= bytes.length; at += 8 + bytes.readUInt32LE(at + 4)) {
    if (bytes.toString('latin1', at, at + 4) === 'data') {
      const data = bytes.subarray(at + 8, at + 8 + bytes.readUInt32LE(at + 4));
      return new Int16Array(data.buffer.slice(data.byteOffset, data.byteOffset + data.length));
    }
  }
  throw new Error(`${path} has no data chunk`);
}
