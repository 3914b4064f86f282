// A person's own texts in their three forms: the editor's fields, the intro's text file
// (velmora.dll) and a link. Every reading goes through the intro's own reader (velmora_read_texts),
// so a file and a link are read by the same rules as the desktop program reads its file.
'use strict';

const OwnTexts = (() => {
  // A title row shows 39 characters; each title line of the file has a 40th that is never drawn,
  // so the first row is padded to 40 for the second row to start where the intro starts it.
  const RowCharacters = 39;
  const TitleLineCharacters = 40;
  const LinkKey = '#texts=';
  const ScratchPath = '/texts-read.txt';
  const ByteOrderMark = [0xef, 0xbb, 0xbf];

  const windows1252 = new TextDecoder('windows-1252');
  const strictUtf8 = new TextDecoder('utf-8', { fatal: true });
  // Every Windows-1252 character by its code point, with its byte.
  const bytesOf = new Map();
  for (let byte = 0; byte < 256; ++byte) bytesOf.set(windows1252.decode(Uint8Array.of(byte)), byte);

  // Characters, not UTF-16 units: the intro takes one byte per character.
  const characters = (text) => [...text];

  // The fields of the file's lines as the intro reads them: the title by its positions, as the
  // intro lays it out (its 40th and 80th are never drawn). The first row's trailing spaces are
  // the padding linesOf puts back.
  function fieldsOf(lines) {
    const title = characters(lines[1] + lines[2]);
    return {
      note: lines[0],
      row1: title.slice(0, RowCharacters).join('').replace(/ +$/, ''),
      row2: title.slice(TitleLineCharacters, TitleLineCharacters + RowCharacters).join(''),
      head: lines[3],
    };
  }

  function linesOf(fields) {
    const pad = ' '.repeat(Math.max(0, TitleLineCharacters - characters(fields.row1).length));
    return [fields.note, fields.row1 + pad, fields.row2, fields.head];
  }

  // The file the desktop program reads: Windows-1252 with CR LF when every character fits (the
  // form of the original program's own files), otherwise UTF-8 with a byte-order mark. Windows-1252
  // bytes that happen to be valid UTF-8 ("Ã¤") would be read as UTF-8, so those go marked too.
  function fileBytes(fields) {
    const text = linesOf(fields).map((line) => `${line}\r\n`).join('');
    const single = characters(text).map((character) => bytesOf.get(character));
    if (single.every((byte) => byte !== undefined)) {
      const bytes = Uint8Array.from(single);
      if (!bytes.some((byte) => byte >= 0x80) || !isUtf8(bytes)) return bytes;
    }
    return Uint8Array.from([...ByteOrderMark, ...new TextEncoder().encode(text)]);
  }

  function isUtf8(bytes) {
    try {
      strictUtf8.decode(bytes);
      return true;
    } catch {
      return false;
    }
  }

  // The file's lines as the intro reads them (the first MiB, its encodings), decoded for the
  // fields; null when the intro cannot read it.
  function read(module, bytes) {
    module.FS.writeFile(ScratchPath, bytes);
    const text = module.ccall('velmora_read_texts', 'number', ['string'], [ScratchPath]);
    const length = module._velmora_read_texts_length();
    module.FS.unlink(ScratchPath);
    if (!text) return null;
    return windows1252.decode(module.HEAPU8.subarray(text, text + length)).split('\n').slice(0, -1);
  }

  // The characters of text that the intro's font has no glyph for (the intro leaves them out),
  // each once.
  function lacking(module, text) {
    return [...new Set(characters(text))].filter((character) => {
      const byte = bytesOf.get(character);
      return byte === undefined || !module._velmora_font_has(byte);
    });
  }

  // A link to this page that carries the texts in its fragment, which no server ever sees:
  // the lines' UTF-8, in base64url.
  function link(fields) {
    const bytes = new TextEncoder().encode(linesOf(fields).join('\n'));
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    const base64 = btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    return `${location.origin}${location.pathname}${LinkKey}${base64}`;
  }

  const isLink = (hash) => hash.startsWith(LinkKey);

  // Someone else wrote the link: it is checked as text alone, then read as the intro reads a
  // file (with a byte-order mark: the link's texts are UTF-8). { fields } or { problem } in words.
  function readLink(module, hash) {
    const payload = hash.slice(LinkKey.length);
    const maxBytes = module._velmora_max_text_bytes();
    if (payload.length > Math.ceil(maxBytes / 3) * 4) {
      return { problem: `they are longer than the ${maxBytes / 1024 / 1024} MiB a text file may have` };
    }
    if (!/^[A-Za-z0-9_-]*$/.test(payload) || payload.length % 4 === 1) {
      return { problem: 'they are not in the form this page writes (bad encoding)' };
    }
    const binary = atob(payload.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = Uint8Array.from(binary, (character) => character.charCodeAt(0));
    let text;
    try {
      text = strictUtf8.decode(bytes);
    } catch {
      return { problem: 'they are not valid UTF-8 text (bad encoding)' };
    }
    // Line feeds part the lines; any other control character is in no text of the intro's.
    if (/[\u0000-\u0009\u000b-\u001f\u007f-\u009f]/.test(text)) {
      return { problem: 'they hold control characters (such as NUL)' };
    }
    // These make text read in another order than it is stored, to pass one thing off as another.
    if (/[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/.test(text)) {
      return { problem: 'they hold direction overrides, which can disguise text' };
    }
    const lines = read(module, Uint8Array.from([...ByteOrderMark, ...bytes]));
    return lines ? { fields: fieldsOf(lines) } : { problem: 'the intro cannot read them' };
  }

  return { RowCharacters, characters, fieldsOf, fileBytes, read, lacking, link, isLink, readLink };
})();
