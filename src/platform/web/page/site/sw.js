// The served site's worker: it keeps the page, its manifest and its icons, so that the
// installed app opens and reads with no network. The page reads nothing else. Its cache
// is named by the build's version of these files, so that a new build replaces it whole.
// The build writes in the site's files.
const FILES = ['@FILES@'];
const PREFIX = `vessarin ${self.registration.scope} `;
const CACHE = `${PREFIX}@VERSION@`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((key) => key.startsWith(PREFIX) && key !== CACHE).map((key) => caches.delete(key))))
      .then(() => self.clients.claim()),
  );
});

// A shared link is the page with a query: the page kept answers it, whatever the query.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  event.respondWith(
    caches.open(CACHE).then(async (cache) => (await cache.match(event.request, { ignoreSearch: true })) ?? fetch(event.request)),
  );
});
