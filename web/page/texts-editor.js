// The start panel's own texts: the editor's fields, a chosen or dropped text file, a link, the
// preview that the intro itself draws as they are typed, and the file to take home.
'use strict';

class TextsEditor {
  // whenLoaded resolves to the intro's module; canPreview() says whether the page may show the
  // preview now (never while the intro runs).
  constructor(whenLoaded, canPreview) {
    this.whenLoaded = whenLoaded;
    this.canPreview = canPreview;
    this.module = null;
    this.bytes = null; // the texts as velmora.dll, or null for the built-in texts
    this.choice = 0; // counts the choices: a file still being read when another comes is dropped
    this.changedAt = null; // when the first change the preview has not shown yet came
    this.previewTimes = []; // ms from a change to its preview frame, for the benchmark
    this.looping = false; // the preview's animation frames run
    this.previewing = false; // the intro has a preview to step on
    this.dirty = false; // the texts changed since the preview began
    this.lastStep = 0;

    const $ = (selector) => document.querySelector(selector);
    this.details = $('#editor');
    this.fieldset = $('#editor-fields');
    this.fields = { note: $('#texts-note'), row1: $('#texts-row1'), row2: $('#texts-row2'), head: $('#texts-head') };
    this.preview = $('#preview').getContext('2d');
    this.chosen = $('#texts-chosen');
    this.error = $('#texts-error');
    this.status = $('#texts-status');
    this.linkField = $('#texts-link');

    for (const row of [this.fields.row1, this.fields.row2]) row.maxLength = OwnTexts.RowCharacters;
    for (const field of Object.values(this.fields)) field.addEventListener('input', (event) => this.typed(event));
    // The scroll text is one line of the file: Enter would end it.
    this.fields.head.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') event.preventDefault();
    });
    this.details.addEventListener('toggle', () => {
      document.body.classList.toggle('editing', this.details.open);
      this.schedule();
    });
    $('#texts-file').addEventListener('change', (event) => this.choose(event.target.files[0]));
    $('#texts-clear').addEventListener('click', () => this.useBuiltIn());
    $('#texts-copy-link').addEventListener('click', () => this.copyLink());
    $('#texts-save').addEventListener('click', () => this.save());
    window.addEventListener('hashchange', () => this.openLink());
    // An on-screen keyboard shrinks what shows of the page: the field typed in stays in sight.
    window.visualViewport?.addEventListener('resize', () => {
      if (Object.values(this.fields).includes(document.activeElement)) {
        document.activeElement.scrollIntoView({ block: 'nearest' });
      }
    });
  }

  loaded(module) {
    this.module = module;
    module.FS.mkdir('/preview');
    this.fieldset.disabled = false;
    this.openLink();
    this.schedule();
  }

  // Only the first MiB, as the program looks at no more of its file: a huge file costs nothing.
  // One that cannot be read is said on the page, and the built-in texts stay. The last choice
  // wins, though an earlier, larger file may finish reading after it.
  async choose(file) {
    if (!file) return;
    const choice = ++this.choice;
    this.show(null, {});
    const module = await this.whenLoaded;
    let bytes;
    try {
      bytes = new Uint8Array(await file.slice(0, module._velmora_max_text_bytes()).arrayBuffer());
    } catch (error) {
      if (choice === this.choice) this.fail(`${file.name} cannot be read (${error.message})`);
      return;
    }
    if (choice !== this.choice) return;
    const lines = OwnTexts.read(module, bytes);
    if (!lines) {
      this.fail(`${file.name} cannot be read`);
      return;
    }
    // The file itself is played, byte for byte; the fields show what the intro reads from it.
    this.show(bytes, OwnTexts.fieldsOf(lines), `Texts from ${file.name}.`);
  }

  openLink() {
    if (!this.module || !OwnTexts.isLink(location.hash)) return;
    ++this.choice;
    const { fields, problem } = OwnTexts.readLink(this.module, location.hash);
    if (problem) {
      this.show(null, {});
      this.fail(`This link's texts cannot be used: ${problem}`);
      return;
    }
    this.show(OwnTexts.fileBytes(fields), fields, 'Texts from a link.');
    this.details.open = true;
  }

  useBuiltIn() {
    ++this.choice;
    document.querySelector('#texts-file').value = '';
    this.show(null, {});
  }

  typed(event) {
    const field = event.target;
    // A pasted line break or control character would end or break the file's line.
    const clean = field.value.replace(/[\u0000-\u001f\u007f-\u009f]+/g, (found) => (/[\r\n]/.test(found) ? ' ' : ''));
    if (clean !== field.value) field.value = clean;
    ++this.choice; // what is typed wins over a file still being read
    this.changedAt ??= event.timeStamp;
    const fields = this.values();
    const empty = Object.values(fields).every((value) => value === '');
    this.bytes = empty ? null : OwnTexts.fileBytes(fields);
    this.say(this.bytes ? 'Your own texts.' : null);
    this.error.hidden = true;
    this.note();
    this.schedule(true);
  }

  // Shows texts: bytes to play (null: the built-in ones), the fields, and what they are in words.
  show(bytes, fields, words = null) {
    this.bytes = bytes;
    for (const [name, field] of Object.entries(this.fields)) field.value = fields[name] ?? '';
    this.say(words);
    this.error.hidden = true;
    this.note();
    this.schedule(true);
  }

  say(words) {
    this.chosen.hidden = !words;
    if (words) this.chosen.querySelector('span').textContent = words;
  }

  fail(words) {
    this.error.textContent = `${words}; the built-in texts are used.`;
    this.error.hidden = false;
  }

  values() {
    return Object.fromEntries(Object.entries(this.fields).map(([name, field]) => [name, field.value]));
  }

  // Beside each field of the screen: the characters counted, and in words the ones the font
  // lacks (the note is never drawn).
  note() {
    for (const field of [this.fields.row1, this.fields.row2, this.fields.head]) {
      const used = OwnTexts.characters(field.value).length;
      document.querySelector(`#${field.id}-count`).textContent =
        field.maxLength > 0 ? `${used} of ${field.maxLength}` : `${used} characters`;
      const lacking = this.module ? OwnTexts.lacking(this.module, field.value) : [];
      const words = document.querySelector(`#${field.id}-lacking`);
      words.textContent = lacking.length === 0 ? ''
        : `Not in the font, so left out: ${lacking.map((character) => `\u201c${character}\u201d`).join(' ')}`;
      words.hidden = lacking.length === 0;
    }
  }

  // The preview plays on in animation frames while the editor is open; a change starts it
  // afresh at the tick that shows the whole title.
  schedule(changed = false) {
    if (changed) this.dirty = true;
    if (this.looping || !this.module) return;
    this.looping = true;
    requestAnimationFrame((time) => this.frame(time));
  }

  frame(time) {
    if (!this.details.open || !this.canPreview()) {
      this.looping = false;
      this.previewing = false;
      this.module._velmora_preview_end();
      return;
    }
    let rgba;
    if (this.dirty || !this.previewing) {
      this.dirty = false;
      this.previewing = true;
      this.write('/preview/velmora.dll');
      rgba = this.module._velmora_preview_restart();
      this.lastStep = time;
    } else {
      // At the intro's 60 ticks a second, whatever the display's rate; a late frame catches up
      // by one tick at most.
      const ticks = Math.min(2, Math.floor((time - this.lastStep) / (1000 / 60)));
      for (let tick = 0; tick < ticks; ++tick) rgba = this.module._velmora_preview_step();
      this.lastStep += ticks * (1000 / 60);
    }
    if (rgba) {
      const data = new Uint8ClampedArray(this.module.HEAPU8.buffer, rgba, 320 * 240 * 4);
      this.preview.putImageData(new ImageData(data, 320, 240), 0, 0);
      if (this.changedAt !== null) {
        this.previewTimes.push(performance.now() - this.changedAt);
        this.changedAt = null;
      }
    }
    requestAnimationFrame((next) => this.frame(next));
  }

  // Writes the texts where the intro reads them as velmora.dll; the built-in ones are no file.
  write(path) {
    const { FS } = this.module;
    if (this.bytes) FS.writeFile(path, this.bytes);
    else if (FS.analyzePath(path).exists) FS.unlink(path);
  }

  // The built-in texts need no more than the page's own address.
  async copyLink() {
    const link = this.bytes ? OwnTexts.link(this.values()) : `${location.origin}${location.pathname}`;
    this.linkField.value = link;
    this.linkField.hidden = false;
    try {
      await navigator.clipboard.writeText(link);
      this.status.textContent = `Link copied (${link.length} characters). The texts travel in it, and no server sees them.`;
    } catch {
      this.linkField.select();
      this.status.textContent = 'Copy the link below (the browser did not allow the page to copy it).';
    }
  }

  save() {
    if (!this.bytes) {
      this.status.textContent = 'The built-in texts need no file: the program uses them when it finds none.';
      return;
    }
    const url = URL.createObjectURL(new Blob([this.bytes], { type: 'application/octet-stream' }));
    const anchor = document.createElement('a');
    anchor.href = url;
    anchor.download = 'velmora.dll';
    anchor.click();
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
    this.status.textContent = 'Saved as velmora.dll: put it beside the program.';
  }
}
