// The page around the intro: the start screen, the canvas and its scale, keys and taps, own
// texts, the full-screen button and the note when the intro has closed.
'use strict';

(() => {
  // The warnings and errors the page meets, kept for the browser tests: not every browser's driver
  // shows the console. A page that logs every frame stops being recorded at a limit.
  const MaxNoise = 100;
  const noise = [];
  const note = (text) => { if (noise.length < MaxNoise) noise.push(text); };
  for (const level of ['warn', 'error']) {
    const log = console[level].bind(console);
    console[level] = (...args) => {
      note(`console ${level}: ${args.join(' ')}`);
      log(...args);
    };
  }
  window.addEventListener('error', (event) => note(`uncaught: ${event.message}`));
  window.addEventListener('unhandledrejection', (event) => note(`unhandled rejection: ${event.reason}`));

  const FrameWidth = 320;
  const FrameHeight = 240;
  const VirtualKeys = { Escape: 27, ' ': 32 };
  const ControlsShownMs = 3000;

  const $ = (selector) => document.querySelector(selector);
  const stage = $('#stage');
  const canvas = $('#screen');
  const context = canvas.getContext('2d');
  const params = new URLSearchParams(location.search);
  const audio = new AudioFeed();
  const wake = new ScreenWake();
  const setState = (state) => { document.body.dataset.state = state; };

  let module = null;
  let running = false; // a live run is on: the page drives the loop
  let loaded; // resolves to the module once it has loaded
  const whenLoaded = new Promise((resolve) => { loaded = resolve; });
  const editor = new TextsEditor(whenLoaded, () => document.body.dataset.state === 'ready');
  let image = null; // the intro's RGBA frame in its own memory, as the canvas takes it
  let repaint = true; // the canvas lacks the frame's unchanged rows: put the whole frame next
  let controlsShown = 0; // the timer that fades the close control again
  const tickTimes = []; // [tick, ms] when each of the first ticks of a live run was done

  const hooks = {
    title: (caption) => { document.title = caption; },
    cursor: (visible) => { canvas.style.cursor = visible ? '' : 'none'; },
    // The frame is read where the intro keeps it, without a copy; only its changed rows are put.
    // Its memory moves when it grows, so the view is made anew then.
    present: (memory, rgba, width, height, firstRow, rows) => {
      if (image?.data.buffer !== memory || image.data.byteOffset !== rgba) {
        image = new ImageData(new Uint8ClampedArray(memory, rgba, width * height * 4), width, height);
      }
      if (repaint) context.putImageData(image, 0, 0);
      else if (rows > 0) context.putImageData(image, 0, 0, 0, firstRow, width, rows);
      repaint = false;
    },
    error: (title, text) => {
      $('#error h2').textContent = title;
      $('#error p').textContent = text;
      $('#error').hidden = false;
    },
    audioOpen: (sampleRate) => audio.open(sampleRate, module),
    audioLast: (output, samples) => audio.last(samples),
    audioClose: () => audio.close(),
  };
  audio.onheard = () => { document.body.dataset.sound = 'heard'; };

  // Whole pixels of the device, so that every frame pixel is the same size and crisp.
  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(Math.min(
      (stage.clientWidth * ratio) / FrameWidth, (stage.clientHeight * ratio) / FrameHeight)));
    canvas.style.width = `${(FrameWidth * scale) / ratio}px`;
    canvas.style.height = `${(FrameHeight * scale) / ratio}px`;
  }

  function clearScreen() {
    context.fillStyle = '#000';
    context.fillRect(0, 0, FrameWidth, FrameHeight);
    repaint = true;
  }

  // The intro's warm-up (velmora_prepare) runs once, after the Play button is shown, so that a
  // slow device offers it sooner; a start before then runs it first. It must run before the
  // sound is prepared: its unheard run would open the page's sound output.
  let warmedUp = false;
  function warmUp() {
    if (warmedUp || !module) return;
    warmedUp = true;
    module._velmora_prepare();
  }

  // Starts the intro: live (rate 0, driven by animation frames) or stepped at rate ticks per
  // second by the caller. The sound is prepared first, so the music start has nothing to wait for.
  async function start(rate = 0) {
    if (!module || running || document.body.dataset.state === 'starting') return;
    setState('starting');
    $('#start').hidden = true;
    $('#closed').hidden = true;
    warmUp();
    await audio.prepare();
    // The intro reads velmora.dll from its working directory, as the desktop program does.
    editor.write('/velmora.dll');
    clearScreen();
    tickTimes.length = 0;
    setState('running');
    const started = module._velmora_start(rate);
    if (rate === 0) {
      running = true;
      wake.hold();
      requestAnimationFrame(frame);
    }
    return started === 1;
  }

  // The animation frame stands for the display's vertical blank: the intro runs the ticks the
  // desktop program would have run by this frame's time, each at its own time.
  function frame(time) {
    if (!running) return;
    const before = module._velmora_tick_count();
    const alive = module._velmora_animation_frame(time);
    if (alive && tickTimes.length < 1000 && module._velmora_tick_count() !== before) {
      tickTimes.push([before, performance.now()]);
    }
    if (alive) requestAnimationFrame(frame);
    else closed();
  }

  function closed() {
    running = false;
    wake.release();
    audio.suspend();
    setState('closed');
    $('#closed').hidden = false;
    $('#again').focus();
  }

  function ready() {
    setState('ready');
    $('#play').disabled = false;
    $('#play').textContent = 'Play';
    if (params.get('autostart') === '1') start();
    else $('#play').focus();
  }

  $('#play').addEventListener('click', () => start());
  $('#again').addEventListener('click', () => start());
  $('#error-ok').addEventListener('click', () => { $('#error').hidden = true; });
  // Only where the page itself can go full screen (not on an iPhone, whose browsers have no
  // full screen but a video's).
  $('#fullscreen').hidden = !document.fullscreenEnabled;
  $('#fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  });

  // Touch has the keys' rules: a tap on the picture is Space, the close control is Escape. The
  // control shows only once the keys count, after a touch or a move, and fades again.
  function showControls() {
    if (!running || module._velmora_tick_count() <= module._velmora_keys_count_after_tick()) return;
    document.body.classList.add('controls');
    clearTimeout(controlsShown);
    controlsShown = setTimeout(() => document.body.classList.remove('controls'), ControlsShownMs);
  }
  stage.addEventListener('pointerdown', showControls);
  stage.addEventListener('pointermove', showControls);
  stage.addEventListener('click', (event) => {
    if (!running || event.target.closest('button, .panel')) return;
    module._velmora_key(VirtualKeys[' ']);
  });
  $('#close').addEventListener('click', () => {
    if (running) module._velmora_key(VirtualKeys.Escape);
  });

  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (!running) editor.choose(event.dataTransfer.files[0]);
  });

  document.addEventListener('pointerdown', () => audio.resume());
  document.addEventListener('keydown', (event) => {
    audio.resume();
    // A key typed in a field is the field's: it never starts, steers or ends the intro.
    if (event.target.closest?.('input, textarea, select, [contenteditable]')) return;
    if (running) {
      // Every key-down counts, repeats of a held key too, as on the desktop.
      module._velmora_key(VirtualKeys[event.key] ?? event.keyCode);
      if (event.key in VirtualKeys) event.preventDefault();
      return;
    }
    // A printable key starts the intro, as "press a key" means; Tab, the arrows and the modifiers
    // keep their work of moving about the page. Another control keeps its own keys; Enter on Play
    // is Play's own click.
    const control = event.target.closest?.('button, summary');
    if (control && control !== $('#play')) return;
    const printable = [...event.key].length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (document.body.dataset.state === 'ready' && printable) {
      event.preventDefault();
      start();
    }
  });

  // A hidden page is an inactive application: the frame timer waits until it is shown again.
  document.addEventListener('visibilitychange', () => {
    if (running) module._velmora_activate(document.hidden ? 0 : 1);
    if (!document.hidden) wake.renew();
  });

  // A canvas the browser dropped to save memory comes back blank.
  canvas.addEventListener('contextrestored', () => { repaint = true; });
  window.addEventListener('resize', fitScreen);
  fitScreen();
  clearScreen();

  // For the browser tests and the curious: the page's own parts.
  window.velmora = { start, audio, wake, editor, tickTimes, noise, get module() { return module; } };

  // Offline: the worker keeps this build's files (service-worker.js). Registered once the page has
  // loaded, so that its downloads do not hold up the intro's; where it cannot be (a page opened
  // from a file, a private window), the page works as before, online.
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => navigator.serviceWorker.register('service-worker.js').catch(() => {}));
  }

  // Whether the intro failed for want of the network rather than for the browser's sake: the
  // page's own address does not answer.
  const offline = () => !navigator.onLine || (location.protocol.startsWith('http')
    && fetch(location.href, { method: 'HEAD', cache: 'no-store' }).then(() => false, () => true));

  createVelmora({ page: hooks }).then((instance) => {
    module = instance;
    loaded(module);
    editor.loaded(module);
    ready();
    setTimeout(warmUp);
  }, async (error) => {
    hooks.error('velmora', await offline()
      ? 'The page is offline and this browser has not kept the intro for use offline: connect and reload.'
      : `The intro cannot run in this browser: ${error}`);
    $('#play').textContent = 'Unavailable';
    setState('unavailable');
  });
})();
