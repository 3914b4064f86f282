// CPU time of a browser: every thread of its process tree, read from /proc.
import { readFileSync, readdirSync } from 'node:fs';

// Nanoseconds every thread of the process tree under root has run.
export function treeCpuNanos(root) {
  const parents = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone meanwhile */ }
  }
  const inTree = (pid) => pid === root || (parents.has(pid) && pid > 1 && inTree(parents.get(pid)));
  let nanos = 0;
  for (const pid of [...parents.keys()].filter(inTree)) {
    try {
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        nanos += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      }
    } catch { /* gone meanwhile */ }
  }
  return nanos;
}
