// The times the page's live run finished its ticks (window.velmora.tickTimes), read in the page.

// The worst gap between the ends of successive ticks first..last, as [tick, milliseconds].
export const worstGap = ([first, last]) => {
  const times = window.velmora.tickTimes.filter(([tick]) => tick >= first && tick <= last);
  const gaps = times.slice(1).map(([tick, time], i) => [tick, time - times[i][1]]);
  return gaps.reduce((found, gap) => (gap[1] > found[1] ? gap : found), [first, 0]);
};

export const tickCount = () => window.velmora.module._velmora_tick_count();
