// Lighthouse's verdicts that do not hang on the machine's speed, for the page empty and
// opened from a shared link: accessibility and best practices score at least 0.95, no SEO
// audit fails but those that are the host's to pass (robots.txt), and nothing shifts while
// the page lays itself out. The performance score is a matter of timing, and so is measured
// by bench/web/run.sh, not here.
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

import { PAGES, withLighthouse } from './lighthouse.mjs';
import { check, finish, pagePath } from './support.mjs';

const CATEGORIES = ['accessibility', 'best-practices', 'seo', 'performance'];
const LEAST_SCORE = 0.95;
// A static host serves robots.txt; this test's server serves the page alone.
const HOSTS_AUDITS = new Set(['robots-txt']);

await withLighthouse(async (audit) => {
  for (const [title, query] of PAGES) {
    const result = await audit(query, CATEGORIES);
    const { lhr } = result;
    writeFileSync(join(dirname(pagePath), `lighthouse-${title.replace(/ /g, '-')}.json`), result.report);
    await check(`Lighthouse, ${title}: it ran without a runtime error`, () =>
      lhr.runtimeError ? `${lhr.runtimeError.code}: ${lhr.runtimeError.message}` : '');
    for (const category of ['accessibility', 'best-practices']) {
      await check(`Lighthouse, ${title}: ${category} at least ${LEAST_SCORE}`, () => {
        const { score, auditRefs } = lhr.categories[category];
        if (score >= LEAST_SCORE) {
          return '';
        }
        const failing = auditRefs.filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
          .map((ref) => `${ref.id} ${lhr.audits[ref.id].score}`);
        return `score ${score}; ${failing.join(', ')}`;
      });
    }
    await check(`Lighthouse, ${title}: no SEO audit fails that the page decides`, () => {
      const failing = lhr.categories.seo.auditRefs
        .map((ref) => lhr.audits[ref.id])
        .filter((audit) => audit.scoreDisplayMode === 'binary' && audit.score === 0 && !HOSTS_AUDITS.has(audit.id));
      return failing.length === 0 ? '' : failing.map((audit) => `${audit.id}: ${audit.title}`).join('; ');
    });
    await check(`Lighthouse, ${title}: nothing shifts as the page lays itself out`, () => {
      const shift = lhr.audits['cumulative-layout-shift'];
      return shift.numericValue <= 0.01 ? '' : `cumulative layout shift ${shift.numericValue}`;
    });
  }
});
finish('web-lighthouse');
