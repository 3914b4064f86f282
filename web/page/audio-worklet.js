// Plays the music blocks the page mixes: 16-bit stereo in, Web Audio's floats out. Whenever it
// holds less than LowFrames it asks for AskFrames more, so the page's thread has the time of
// LowFrames to answer between two frames before the queue runs dry, and is asked about twenty
// times a second (each message has a cost of its own, whatever its size).
'use strict';

const LowFrames = 6144; // about 140 ms at 44.1 kHz
// Mixing this much takes about a millisecond, and up to 20 ms on a device four times slower: a
// frame held up by it still follows the one before within 50 ms.
const AskFrames = 2048;

class VelmoraFeed extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.position = 0; // in the first block, counted in samples
    this.queued = 0; // frames not yet played
    this.asked = false;
    this.started = false; // asks for music only once the library's output is open
    this.heard = false;
    this.ending = false; // the output shuts once what is queued has played
    this.port.onmessage = ({ data }) => {
      if (data.start) this.started = true;
      if (data.end) this.ending = true;
      if (data.start || data.end) return;
      this.blocks.push(data);
      this.queued += data.length / 2;
      this.asked = false;
    };
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let frame = 0;
    while (frame < left.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      for (; frame < left.length && this.position < block.length; ++frame, this.position += 2) {
        left[frame] = block[this.position] / 32768;
        right[frame] = block[this.position + 1] / 32768;
        if (!this.heard && (block[this.position] !== 0 || block[this.position + 1] !== 0)) {
          this.heard = true;
          this.port.postMessage({ heard: true });
        }
      }
      if (this.position >= block.length) {
        this.blocks.shift();
        this.position = 0;
      }
    }
    this.queued -= frame;
    if (this.ending) {
      if (this.blocks.length > 0) return true;
      this.port.postMessage({ ended: true });
      return false;
    }
    if (this.started && !this.asked && this.queued < LowFrames) {
      this.asked = true;
      this.port.postMessage({ need: AskFrames });
    }
    return true;
  }
}

registerProcessor('velmora-feed', VelmoraFeed);
