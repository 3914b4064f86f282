// Keeps the site's files for use offline: on the first visit it fetches them all into a cache of
// this build's own, and from then on serves them from there. The build writes its list of files
// and their SHA-256 below, so every build is a new worker: it fills a new cache beside the old
// one, takes over only when no page of the old build is open, and then drops the old cache. A
// page is therefore always served the files of one build.
'use strict';

const Site = { version: 'unbuilt', files: {} }; // the build's own, written by the build

const CacheName = `velmora-${Site.version}`;

self.addEventListener('install', (event) => event.waitUntil(fill()));
self.addEventListener('activate', (event) => event.waitUntil(dropOtherBuilds()));
self.addEventListener('fetch', (event) => {
  const name = siteFile(event.request);
  if (name) event.respondWith(serve(event.request, name));
});

// Each file is fetched past the HTTP cache and checked against its hash: on a server caught
// half-way through an update, the install fails and the pages keep the build they have.
async function fill() {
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
    await caches.delete(CacheName);
    throw error;
  }
}

async function dropOtherBuilds() {
  const names = await caches.keys();
  await Promise.all(names.filter((name) => name.startsWith('velmora-') && name !== CacheName)
    .map((name) => caches.delete(name)));
}

// The site's file a request asks for: the site's folder is index.html, and a query
// (?autostart=1) asks for the same file. Anything else is not the worker's business.
function siteFile(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = decodeURIComponent(url.pathname.slice(scope.pathname.length)) || 'index.html';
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
