// Writes the site's service worker: the page's worker with the list of the site's files and the
// SHA-256 of each, and a version made from them and from the worker's own code, so that any
// change to either makes a new worker and a new cache. Compressed copies beside the files (.br,
// .gz) are the server's business and stay out.
//   node stamp-service-worker.mjs WORKER_SOURCE SITE_DIR
import { createHash } from 'node:crypto';
import { readdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

const [source, site] = process.argv.slice(2);
if (!source || !site) {
  console.error('usage: node stamp-service-worker.mjs WORKER_SOURCE SITE_DIR');
  process.exit(2);
}

const Worker = 'service-worker.js';
const sha256 = (data) => createHash('sha256').update(data).digest('hex');

const names = (await readdir(site, { withFileTypes: true }))
  .filter((entry) => entry.isFile() && entry.name !== Worker && !/\.(br|gz)$/.test(entry.name))
  .map((entry) => entry.name)
  .sort();
const files = {};
for (const name of names) files[name] = sha256(await readFile(join(site, name)));
const template = await readFile(source, 'utf8');
const version = sha256(template + names.map((name) => `${name} ${files[name]}\n`).join('')).slice(0, 16);
const line = /^const Site = .*$/m;
if (!line.test(template)) throw new Error(`${source} has no "const Site = ..." line to fill in`);
const worker = template.replace(line, `const Site = ${JSON.stringify({ version, files })};`);
const target = join(site, Worker);
const old = await readFile(target, 'utf8').catch(() => null);
if (old !== worker) await writeFile(target, worker);
