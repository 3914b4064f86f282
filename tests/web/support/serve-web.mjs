// make serve-web's server (web/scripts/serve) on a free port of this machine, for a test or a
// benchmark; stop() ends it.
import { spawn } from 'node:child_process';
import { get } from 'node:http';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

export function freePort() {
  return new Promise((resolve) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

const answers = (origin) => new Promise((resolve) => {
  get(origin, (response) => resolve(response.resume().statusCode === 200)).on('error', () => resolve(false));
});

// The server's process with env added to this one's; it serves VELMORA_SITE, the built site unless
// env names another.
export function startServeWeb(env) {
  return spawn(new URL('../../../web/scripts/serve', import.meta.url).pathname, {
    env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'pipe'],
  });
}

// The server of site (by default the built one), with env added to this process's, once its
// index answers.
export async function serveWeb({ site, env = {} } = {}) {
  const port = await freePort();
  const server = startServeWeb({ ...env, ...(site && { VELMORA_SITE: site }), PORT: String(port) });
  server.stderr.pipe(process.stderr);
  const origin = `http://127.0.0.1:${port}`;
  for (const deadline = Date.now() + 30_000; !(await answers(origin)); await sleep(100)) {
    if (Date.now() > deadline || server.exitCode !== null) {
      server.kill();
      throw new Error('make serve-web did not answer within 30 s');
    }
  }
  return { origin, port, stop: () => server.kill() };
}
