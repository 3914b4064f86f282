// Keeps the site's files for use offline: on the first visit it fetches them all into a cache of
// this build's own, and from then on serves them from there. The build writes its list of files
// and their SHA-256 below, and a version made from them and from this code, so every build is a
// new worker: it fills a new cache beside the old one, takes over only when no page of the old
// build is open, and then drops the old cache. A page is therefore always served the files of one
// build. At most two caches are kept: the active worker's and the waiting one's.
'use strict';

const Site = { version: 'unbuilt', files: {} }; // the build's own, written by the build

const CacheName = `velmora-${Site.version}`;

self.addEventListener('install', (event) => event.waitUntil(fill().then(dropReplaced)));
self.addEventListener('activate', (event) => event.waitUntil(dropOlderBuilds()));
self.addEventListener('fetch', (event) => {
  const name = siteFile(event.request);
  if (name) event.respondWith(serve(event.request, name));
});

// Each file is fetched past the HTTP cache and checked against its hash: on a server caught
// half-way through an update, the install fails and the pages keep the build they have. The cache
// may be there already, the active worker's (a build that comes back after another): it is then
// only given the same bytes again, and kept when the install fails.
async function fill() {
  const made = !(await caches.has(CacheName));
  const cache = await caches.open(CacheName);
  try {
    await Promise.all(Object.entries(Site.files).map(async ([name, hash]) => {
      const response = await fetch(name, { cache: 'no-store' });
      if (!response.ok) throw new Error(`${name}: ${response.status}`);
      const bytes = await response.arrayBuffer();
      if (await sha256(bytes) !== hash) throw new Error(`${name} is not this build's`);
      // Only the type is kept: the body is already decoded, whatever encoding it came in.
      const type = response.headers.get('content-type');
      await cache.put(name, new Response(bytes, { headers: type ? { 'content-type': type } : {} }));
    }));
  } catch (error) {
    if (made) await caches.delete(CacheName);
    throw error;
  }
}

// The site's caches in the order they were made. Each activation drops those made before its own,
// so the first is the active worker's; those made since are a waiting or installing worker's.
async function siteCaches() {
  return (await caches.keys()).filter((name) => name.startsWith('velmora-'));
}

const drop = (names) => Promise.all(names.map((name) => caches.delete(name)));

// Installed, this worker waits in the place of the one that waited before it, whose cache goes, as
// does any an interrupted install left; the oldest, the active worker's, stays.
async function dropReplaced() {
  const [, ...others] = await siteCaches();
  await drop(others.filter((name) => name !== CacheName));
}

// Active, this worker's build is the one the pages get: the caches made before its own go, not a
// newer worker's that may be installing now.
async function dropOlderBuilds() {
  const names = await siteCaches();
  const own = names.indexOf(CacheName);
  await drop(own < 0 ? names : names.slice(0, own));
}

// The site's file a request asks for: the site's folder is index.html, and a query
// (?autostart=1) asks for the same file. Anything else, a malformed escape too, is not the worker's
// business: the network answers it.
function siteFile(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  let name;
  try {
    name = decodeURIComponent(url.pathname.slice(scope.pathname.length)) || 'index.html';
  } catch {
    return null;
  }
  return Object.hasOwn(Site.files, name) ? name : null;
}

// From the build's cache; from the network only if the browser has cleared the cache.
async function serve(request, name) {
  const cache = await caches.open(CacheName);
  return (await cache.match(name)) ?? fetch(request);
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}
