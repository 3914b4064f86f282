// make serve-web's server (web/scripts/serve) on a free port of this machine, for a test or a
// benchmark; stop() ends it.
import { spawn } from 'node:child_process';
import { get } from 'node:http';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

function freePort() {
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

export async function serveWeb() {
  const port = await freePort();
  const server = spawn(new URL('../../../web/scripts/serve', import.meta.url).pathname, {
    env: { ...process.env, PORT: String(port) }, stdio: 'ignore',
  });
  const origin = `http://127.0.0.1:${port}`;
  for (const deadline = Date.now() + 30_000; !(await answers(origin)); await sleep(100)) {
    if (Date.now() > deadline || server.exitCode !== null) {
      server.kill();
      throw new Error('make serve-web did not answer within 30 s');
    }
  }
  return { origin, stop: () => server.kill() };
}
