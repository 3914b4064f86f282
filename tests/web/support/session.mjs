// One browser for a test file's tests and a scratch folder of theirs: opened before the first,
// closed and removed after the last, also when a test fails.
import { after, before } from 'node:test';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openBrowser } from './browser.mjs';

export function browserSession(scratchPrefix) {
  const session = { browser: undefined, scratch: undefined };
  before(async () => {
    session.browser = await openBrowser();
    session.scratch = await mkdtemp(join(tmpdir(), scratchPrefix));
  });
  after(async () => {
    await session.browser?.close();
    if (session.scratch) await rm(session.scratch, { recursive: true, force: true });
  });
  return session;
}
