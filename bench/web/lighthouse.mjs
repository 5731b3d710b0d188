// Lighthouse's performance score (mobile, simulated throttling) for the page empty and
// opened from a shared link: the median of RUNS runs, with the metrics of that run. The
// score moves with the machine's load, so it is measured here rather than asserted by a
// test.
//
//   node bench/web/lighthouse.mjs [RUNS]      (5)
import { PAGES, withLighthouse } from '../../tests/web/lighthouse.mjs';

const runs = Number(process.argv[2] ?? 5);
const METRICS = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift', 'speed-index'];

console.log(`Lighthouse performance, median of ${runs} runs:\n`);
console.log(`| page | score | ${METRICS.join(' | ')} |`);
console.log(`|---|---|${METRICS.map(() => '---').join('|')}|`);
await withLighthouse(async (audit) => {
  for (const [title, query] of PAGES) {
    const results = [];
    for (let run = 0; run < runs; ++run) {
      results.push((await audit(query, ['performance'])).lhr);
    }
    results.sort((a, b) => a.categories.performance.score - b.categories.performance.score);
    const lhr = results[Math.floor(runs / 2)];
    const metrics = METRICS.map((id) => lhr.audits[id].displayValue);
    console.log(`| ${title} | ${lhr.categories.performance.score} | ${metrics.join(' | ')} |`);
  }
});
