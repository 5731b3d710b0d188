// The month at a glance, in headless Chromium at phone sizes: each day's 日霊数 against the
// terminal program's day reading for that day, the day's name as a screen reader reads it,
// today marked, a tapped day's sentence, the months before and after (a leap February among
// them), the birth day the form gives, and the table at 320 px, light and dark, axe clean.
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { openPage } from '../browser.mjs';
import { check, finish, native, pagePath, root } from './support.mjs';

const { default: AxeBuilder } = createRequire(join(root, 'package.json'))('@axe-core/playwright');

const pageUrl = pathToFileURL(pagePath).href;
const dayReading = (birth, day) => JSON.parse(native(['--json', `/d${birth},${day}`]).stdout).day;
const WEEKDAYS = [...'日月火水木金土'];

const { browser, page, complaints } = await openPage({ viewport: { width: 360, height: 780 } });

// Opens the page on this date and waits until the month's code is in.
async function open(date, query = '', viewport = { width: 360, height: 780 }) {
  await page.setViewportSize(viewport);
  await page.clock.setFixedTime(date);
  await page.goto(pageUrl + query);
  await page.waitForSelector('#month:not([aria-busy])', { state: 'attached' });
}

// The month as drawn: its caption, its column headers, and each week's cells, each the day's
// name, what it shows, and whether it is today's and chosen.
const shown = () => page.evaluate(() => {
  const view = document.getElementById('month-view');
  return {
    hidden: view.hidden,
    hint: !document.getElementById('month-none').hidden,
    caption: document.getElementById('month-caption').textContent,
    headers: [...document.querySelectorAll('#month-table thead th[scope="col"]')].map((th) => th.textContent),
    weeks: [...document.querySelectorAll('#month-days tr')].map((row) => [...row.cells].map((cell) => {
      const button = cell.querySelector('button');
      return button && {
        label: button.getAttribute('aria-label'),
        text: [...button.children].map((span) => span.textContent),
        today: button.getAttribute('aria-current') === 'date',
        chosen: button.getAttribute('aria-pressed') === 'true',
      };
    })),
    sentence: document.getElementById('month-day').textContent,
  };
});

// What the month of this year and month (1 to 12) must show for the birth day, day by day
// from the terminal program, with today's day or none.
function problemOf(got, year, month, birth, today = null) {
  if (got.hidden || got.hint) {
    return 'no month is shown';
  }
  if (got.headers.join('') !== WEEKDAYS.join('')) {
    return `the columns are ${got.headers}`;
  }
  if (got.caption !== `${year} 年 ${month} 月（${birth} 日生まれ）`) {
    return `the caption says ${got.caption}`;
  }
  const length = new Date(year, month, 0).getDate();
  const cells = got.weeks.flat();
  if (got.weeks.some((week) => week.length !== 7) || cells.filter(Boolean).length !== length) {
    return `${cells.filter(Boolean).length} days in weeks of ${got.weeks.map((week) => week.length)}`;
  }
  for (let day = 1; day <= length; day += 1) {
    const at = cells.findIndex((cell) => cell?.text[0] === String(day));
    const weekday = new Date(year, month - 1, day).getDay();
    const { number } = dayReading(birth, day);
    const want = `${month} 月 ${day} 日（${WEEKDAYS[weekday]}） 日霊数 ${number}`;
    if (at % 7 !== weekday || cells[at].label !== want || cells[at].text[1] !== String(number)) {
      return `day ${day}: in column ${at % 7}, named ${cells[at]?.label}, showing ${cells[at]?.text}; expected ${want}`;
    }
    if (cells[at].today !== (day === today)) {
      return `day ${day} is ${cells[at].today ? '' : 'not '}marked as today`;
    }
  }
  return '';
}

// The date the page is opened on, the link or typing that gives the birth day, the birth day
// the month is read for, and the months shown by tapping 前の月 (-1) or 次の月 (+1).
const CASES = [
  ['the birth date\'s day', new Date(2027, 0, 20, 9), '?t=2000,12,24&s=SUZUKI,HANAKO', 24],
  ['誕生日 alone', new Date(2027, 0, 20, 9), '?d=3,3', 3],
  ['the birth date\'s day over a different 誕生日', new Date(2027, 0, 20, 9), '?t=2000,12,24&d=3,3', 24],
  ['a leap February after the January before', new Date(2028, 0, 31, 23), '?d=29,1', 29, [1]],
  ['a February of 28 days, and back over the new year', new Date(2027, 1, 28, 12), '?t=1990,5,31', 31, [-1, -1, -1]],
  ['2100, no leap year', new Date(2100, 1, 1, 12), '?d=11,11', 11],
];
for (const [name, date, query, birth, moves = []] of CASES) {
  await check(`month: ${name} (${query}), each day against the terminal program`, async () => {
    await open(date, query);
    let problem = problemOf(await shown(), date.getFullYear(), date.getMonth() + 1, birth, date.getDate());
    let month = date.getMonth();
    for (const by of moves) {
      if (problem) {
        break;
      }
      await page.click(by < 0 ? '#month-previous' : '#month-next');
      month += by;
      const shownMonth = new Date(date.getFullYear(), month, 1);
      problem = problemOf(await shown(), shownMonth.getFullYear(), shownMonth.getMonth() + 1, birth);
    }
    return problem;
  });
}

