// make serve-web's server: the built site on 127.0.0.1 (or the address VELMORA_SERVE_ADDRESS
// names, for a phone on the same network), at PORT or 8080.
//   node serve.mjs SITE_DIR
// sirv sends each file's brotli or gzip form where the browser accepts it (a slow network loads the
// page in half the time), and .wasm as application/wasm, which the browser needs to compile it
// while it arrives. Its dev mode looks at the files on every request, so a site rebuilt while it
// serves is sent as it is on disk now: its new lengths, compressed forms and ETags.
import { createServer } from 'node:http';
import sirv from 'sirv';

const [site] = process.argv.slice(2);
const address = process.env.VELMORA_SERVE_ADDRESS || '127.0.0.1';
const port = process.env.PORT || '8080';

function fail(message) {
  console.error(`velmora: ${message}`);
  process.exit(1);
}

if (!site) fail('usage: node serve.mjs SITE_DIR');
if (!/^\d{1,5}$/.test(port) || Number(port) > 65535) fail(`PORT=${port} is not a port number`);

const server = createServer(sirv(site, { dev: true, etag: true, brotli: true, gzip: true }));
// Another port picked quietly would leave the user at an address some other server answers.
server.on('error', (error) => {
  fail(error.code === 'EADDRINUSE' ? `${address}:${port} is taken; choose another port with PORT=...`
    : `cannot listen on ${address}:${port}: ${error.message}`);
});
server.listen(Number(port), address, () => {
  const host = address.includes(':') ? `[${address}]` : address;
  console.log(`velmora: http://${host}:${server.address().port}/ (Ctrl+C stops)`);
});
