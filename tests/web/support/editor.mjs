// The texts editor as the tests drive it, in every engine's page.

export const openEditor = (page) => page.evaluate(() => {
  const editor = document.querySelector('#editor');
  if (!editor.open) editor.querySelector('summary').click();
});

// Types each of texts ({ note, row1, row2, head }) into its field, key by key.
export async function typeTexts(page, texts) {
  for (const [name, text] of Object.entries(texts)) await page.type(`#texts-${name}`, text);
}

// The preview shows the texts as they are now.
export const previewShown = () => window.velmora.editor.previewing && !window.velmora.editor.dirty;

// The preview's frame now, restarted from the texts it shows: its bytes, base64.
export const previewFrame = () => {
  const m = window.velmora.module;
  const rgba = m._velmora_preview_restart();
  let binary = '';
  for (const byte of m.HEAPU8.subarray(rgba, rgba + 320 * 240 * 4)) binary += String.fromCharCode(byte);
  return btoa(binary);
};

// The bytes "Save velmora.dll" downloads, taken from the page rather than from a download folder
// (each engine's driver keeps those elsewhere, if at all).
export async function savedFile(page) {
  const bytes = await page.evaluate(async () => {
    let saved = null;
    const { createObjectURL } = URL;
    const { click } = HTMLAnchorElement.prototype;
    URL.createObjectURL = (blob) => {
      saved = blob;
      return createObjectURL.call(URL, blob);
    };
    HTMLAnchorElement.prototype.click = function clickUnlessDownload() {
      if (!this.download) click.call(this);
    };
    try {
      document.querySelector('#texts-save').click();
    } finally {
      URL.createObjectURL = createObjectURL;
      HTMLAnchorElement.prototype.click = click;
    }
    return saved ? Array.from(new Uint8Array(await saved.arrayBuffer())) : null;
  });
  if (!bytes) throw new Error('Save velmora.dll made no file');
  return Buffer.from(bytes);
}