// The sentence is a live region: it says nothing until a day is tapped, so that a reading
// is announced alone.
await check('month: a day is named as a screen reader reads it, today marked, nothing said untapped', async () => {
  await open(new Date(2027, 0, 20, 9), '?t=2000,12,24');
  const got = await shown();
  const today = got.weeks.flat().find((cell) => cell?.today);
  if (today?.label !== '1 月 20 日（水） 日霊数 8' || got.weeks.flat().some((cell) => cell?.chosen)) {
    return `today is ${JSON.stringify(today)}`;
  }
  if (got.sentence !== '') {
    return `the sentence says ${got.sentence} untapped`;
  }
  await page.locator('#month-days [aria-current="date"]').click();
  const { text } = dayReading(24, 20);
  const tapped = (await shown()).sentence;
  if (tapped !== `1 月 20 日（水） 日霊数 8：${text}`) {
    return `the sentence is ${tapped}`;
  }
  // Another birth day typed takes the choice away.
  await page.fill('#t-day', '3');
  return (await shown()).sentence === '' ? '' : 'a sentence stays for another birth day';
});

await check('month: a tapped day shows its sentence, keeps the focus, and is the one chosen', async () => {
  await open(new Date(2027, 0, 20, 9), '?d=15,1');
  const button = page.locator('#month-days button[aria-label^="1 月 9 日"]');
  await button.click();
  const got = await shown();
  const { number, text } = dayReading(15, 9);
  const focused = await page.evaluate(() => document.activeElement.getAttribute('aria-label'));
  const chosen = got.weeks.flat().filter((cell) => cell?.chosen).map((cell) => cell.label);
  const want = `1 月 9 日（土） 日霊数 ${number}`;
  if (got.sentence !== `${want}：${text}` || focused !== want || chosen.join() !== want) {
    return `sentence ${got.sentence}, focus on ${focused}, chosen ${chosen}`;
  }
  // In another month nothing is chosen until a day is tapped, and nothing is today.
  await page.click('#month-next');
  const next = await shown();
  return next.sentence === '' && !next.weeks.flat().some((cell) => cell?.chosen || cell?.today) ? '' : `next month: ${JSON.stringify(next).slice(0, 200)}`;
});

await check('month: it follows the form as it is typed, opened and emptied', async () => {
  await open(new Date(2027, 0, 20, 9));
  const before = await shown();
  if (!before.hidden || !before.hint) {
    return 'a month is shown without a birth day';
  }
  await page.fill('#d-birth', '7');
  let problem = problemOf(await shown(), 2027, 1, 7, 20);
  if (problem) {
    return `誕生日 typed: ${problem}`;
  }
  await page.fill('#t-day', '２４');
  problem = problemOf(await shown(), 2027, 1, 24, 20);
  if (problem) {
    return `the birth date's day typed over it: ${problem}`;
  }
  // A birth day the core refuses shows no month, as none does.
  await page.fill('#t-day', '');
  await page.fill('#d-birth', '32');
  const refused = await shown();
  if (!refused.hidden || !refused.hint) {
    return 'a month is shown for the 32nd';
  }
  // A saved person opened fills the form, and the month follows it.
  await page.fill('#d-birth', '');
  await page.fill('#t-year', '2000');
  await page.fill('#t-month', '12');
  await page.fill('#t-day', '24');
  await page.click('#submit');
  await page.fill('#save-name', 'すずき はなこ');
  await page.click('#save button[type="submit"]');
  await page.goto(`${pageUrl}?d=5,5`);
  await page.waitForSelector('#month:not([aria-busy])', { state: 'attached' });
  await page.waitForSelector('#people-list button.person');
  problem = problemOf(await shown(), 2027, 1, 5, 20);
  if (problem) {
    return `a link's 誕生日: ${problem}`;
  }
  await page.click('#people-list button.person');
  problem = problemOf(await shown(), 2027, 1, 24, 20);
  return problem && `the person opened: ${problem}`;
});

// Every day 44 px wide and high at least, the week within the screen, and nothing wider
// than it; axe finds nothing in the month; and the month photographed.
const folder = join(dirname(pagePath), 'screenshots');
mkdirSync(folder, { recursive: true });
for (const [width, height] of [[320, 568], [360, 780]]) {
  for (const colorScheme of ['light', 'dark']) {
    await check(`month at ${width}×${height}, ${colorScheme}: no sideways scrolling, days 44 px, axe clean`, async () => {
      await page.emulateMedia({ colorScheme });
      try {
        await open(new Date(2027, 0, 20, 9), '?t=2000,12,24&s=SUZUKI,HANAKO', { width, height });
        await page.locator('#month-days button[aria-label^="1 月 9 日"]').click();
        const layout = await page.evaluate(() => {
          const root = document.documentElement;
          const boxes = [...document.querySelectorAll('#month-days button')].map((button) => button.getBoundingClientRect());
          return {
            wide: root.scrollWidth > root.clientWidth ? root.scrollWidth : 0,
            small: boxes.filter((box) => box.width < 44 || box.height < 44).length,
            outside: boxes.filter((box) => box.left < 0 || box.right > root.clientWidth).length,
          };
        });
        if (layout.wide || layout.small || layout.outside) {
          return `the page is ${layout.wide} px wide, ${layout.small} days are under 44 px, ${layout.outside} outside the screen`;
        }
        await page.locator('#month').scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(folder, `month-${width}-${colorScheme}.png`) });
        const { violations } = await new AxeBuilder({ page }).analyze();
        return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`).join('; ');
      } finally {
        await page.emulateMedia({ colorScheme: 'light' });
      }
    });
  }
}

await check('no error or warning on the page over the run', () => (complaints.length === 0 ? '' : complaints.slice(0, 3).join('; ')));

await browser.close();
finish('web-month');
