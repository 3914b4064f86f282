// What the intro's C++ calls in the page: page.js hands these hooks in as Module.page.
mergeInto(LibraryManager.library, {
  velmora_page_title: function (caption) {
    Module.page.title(UTF8ToString(caption));
  },
  velmora_page_cursor: function (visible) {
    Module.page.cursor(visible !== 0);
  },
  velmora_page_present: function (rgba, width, height, firstRow, rows) {
    Module.page.present(HEAPU8.buffer, rgba, width, height, firstRow, rows);
  },
  velmora_page_error: function (title, text) {
    Module.page.error(UTF8ToString(title), UTF8ToString(text));
  },
  velmora_page_audio_open: function (sampleRate) {
    return Module.page.audioOpen(sampleRate);
  },
  velmora_page_audio_last: function (output, samples, frames) {
    Module.page.audioLast(output, HEAP16.slice(samples >> 1, (samples >> 1) + frames * 2));
  },
  velmora_page_audio_close: function (output) {
    Module.page.audioClose(output);
  },
});
