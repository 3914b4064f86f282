// The music's way out of the page: Web Audio at the intro's mixing rate, fed with blocks that
// the intro's music library mixes. An AudioWorklet plays them where the browser has worklets,
// a ScriptProcessor where it has not.
'use strict';

class AudioFeed {
  constructor() {
    this.context = null;
    this.hasWorklet = false;
    this.node = null;
    this.spare = null; // a worklet node made in advance: making one takes a while
    this.playingOut = null; // a closed output that still plays out its last block
    this.module = null;
    this.heard = false; // a sample other than silence has gone out
    this.recording = null;
    this.wanted = false; // an intro runs or is starting: the context may run
    this.onheard = () => {};
    // A phone's silent switch mutes the page's sound unless it says it plays music.
    if (navigator.audioSession) navigator.audioSession.type = 'playback';
  }

  // Creates the audio context and loads the worklet, which takes time, so it is done before the
  // intro starts. Browsers allow sound only when this is called from a click or key.
  async prepare() {
    this.wanted = true;
    if (!this.context) {
      const AudioContextClass = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextClass) return;
      // Music, not a game's effects: the output's larger buffer ('playback', about 20 ms more
      // latency) wakes its threads less often, which halves what the sound costs the device.
      try {
        this.context = new AudioContextClass({ sampleRate: 44100, latencyHint: 'playback' });
      } catch {
        return; // no sound output: the intro runs without music
      }
      if (this.context.audioWorklet) {
        try {
          await this.context.audioWorklet.addModule('audio-worklet.js');
          this.hasWorklet = true;
        } catch {
          this.hasWorklet = false;
        }
      }
    }
    if (this.hasWorklet && !this.spare) this.spare = this.workletNode();
    this.resume();
  }

  // A context made without a click or key stays suspended until the viewer gives one; resuming
  // is not waited for, so the intro never waits for the viewer.
  resume() {
    if (this.wanted && this.context?.state === 'suspended') this.context.resume().catch(() => {});
  }

  // The intro has closed: the context stops once the last block has gone out, so a closed intro
  // leaves no sound running.
  suspend() {
    this.wanted = false;
    this.settle();
  }

  settle() {
    if (!this.wanted && !this.node && !this.playingOut && this.context?.state === 'running') {
      this.context.suspend().catch(() => {});
    }
  }

  // The music library opens its output: its number, or 0 unless the prepared context runs at
  // the library's rate. There is one output at a time.
  open(sampleRate, module) {
    if (!this.context || this.context.sampleRate !== sampleRate || this.node) return 0;
    this.module = module;
    this.node = this.spare ?? (this.hasWorklet ? this.workletNode() : this.scriptNode());
    this.spare = null;
    this.node.connect(this.context.destination);
    if (this.node.port) this.node.port.postMessage({ start: true });
    return 1;
  }

  // The last block of music (the fade at a stop): played out behind what is queued.
  last(samples) {
    if (!this.node) return;
    if (this.node.port) {
      this.node.port.postMessage(samples, [samples.buffer]);
      this.node.port.postMessage({ end: true });
    } else {
      this.node.last = samples;
    }
    this.node.ending = true;
  }

  // Shuts the output; one that is playing out its last block shuts when that has gone out.
  close() {
    const node = this.node;
    if (!node) return;
    this.node = null;
    const shut = () => {
      node.disconnect();
      if (node.port) node.port.close();
      else node.onaudioprocess = null;
      if (this.playingOut === node) this.playingOut = null;
      this.settle();
    };
    if (!node.ending) shut();
    else {
      this.playingOut = node;
      node.shut = shut;
      setTimeout(shut, 1000); // and in any case after a second
    }
  }

  // Keeps the first frames of music that the library mixes, for comparison with the capture.
  record(frames) {
    this.recording = { wanted: frames * 2, blocks: [], length: 0 };
  }

  recorded() {
    const out = new Int16Array(this.recording ? this.recording.length : 0);
    let at = 0;
    for (const block of this.recording ? this.recording.blocks : []) {
      out.set(block, at);
      at += block.length;
    }
    return out;
  }

  // Frames of interleaved 16-bit stereo from the library.
  mix(frames) {
    const playing = this.module._velmora_audio_render(frames);
    const start = this.module._velmora_audio_block() / 2;
    const samples = this.module.HEAP16.slice(start, start + frames * 2);
    const recording = this.recording;
    if (recording && recording.length < recording.wanted && (playing === 1 || recording.length > 0)) {
      const kept = samples.slice(0, recording.wanted - recording.length); // the block itself goes to the worklet
      recording.blocks.push(kept);
      recording.length += kept.length;
    }
    return samples;
  }

  noteHeard() {
    if (this.heard) return;
    this.heard = true;
    this.onheard();
  }

  workletNode() {
    const node = new AudioWorkletNode(this.context, 'velmora-feed', {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [2],
    });
    node.port.onmessage = ({ data }) => {
      if (data.heard) this.noteHeard();
      if (data.ended && node.shut) node.shut();
      if (data.need && this.node === node) {
        const samples = this.mix(data.need);
        node.port.postMessage(samples, [samples.buffer]);
      }
    };
    return node;
  }

  scriptNode() {
    const node = this.context.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = ({ outputBuffer }) => {
      if (node.shut && !node.last) {
        node.shut();
        return;
      }
      const samples = node.last ?? this.mix(outputBuffer.length);
      node.last = null;
      const left = outputBuffer.getChannelData(0);
      const right = outputBuffer.getChannelData(1);
      for (let frame = 0; frame < outputBuffer.length; ++frame) {
        left[frame] = (samples[2 * frame] ?? 0) / 32768;
        right[frame] = (samples[2 * frame + 1] ?? 0) / 32768;
      }
      if (samples.some((sample) => sample !== 0)) this.noteHeard();
    };
    return node;
  }
}
