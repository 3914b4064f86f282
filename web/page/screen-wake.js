// Keeps the screen on while the intro runs, where the browser has screen wake locks: a phone
// would otherwise lock in the middle of the show. The browser lets go of a lock when the page is
// hidden, so the page asks again when it is shown.
'use strict';

class ScreenWake {
  constructor() {
    this.wanted = false;
    this.lock = null;
  }

  async hold() {
    this.wanted = true;
    if (this.lock || !navigator.wakeLock || document.hidden) return;
    let lock;
    try {
      lock = await navigator.wakeLock.request('screen');
    } catch {
      return; // refused (no permission, a battery saver): the intro runs all the same
    }
    if (!this.wanted || this.lock) {
      lock.release();
      return;
    }
    this.lock = lock;
    lock.addEventListener('release', () => { if (this.lock === lock) this.lock = null; });
  }

  release() {
    this.wanted = false;
    this.lock?.release();
    this.lock = null;
  }

  // After the page was hidden: the lock again, if the intro still runs.
  renew() {
    if (this.wanted) this.hold();
  }
}
