// The built site as make serve-web sends it: each text and wasm file in the form the browser
// accepts (brotli, gzip or as it is), the same bytes once decoded, with its own content type.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import { request } from 'node:http';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { serveWeb } from './support/serve-web.mjs';

const site = process.env.VELMORA_SITE;
const Compressible = /\.(html|js|css|wasm|json|webmanifest|svg)$/;
const Types = { '.html': /^text\/html/, '.js': /javascript/, '.css': /^text\/css/, '.wasm': /^application\/wasm$/ };

let server;
before(async () => { server = await serveWeb(); });
after(() => server?.stop());

// The response to a GET of path that accepts encoding: its headers and body as sent.
function get(path, encoding) {
  return new Promise((resolve, reject) => {
    request(`${server.origin}${path}`, { headers: { 'accept-encoding': encoding } }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
}

const decoders = { br: brotliDecompressSync, gzip: gunzipSync, identity: (body) => body };

test('every text and wasm file is sent brotli, gzip or plain as accepted, the same bytes once decoded', async () => {
  const files = (await readdir(site)).filter((name) => Compressible.test(name));
  assert.ok(files.includes('velmora.wasm') && files.includes('index.html'), `the site's files: ${files}`);
  for (const name of files) {
    const original = await readFile(join(site, name));
    for (const [accepted, encoding] of [['br, gzip', 'br'], ['gzip', 'gzip'], ['identity', 'identity']]) {
      const { status, headers, body } = await get(`/${name}`, accepted);
      const what = `${name} accepting ${accepted}`;
      assert.equal(status, 200, what);
      assert.equal(headers['content-encoding'] ?? 'identity', encoding, what);
      assert.ok(decoders[encoding](body).equals(original), `${what}: the decoded bytes differ from the file`);
      const type = Types[name.slice(name.lastIndexOf('.'))];
      if (type) assert.match(headers['content-type'], type, what);
    }
  }
});
