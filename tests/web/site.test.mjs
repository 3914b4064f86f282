// The built site as make serve-web sends it: each text and wasm file in the form the browser
// accepts (brotli, gzip or as it is), the same bytes once decoded, with its own content type; what
// is on disk now, also after a rebuild while it serves; and only where it says it listens.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { freePort, serveWeb, startServeWeb } from './support/serve-web.mjs';

const site = process.env.VELMORA_SITE;
const Compressible = /\.(html|js|css|wasm|json|webmanifest|svg)$/;
const Types = { '.html': /^text\/html/, '.js': /javascript/, '.css': /^text\/css/, '.wasm': /^application\/wasm$/ };
const Encodings = [['br, gzip', 'br'], ['gzip', 'gzip'], ['identity', 'identity']];

let scratch;
before(async () => { scratch = await mkdtemp(join(tmpdir(), 'velmora-site-')); });
after(async () => { if (scratch) await rm(scratch, { recursive: true, force: true }); });

// The response to a GET of origin's path with headers: its headers and body as sent.
function get(origin, path, headers) {
  return new Promise((resolve, reject) => {
    request(`${origin}${path}`, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
      response.on('error', reject);
    }).on('error', reject).end();
  });
}

const decoders = { br: brotliDecompressSync, gzip: gunzipSync, identity: (body) => body };

test('every text and wasm file is sent brotli, gzip or plain as accepted, the same bytes once decoded', async () => {
  const server = await serveWeb();
  try {
    const files = (await readdir(site)).filter((name) => Compressible.test(name));
    assert.ok(files.includes('velmora.wasm') && files.includes('index.html'), `the site's files: ${files}`);
    for (const name of files) {
      const original = await readFile(join(site, name));
      for (const [accepted, encoding] of Encodings) {
        const { status, headers, body } = await get(server.origin, `/${name}`, { 'accept-encoding': accepted });
        const what = `${name} accepting ${accepted}`;
        assert.equal(status, 200, what);
        assert.equal(headers['content-encoding'] ?? 'identity', encoding, what);
        assert.ok(decoders[encoding](body).equals(original), `${what}: the decoded bytes differ from the file`);
        const type = Types[name.slice(name.lastIndexOf('.'))];
        if (type) assert.match(headers['content-type'], type, what);
      }
    }
  } finally {
    server.stop();
  }
});

test('a file rebuilt while the server runs is sent as it is now: its length, its compressed forms, a new ETag', async () => {
  const rebuilt = join(scratch, 'rebuilt');
  const build = async (text) => {
    await writeFile(join(rebuilt, 'index.html'), text);
    await writeFile(join(rebuilt, 'index.html.br'), brotliCompressSync(text));
    await writeFile(join(rebuilt, 'index.html.gz'), gzipSync(text));
  };
  await mkdir(rebuilt);
  await build(`<p>${'the first build, long enough to shrink. '.repeat(100)}</p>`);
  const server = await serveWeb({ site: rebuilt });
  try {
    const first = {};
    for (const [accepted] of Encodings) first[accepted] = await get(server.origin, '/index.html', { 'accept-encoding': accepted });

    const now = '<p>the second build</p>';
    await build(now);
    for (const [accepted, encoding] of Encodings) {
      const revalidated = { 'accept-encoding': accepted, 'if-none-match': first[accepted].headers.etag };
      const { status, headers, body } = await get(server.origin, '/index.html', revalidated);
      const what = `accepting ${accepted}`;
      assert.equal(status, 200, `${what}: the old ETag no longer matches`);
      assert.equal(Number(headers['content-length']), body.length, what);
      assert.equal(decoders[encoding](body).toString(), now, what);
    }
  } finally {
    server.stop();
  }
});

// Whether something accepts a connection at host:port.
function accepts(host, port) {
  return new Promise((resolve) => {
    const socket = connect(port, host, () => { socket.destroy(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

test('the server listens on 127.0.0.1 alone unless VELMORA_SERVE_ADDRESS names another address; HOST is not its business', async () => {
  // All of 127.0.0.0/8 is this machine: a server bound to every interface answers on 127.0.0.2 too.
  for (const [env, elsewhere] of [[{ HOST: '0.0.0.0' }, false], [{ VELMORA_SERVE_ADDRESS: '0.0.0.0' }, true]]) {
    const server = await serveWeb({ env });
    try {
      assert.equal(await accepts('127.0.0.2', server.port), elsewhere, JSON.stringify(env));
    } finally {
      server.stop();
    }
  }
});

test('a port already taken is an error that names it, not another port', async () => {
  const port = await freePort();
  const taker = createServer().listen(port, '127.0.0.1');
  await once(taker, 'listening');
  try {
    const server = startServeWeb({ PORT: String(port) });
    let stderr = '';
    server.stderr.on('data', (chunk) => { stderr += chunk; });
    const timer = setTimeout(() => server.kill(), 10_000);
    const [code] = await once(server, 'exit');
    clearTimeout(timer);
    assert.equal(code, 1, 'the server ends at once, with an error');
    assert.match(stderr, new RegExp(`127\\.0\\.0\\.1:${port} is taken`));
  } finally {
    taker.close();
  }
});
