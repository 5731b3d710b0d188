// The page as an app, in headless Chromium: the steps behind each card against the
// terminal program's record, the people kept in the browser's storage (saved, listed,
// opened, renamed, deleted, exported and imported, and storage that is full, disabled or
// holds what the page did not write), sharing the result as text and as a PNG, and the
// served site installable and reading with the network off.
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, extname, join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { FILE_ONLY, breakLines } from '../../src/platform/web/page/share.js';
import { SAY } from '../../src/platform/web/page/people.js';
import { CHROMIUM, QUIET_FLAGS, chromium, openPage } from '../browser.mjs';
import { decodePng } from './png.mjs';
import { check, differ, finish, native, pagePath, root } from './support.mjs';

const require = createRequire(join(root, 'package.json'));
const { default: AxeBuilder } = require('@axe-core/playwright');

const pageUrl = pathToFileURL(pagePath).href;
const siteFolder = join(dirname(pagePath), 'site');
const nativeRecord = (words) => JSON.parse(native(['--json', ...words]).stdout);
const ALL_WORDS = ['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,20'];
const ALL_LINK = '?t=1990,5,3&s=KATOH,JUNPEI&d=3,20';

const { browser, context, page, complaints } = await openPage({ viewport: { width: 360, height: 780 } });
await context.grantPermissions(['clipboard-read', 'clipboard-write']);

async function open(target, query = '', viewport = { width: 360, height: 780 }) {
  await target.setViewportSize(viewport);
  await target.goto(pageUrl + query);
  await target.waitForSelector('#result:not([aria-busy])', { state: 'attached' });
  // The people, sharing and the month come in a second script after the reading's frame.
  await target.waitForSelector('#month:not([aria-busy])', { state: 'attached' });
}

// Opens the page and waits until it has read the people kept in its storage.
async function openWithPeople(target, query = '') {
  await open(target, query);
  await target.waitForSelector('#people:not([aria-busy])', { state: 'attached' });
}

// Keeps this document in the storage of the page's origin, as a page wrote it.
async function keep(target, people) {
  await open(target);
  await target.evaluate((text) => localStorage.setItem('vessarin.people', text), JSON.stringify({ format: 'vessarin-people', version: 1, people }));
}

// A fresh context (and so an empty storage) with these scripts run before the page's.
async function freshPage(...initScripts) {
  const fresh = await browser.newContext({ viewport: { width: 360, height: 780 }, acceptDownloads: true });
  for (const script of initScripts) {
    await fresh.addInitScript(script);
  }
  const opened = await fresh.newPage();
  const errors = [];
  opened.on('pageerror', (error) => errors.push(error.message));
  return { fresh, page: opened, errors };
}

const stored = (target) => target.evaluate(() => localStorage.getItem('vessarin.people'));
const listed = (target) => target.$$eval('#people-list button.person', (buttons) => buttons.map((b) => b.textContent));
const message = (target) => target.evaluate(() => {
  const element = document.getElementById('people-message');
  return element.hidden ? null : element.textContent;
});

async function save(target, name) {
  await target.fill('#save-name', name);
  await target.click('#save button[type="submit"]');
}

// Reads these words through a link and saves them under the name.
async function saveReading(target, query, name) {
  await open(target, query);
  await save(target, name);
}

// ---- The steps ----------------------------------------------------------------------

// The lines shown behind each card's disclosure, by card and label.
function stepsShown(target) {
  return target.evaluate(() => Object.fromEntries([...document.querySelectorAll('#readings .reading')].map((card) => {
    const details = card.querySelector('details.steps');
    if (!details) {
      return [card.className, null];
    }
    details.open = true;
    const terms = [...details.querySelectorAll('dt')].map((term) => term.textContent);
    const lines = [...details.querySelectorAll('dd')].map((line) => line.textContent);
    return [card.className.replace('reading ', ''), Object.fromEntries(terms.map((term, i) => [term, lines[i]]))];
  })));
}

const LABELS = {
  birth: [['year', '年'], ['month', '月'], ['day', '日'], ['number', '誕生数']],
  name: [['surname', '姓数'], ['given_name', '名数'], ['number', '姓名数'], ['consonant', '子音数'], ['vowel', '母音数']],
  day: [['birth_day', '誕生日'], ['target_day', '占う日'], ['number', '日霊数']],
};
const NUMBER_FIELDS = {
  birth: { number: 'number' },
  name: { surname: 'surname_number', given_name: 'given_name_number', number: 'number', consonant: 'consonant_number', vowel: 'vowel_number' },
  day: { number: 'number' },
};

// query, and every line that must be shown, written out: the worked examples, master numbers,
// where the folding stops, and a folding step of a five-digit number, which is split before
// its last digit (3276+7), never after its first.
const MASTER = '（マスターナンバーなので、ここで止めます）';
const STEP_CASES = [
  [ALL_LINK, {
    birth: { 年: '1+9+9+0 = 19 → 1+9 = 10 → 1+0 = 1', 月: '5', 日: '3', 誕生数: '1+5+3 = 9' },
    name: { 姓数: '2+1+4+7+5 = 19 → 1+9 = 10 → 1+0 = 1', 名数: '1+6+5+8+5+1 = 26 → 2+6 = 8', 姓名数: '1+8 = 9',
      子音数: '2+4+5+1+5+8 = 25 → 2+5 = 7', 母音数: '1+7+6+5+1 = 20 → 2+0 = 2' },
    day: { 誕生日: '3', 占う日: '20 → 2+0 = 2', 日霊数: '3+2 = 5' } }],
  ['?t=2009,2,9', { birth: { 年: `2+0+0+9 = 11${MASTER}`, 月: '2', 日: '9', 誕生数: `11+2+9 = 22${MASTER}` } }],
  ['?t=1984,12,29', { birth: { 年: `1+9+8+4 = 22${MASTER}`, 月: '12 → 1+2 = 3', 日: `29 → 2+9 = 11${MASTER}`, 誕生数: '22+3+11 = 36 → 3+6 = 9' } }],
  ['?s=ITOH,KEN&d=29,29', {
    name: { 姓数: '1+4+7+5 = 17 → 1+7 = 8', 名数: '2+5+5 = 12 → 1+2 = 3', 姓名数: `8+3 = 11${MASTER}`, 子音数: '4+5+2+5 = 16 → 1+6 = 7',
      母音数: '1+7+5 = 13 → 1+3 = 4' },
    day: { 誕生日: '29 → 2+9 = 11 → 1+1 = 2', 占う日: '29 → 2+9 = 11 → 1+1 = 2', 日霊数: '2+2 = 4' } }],
  ['?s=A,', { name: { 姓数: '1', 名数: '0', 姓名数: '1+0 = 1', 子音数: '0', 母音数: '1' } }],
  ['?d=3,32767', { day: { 誕生日: '3', 占う日: '32767 → 3276+7 = 3283 → 328+3 = 331 → 33+1 = 34 → 3+4 = 7', 日霊数: '3+7 = 10 → 1+0 = 1' } }],
];
for (const [query, lines] of STEP_CASES) {
  await check(`steps: ${query} shows each fold of the record`, async () => {
    await open(page, query);
    const shown = await stepsShown(page);
    const words = [...new URLSearchParams(query)].map(([key, value]) => `/${key}${value}`);
    const record = nativeRecord(words);
    for (const key of ['birth', 'name', 'day']) {
      if (!record[key] !== !lines[key]) {
        return `the record has ${key} ${Boolean(record[key])}, the case ${Boolean(lines[key])}`;
      }
      if (!record[key]) {
        continue;
      }
      if (!record[key].steps || !shown[key]) {
        return `no steps for ${key}: the record has ${JSON.stringify(record[key].steps)}`;
      }
      for (const [field, label] of LABELS[key]) {
        const fold = record[key].steps[field];
        if (shown[key][label] !== lines[key][label]) {
          return `${key} ${label}: shown ${JSON.stringify(shown[key][label])}, expected ${JSON.stringify(lines[key][label])}`;
        }
        // The fold ends at the number the reading prints.
        const number = NUMBER_FIELDS[key][field];
        if (number && fold.values.at(-1) !== record[key][number]) {
          return `${key} ${field} ends at ${fold.values.at(-1)}, the record's ${number} is ${record[key][number]}`;
        }
        if (!shown[key][label].includes(String(fold.values.at(-1))) || !fold.terms.every((t) => shown[key][label].includes(String(t)))) {
          return `${key} ${label}: ${shown[key][label]} leaves out a term or the number`;
        }
      }
    }
    // The terminal's text is untouched by the steps.
    const text = await page.textContent('#reading');
    return differ(native(words).stdout, text);
  });
}

// ---- People on this device -------------------------------------------------------------

await check('people: saved, listed, opened with one tap, renamed and deleted', async () => {
  const { fresh, page: p, errors } = await freshPage();
  try {
    await saveReading(p, ALL_LINK, '加藤さん');
    await saveReading(p, '?t=2009,2,9', '妹');
    if (JSON.stringify(await listed(p)) !== '["加藤さん","妹"]') {
      return `listed ${await listed(p)}`;
    }
    // What is kept is the words alone.
    const kept = JSON.parse(await stored(p));
    if (JSON.stringify(kept.people) !== JSON.stringify([{ name: '加藤さん', words: ALL_WORDS }, { name: '妹', words: ['/t2009,2,9'] }])) {
      return `stored ${JSON.stringify(kept)}`;
    }
    // Opened from a fresh empty page, each reading is read again from its words, for today.
    await openWithPeople(p);
    const today = await p.evaluate(() => new Date().getDate());
    await p.click('#people-list button.person >> text=加藤さん');
    let problem = differ(native(['/t1990,5,3', '/sKATOH,JUNPEI', `/d3,${today}`]).stdout, await p.textContent('#reading'));
    if (problem || (await p.inputValue('#s-surname')) !== 'KATOH') {
      return `opening 加藤さん: ${problem}`;
    }
    await p.click('#people-list button.person >> text=妹');
    problem = differ(native(['/t2009,2,9', `/d9,${today}`]).stdout, await p.textContent('#reading'));
    if (problem || (await p.inputValue('#s-surname')) !== '' || (await p.inputValue('#d-birth')) !== '9') {
      return `opening 妹 left the other fields or read otherwise: ${problem}`;
    }
    await p.click('button[aria-label="妹の名前を変更"]');
    await p.fill('#rename-input', '  妹のみき ');
    await p.click('#people-list >> text=変更する');
    if (JSON.stringify(await listed(p)) !== '["加藤さん","妹のみき"]' || !(await stored(p)).includes('妹のみき')) {
      return `after renaming: ${await listed(p)}`;
    }
    await p.click('button[aria-label="加藤さんを削除"]');
    if (JSON.stringify(await listed(p)) !== '["妹のみき"]' || (await stored(p)).includes('加藤')) {
      return `after deleting: ${await listed(p)}`;
    }
    // Kept across a reload, and an empty name is not saved: the field says so under it, and
    // says nothing more once a name is saved.
    await open(p, '?d=3,20');
    await save(p, '  ');
    const saveMessage = () => p.evaluate(() => {
      const said = document.getElementById('save-message');
      return said.hidden ? null : said.textContent;
    });
    if ((await saveMessage()) !== SAY.noName || JSON.stringify(await listed(p)) !== '["妹のみき"]' || (await p.evaluate(() => document.activeElement.id)) !== 'save-name') {
      return `an empty name: ${await saveMessage()} ${await listed(p)}`;
    }
    await save(p, '日');
    if ((await saveMessage()) !== null || JSON.stringify(await listed(p)) !== '["妹のみき","日"]') {
      return `a name after the empty one: ${await saveMessage()} ${await listed(p)}`;
    }
    return errors.join('; ');
  } finally {
    await fresh.close();
  }
});

// 削除 offers 「元に戻す」 where the person stood, for 10 s of the page's own clock or until the
// next tap; it puts the person back in their place, and a second 削除 makes the first final.
await check('people: 削除 can be undone in place for 10 s, or until the next tap', async () => {
  const { fresh, page: p, errors } = await freshPage();
  try {
    await p.clock.install();
    await saveReading(p, ALL_LINK, 'A');
    for (const name of ['B', 'C', 'D']) {
      await save(p, name);
    }
    await p.setViewportSize({ width: 320, height: 568 });
    // From here on the page's time moves only as the test moves it.
    await p.clock.pauseAt(await p.evaluate(() => Date.now() + 1000));
    const words = JSON.parse(await stored(p)).people;
    // The list's rows as shown, the offer as 「…」 with its text, the button focused.
    const rows = () => p.$$eval('#people-list li', (items) => items.map((item) => (item.querySelector('.person')
      ? item.querySelector('.person').textContent : `「${item.textContent}」${item.contains(document.activeElement) ? ' focused' : ''}`)));
    const undoInView = () => p.evaluate(() => {
      const box = [...document.querySelectorAll('#people-list button')].find((b) => b.textContent === '元に戻す')?.getBoundingClientRect();
      return box !== undefined && box.top >= 0 && box.bottom <= innerHeight;
    });
    const steps = [
      ['deleting B', () => p.click('button[aria-label="Bを削除"]'), ['A', '「「B」を削除しました。元に戻す」 focused', 'C', 'D'], 'ACD'],
      ['9.9 s later', () => p.clock.runFor(9900), ['A', '「「B」を削除しました。元に戻す」 focused', 'C', 'D'], 'ACD'],
      ['元に戻す', () => p.click('text=元に戻す'), ['A', 'B', 'C', 'D'], 'ABCD'],
      ['deleting B again', () => p.click('button[aria-label="Bを削除"]'), ['A', '「「B」を削除しました。元に戻す」 focused', 'C', 'D'], 'ACD'],
      ['10 s later', () => p.clock.runFor(10000), ['A', 'C', 'D'], 'ACD'],
      ['deleting the first', () => p.click('button[aria-label="Aを削除"]'), ['「「A」を削除しました。元に戻す」 focused', 'C', 'D'], 'CD'],
      ['a second 削除', () => p.click('button[aria-label="Dを削除"]'), ['C', '「「D」を削除しました。元に戻す」 focused'], 'C'],
      ['元に戻す puts back the last alone', () => p.click('text=元に戻す'), ['C', 'D'], 'CD'],
      ['deleting the last', () => p.click('button[aria-label="Dを削除"]'), ['C', '「「D」を削除しました。元に戻す」 focused'], 'C'],
      ['a tap elsewhere', () => p.click('#people-today'), ['C'], 'C'],
      ['deleting the only one', () => p.click('button[aria-label="Cを削除"]'), ['「「C」を削除しました。元に戻す」 focused'], ''],
      ['a keystroke in a field', () => p.fill('#save-name', 'x'), [], ''],
    ];
    for (const [step, act, want, kept] of steps) {
      await act();
      const shown = await rows();
      const people = JSON.parse((await stored(p)) ?? '{"people":[]}').people;
      const wantPeople = [...kept].map((name) => words.find((person) => person.name === name));
      if (JSON.stringify(shown) !== JSON.stringify(want) || JSON.stringify(people) !== JSON.stringify(wantPeople)) {
        return `${step}: shown ${JSON.stringify(shown)}, stored ${people.map((person) => person.name)}`;
      }
      if (want.some((row) => row.endsWith('focused')) && !(await undoInView())) {
        return `${step}: 元に戻す is out of view at 320×568`;
      }
    }
    return errors.join('; ');
  } finally {
    await fresh.close();
  }
});

await check('people: 「すべて削除」 asks once more, and deletes only when told', async () => {
  const { fresh, page: p } = await freshPage();
  try {
    await saveReading(p, ALL_LINK, 'A');
    await save(p, 'B');
    await p.click('#people-clear');
    if (!(await p.isVisible('#people-confirm')) || (await listed(p)).length !== 2) {
      return 'no question asked';
    }
    await p.click('#people-confirm-no');
    if ((await listed(p)).length !== 2 || (await p.isVisible('#people-confirm'))) {
      return 'cancelling deleted';
    }
    await p.click('#people-clear');
    await p.click('#people-confirm-yes');
    return (await listed(p)).length === 0 && (await stored(p)) === null && (await p.isVisible('#people-none'))
      ? '' : `left ${await listed(p)} ${await stored(p)}`;
  } finally {
    await fresh.close();
  }
});

// Today's list as shown: each person's name, the numbers beside it, and the day's line.
const todayShown = (target) => target.$$eval('#today-list li', (items) => items.map((item) => [
  item.querySelector('button.person').textContent, item.querySelector('.about')?.textContent ?? '', item.querySelector('p').textContent]));

// The same line as the terminal program gives it for the birth day written in the case.
function todayExpected(name, words, birthDay, today) {
  const asked = words.filter((word) => word[1] !== 'd');
  const record = asked.length === 0 ? {} : nativeRecord(asked);
  const numbers = [record.birth && `誕生数 ${record.birth.number}`, record.name && `姓名数 ${record.name.number}`].filter(Boolean).join(' ');
  if (birthDay === null) {
    return [name, numbers, SAY.noBirthDay];
  }
  const { day } = nativeRecord([`/d${birthDay},${today}`]);
  return [name, numbers, `日霊数 ${day.number} ${day.text}`];
}

await check('people: 「今日の運勢」 gives every saved person today\'s day reading, also after a link', async () => {
  const { fresh, page: p } = await freshPage();
  try {
    await saveReading(p, '?d=3,20', 'day');
    await saveReading(p, '?t=1990,5,17', 'birth');
    await saveReading(p, '?s=KATOH,JUNPEI', 'name');
    // A link opens its reading, not today's list, which a tap then shows.
    if (await p.isVisible('#today-first')) {
      return 'today\'s list shown above a link\'s reading';
    }
    await p.click('#people-today');
    const today = await p.evaluate(() => new Date().getDate());
    const lines = await todayShown(p);
    const expected = [todayExpected('day', ['/d3,20'], 3, today), todayExpected('birth', ['/t1990,5,17'], 17, today),
      todayExpected('name', ['/sKATOH,JUNPEI'], null, today)];
    return JSON.stringify(lines) === JSON.stringify(expected) ? '' : `${JSON.stringify(lines)}, expected ${JSON.stringify(expected)}`;
  } finally {
    await fresh.close();
  }
});

// People as the page as it was kept them (version 1), with the birth day each must be read
// from: the birth date's day wherever there is one.
const KEPT = [
  ['birth date only', ['/t2000,12,24'], 24, '2000 年 12 月 24 日生まれ'],
  ['day only', ['/d17,5'], 17, '17 日生まれ'],
  ['both agreeing', ['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,20'], 3, '1990 年 5 月 3 日生まれ'],
  ['both disagreeing', ['/t2000,12,24', '/sSUZUKI,HANAKO', '/d3,3'], 24, '2000 年 12 月 24 日生まれ'],
  ['neither', ['/sITOH,KEN'], null, ''],
];
for (const fixed of [null, new Date(2025, 0, 20, 10, 30)]) {
  await check(`people: each is read from their own birth day, opened on today's list (${fixed ? 'on 2025-01-20' : 'today'})`, async () => {
    const { fresh, page: p, errors } = await freshPage();
    try {
      if (fixed) {
        await fresh.clock.setFixedTime(fixed);
      }
      await keep(p, KEPT.map(([name, words]) => ({ name, words })));
      await openWithPeople(p);
      const now = await p.evaluate(() => [new Date().getMonth() + 1, new Date().getDate()]);
      const today = now[1];
      // Today first: at the top of the page, above the form, with the device's date.
      const [first, form] = await Promise.all(['#today-first', '#form'].map((id) => p.locator(id).boundingBox()));
      const title = await p.textContent('#today-title');
      if (!(await p.isVisible('#today-first')) || first.y > 300 || first.y + first.height > form.y || !title.includes(`${now[0]} 月 ${today} 日`)) {
        return `today's list at ${JSON.stringify(first)}, the form at ${form?.y}, titled ${title}`;
      }
      const lines = await todayShown(p);
      for (const [index, [name, words, birthDay, born]] of KEPT.entries()) {
        const expected = todayExpected(name, words, birthDay, today);
        if (JSON.stringify(lines[index]) !== JSON.stringify(expected)) {
          return `${name}: ${JSON.stringify(lines[index])}, expected ${JSON.stringify(expected)}`;
        }
        // The saved list shows the birth date and the numbers beside the name.
        const about = await p.locator('#people-list li').nth(index).locator('.about').allTextContents();
        if ((about[0] ?? '') !== [born, expected[1]].filter(Boolean).join(' ')) {
          return `${name} listed with ${JSON.stringify(about)}`;
        }
      }
      for (const [name, words, birthDay] of KEPT) {
        await p.click(`#today-list button[aria-label="${name}の結果を開く"]`);
        const asked = [...words.filter((word) => word[1] !== 'd'), ...(birthDay === null ? [] : [`/d${birthDay},${today}`])];
        const problem = differ(native(asked).stdout, await p.textContent('#reading'));
        if (problem) {
          return `opening ${name}: ${problem}`;
        }
        const note = await p.textContent('#birth-note');
        const want = name === 'both disagreeing' ? '保存した誕生日は 3 日です。生年月日の 24 日で占います。' : '';
        if (note !== want || (want && !(await p.isVisible('#birth-note')))) {
          return `opening ${name}, the note under 誕生日 says ${JSON.stringify(note)}`;
        }
      }
      return errors.join('; ');
    } finally {
      await fresh.close();
    }
  });
}

await check('people: 今日 for one person, then a second typed and saved, gives the second her own day', async () => {
  const { fresh, page: p } = await freshPage();
  try {
    await fresh.clock.setFixedTime(new Date(2025, 1, 3, 9));
    await open(p);
    for (const [id, value] of Object.entries({ 't-year': '1990', 't-month': '5', 't-day': '3' })) {
      await p.fill(`#${id}`, value);
    }
    await p.click('#today');
    await p.waitForFunction(() => document.getElementById('reading').textContent !== '');
    for (const [id, value] of Object.entries({ 't-year': '2000', 't-month': '12', 't-day': '24', 's-surname': 'SUZUKI', 's-given': 'HANAKO' })) {
      await p.fill(`#${id}`, value);
    }
    await p.click('#submit');
    const words = ['/t2000,12,24', '/sSUZUKI,HANAKO', '/d24,3'];
    const problem = differ(native(words).stdout, await p.textContent('#reading'));
    if (problem) {
      return `the second reading: ${problem}`;
    }
    await save(p, 'すずき はなこ');
    const kept = JSON.parse(await stored(p)).people;
    if (JSON.stringify(kept) !== JSON.stringify([{ name: 'すずき はなこ', words }])) {
      return `saved ${JSON.stringify(kept)}`;
    }
    await p.click('#people-today');
    const [line] = await todayShown(p);
    const { day } = nativeRecord(['/d24,3']);
    return line[2] === `日霊数 ${day.number} ${day.text}` && day.number === 9 ? '' : `today's list: ${line}`;
  } finally {
    await fresh.close();
  }
});

await check('people: 「今日の運勢」 follows the device\'s date past midnight, and the reading shown stays', async () => {
  const { fresh, page: p } = await freshPage();
  try {
    await fresh.clock.setFixedTime(new Date(2025, 0, 31, 23, 58));
    await keep(p, [{ name: 'A', words: ['/t1990,5,3', '/d3,20'] }]);
    await openWithPeople(p);
    await p.click('#today-list button.person');
    const shown = [await p.textContent('#reading'), p.url()];
    await fresh.clock.setFixedTime(new Date(2025, 1, 1, 0, 2));
    await p.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    const title = await p.textContent('#today-title');
    const [line] = await todayShown(p);
    if (!title.includes('2 月 1 日') || JSON.stringify(line) !== JSON.stringify(todayExpected('A', ['/t1990,5,3'], 3, 1))) {
      return `after midnight: ${title}, ${line}`;
    }
    const problem = differ(native(['/t1990,5,3', '/d3,31']).stdout, await p.textContent('#reading'));
    return problem || (p.url() === shown[1] && shown[0] === (await p.textContent('#reading')) ? '' : `the address became ${p.url()}`);
  } finally {
    await fresh.close();
  }
});

await check('people: exported to a file and imported again, a foreign file refused', async () => {
  const { fresh, page: p } = await freshPage();
  const folder = mkdtempSync(join(tmpdir(), 'vessarin-people-'));
  try {
    await saveReading(p, ALL_LINK, 'A');
    await saveReading(p, '?t=2009,2,9', 'B');
    const [download] = await Promise.all([p.waitForEvent('download'), p.click('#people-export')]);
    const file = join(folder, download.suggestedFilename());
    await download.saveAs(file);
    const exported = readFileSync(file, 'utf8');
    if (exported !== (await stored(p))) {
      return `exported ${exported}`;
    }
    await p.click('#people-clear');
    await p.click('#people-confirm-yes');
    await p.setInputFiles('#people-file', file);
    await p.waitForFunction(() => document.querySelectorAll('#people-list li').length === 2);
    // Importing the same file again adds nobody twice.
    await p.setInputFiles('#people-file', file);
    await p.waitForFunction(() => !document.getElementById('people-message').textContent.includes('を削除'));
    if (JSON.stringify(await listed(p)) !== '["A","B"]') {
      return `imported ${await listed(p)}`;
    }
    writeFileSync(join(folder, 'other.json'), '{"people": "not ours"}');
    await p.setInputFiles('#people-file', join(folder, 'other.json'));
    await p.waitForFunction((text) => document.getElementById('people-message').textContent === text, SAY.badFile);
    return (await stored(p)) === exported ? '' : 'a foreign file changed the list';
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await fresh.close();
  }
});

await check('people: a link is answered before the storage is read', async () => {
  const { fresh, page: p } = await freshPage(() => {
    const getItem = Storage.prototype.getItem;
    Storage.prototype.getItem = function (key) {
      window.readBeforeStorage ??= document.getElementById('reading')?.textContent !== '';
      return getItem.call(this, key);
    };
  });
  try {
    await open(p, ALL_LINK);
    return (await p.evaluate(() => window.readBeforeStorage)) === true ? '' : 'the storage was read first';
  } finally {
    await fresh.close();
  }
});

// A browser too busy to be idle: its idle callbacks come 3 s late.
const BUSY = () => {
  window.idleCame = false;
  window.requestIdleCallback = (callback) => setTimeout(() => {
    window.idleCame = true;
    callback({ didTimeout: true, timeRemaining: () => 0 });
  }, 3000);
};
// A save made at once: in the same task as the save form is offered with the reading, before
// anything else runs, when the page must not yet say that nobody is kept.
const SAVE_AT_ONCE = () => new MutationObserver((changes, observer) => {
  const save = document.getElementById('save');
  if (save && !save.hidden && document.getElementById('reading').textContent !== '') {
    observer.disconnect();
    window.saidNone = !document.getElementById('people-none').hidden;
    document.getElementById('save-name').value = 'C';
    save.requestSubmit();
  }
}).observe(document, { attributes: true, subtree: true, attributeFilter: ['hidden'] });

await check('people: listed though the browser is too busy to be idle; a save at once keeps those stored', async () => {
  const two = [{ name: 'A', words: ['/t1990,5,3'] }, { name: 'B', words: ['/d3,20'] }];
  for (const [busy, saveAtOnce] of [[true, false], [true, true], [false, true]]) {
    const { fresh, page: p } = await freshPage(...(busy ? [BUSY] : []), ...(saveAtOnce ? [SAVE_AT_ONCE] : []));
    try {
      await keep(p, two);
      await open(p, ALL_LINK);
      await p.waitForFunction(() => document.querySelectorAll('#people-list li').length > 0 && !document.getElementById('people-clear').hidden);
      if (saveAtOnce) {
        const kept = JSON.parse(await stored(p)).people.map((person) => person.name);
        if (kept.join() !== 'A,B,C' || JSON.stringify(await listed(p)) !== '["A","B","C"]' || (await p.evaluate(() => window.saidNone))) {
          return `${busy ? 'busy' : 'idle'}: a save at once kept ${kept} and lists ${await listed(p)}, said nobody ${await p.evaluate(() => window.saidNone)}`;
        }
      } else if ((await listed(p)).length !== 2 || (await p.evaluate(() => window.idleCame))) {
        return `listed ${await listed(p)} only once the late idle callback came`;
      }
    } finally {
      await fresh.close();
    }
  }
  return '';
});

await check('people: a name of 100 characters is kept and read back, one of 101 is not the page\'s', async () => {
  const { fresh, page: p } = await freshPage();
  try {
    const longest = '山'.repeat(100);
    await saveReading(p, '?d=3,20', longest);
    await openWithPeople(p);
    if (JSON.stringify(await listed(p)) !== JSON.stringify([longest]) || (await message(p)) !== null) {
      return `read back: ${await listed(p)}, ${await message(p)}`;
    }
    await keep(p, [{ name: `${longest}川`, words: ['/d3,20'] }]);
    await openWithPeople(p);
    return (await message(p)) === SAY.foreign ? '' : `101 characters: ${await message(p)}`;
  } finally {
    await fresh.close();
  }
});

await check('people: a full storage says so and keeps what was saved', async () => {
  const { fresh, page: p } = await freshPage();
  try {
    await saveReading(p, ALL_LINK, 'A');
    const before = await stored(p);
    await p.evaluate(() => {
      Storage.prototype.setItem = () => {
        throw new DOMException('full', 'QuotaExceededError');
      };
    });
    await save(p, 'B');
    if ((await message(p)) !== SAY.full || JSON.stringify(await listed(p)) !== '["A"]' || (await stored(p)) !== before) {
      return `saving: ${await message(p)} ${await listed(p)}`;
    }
    await p.click('button[aria-label="Aの名前を変更"]');
    await p.fill('#rename-input', 'C');
    await p.click('#people-list >> text=変更する');
    return (await message(p)) === SAY.full && (await stored(p)) === before ? '' : `renaming: ${await message(p)}`;
  } finally {
    await fresh.close();
  }
});

await check('people: a disabled storage says so, and the page still reads', async () => {
  const { fresh, page: p, errors } = await freshPage(() => {
    Object.defineProperty(window, 'localStorage', {
      get() {
        throw new DOMException('The document is sandboxed', 'SecurityError');
      },
    });
  });
  try {
    await open(p, ALL_LINK);
    if ((await message(p)) !== SAY.disabled) {
      return `on opening: ${await message(p)}`;
    }
    const problem = differ(native(ALL_WORDS).stdout, await p.textContent('#reading'));
    await save(p, 'A');
    return problem || ((await message(p)) === SAY.disabled && (await listed(p)).length === 0 ? errors.join('; ') : `saving: ${await message(p)}`);
  } finally {
    await fresh.close();
  }
});

await check('people: storage that holds what the page did not write is left as it is', async () => {
  for (const foreign of ['not json', '{"format":"vessarin-people","version":1,"people":[{"name":"","words":[]}]}', '{"format":"other"}']) {
    const { fresh, page: p } = await freshPage();
    try {
      await open(p);
      await p.evaluate((text) => localStorage.setItem('vessarin.people', text), foreign);
      await open(p, ALL_LINK);
      if ((await message(p)) !== SAY.foreign) {
        return `${foreign}: ${await message(p)}`;
      }
      await save(p, 'A');
      if ((await stored(p)) !== foreign || (await message(p)) !== SAY.foreign) {
        return `${foreign}: saving overwrote it`;
      }
      // Deleting everything is asked for, and then makes room.
      await p.click('#people-clear');
      await p.click('#people-confirm-yes');
      await save(p, 'A');
      if (JSON.stringify(await listed(p)) !== '["A"]') {
        return `${foreign}: after deleting all, ${await listed(p)}`;
      }
    } finally {
      await fresh.close();
    }
  }
  return '';
});

// ---- Sharing ---------------------------------------------------------------------------

// A static server of the one file and of the site's folder, on localhost.
async function serve() {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    const file = path === '/vessarin.html' ? pagePath : join(siteFolder, path.endsWith('/') ? 'index.html' : path.slice(1));
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, origin: `http://localhost:${server.address().port}` };
}

const stubShare = () => {
  window.shared = [];
  navigator.share = (data) => {
    window.shared.push({ ...data, files: data.files?.map((file) => file.name) });
    window.sharedFiles = data.files;
    return Promise.resolve();
  };
};

// What is shared, written out: the numbers and titles alone, and with the box ticked the
// birth date, the name and the two days of the day reading in their order.
const HEAD = 'vessarin 数秘術占い\n';
const SHARED_TEXTS = [
  [ALL_LINK, false, `${HEAD}誕生数 9「深い人類愛と知恵の教師」\n姓名数 9\n日霊数 5（20 日）`],
  [ALL_LINK, true, `${HEAD}誕生数 9「深い人類愛と知恵の教師」（1990 年 5 月 3 日生まれ）\n姓名数 9（KATOH JUNPEI さん）\n日霊数 5（3 日生まれの人の 20 日）`],
  ['?d=3,20', false, `${HEAD}日霊数 5（20 日）`],
  ['?d=3,20', true, `${HEAD}日霊数 5（3 日生まれの人の 20 日）`],
  ['?s=A,', true, `${HEAD}姓名数 1（A さん）`],
];

await check('share: the numbers and titles alone, and the name, the birth date and the link only when ticked', async () => {
  const { server, origin } = await serve();
  try {
    for (const [query, ticked, text] of SHARED_TEXTS) {
      const served = `${origin}/vessarin.html${query}`;
      await page.goto(served);
      await page.waitForSelector('#month:not([aria-busy])', { state: 'attached' });
      if ((await page.textContent('#share')) !== '結果を共有' || (await page.isChecked('#share-personal'))) {
        return `${query}: the button says ${await page.textContent('#share')}, or the box is ticked from the start`;
      }
      if (ticked) {
        await page.check('#share-personal');
      }
      await page.evaluate(stubShare);
      await page.click('#share');
      const shared = await page.evaluate(() => window.shared);
      const url = ticked ? served : undefined;
      if (shared.length !== 1 || shared[0].text !== text || shared[0].url !== url) {
        return `${query} ${ticked}: shared ${JSON.stringify(shared)}`;
      }
      // Without Web Share, the same is copied.
      await page.evaluate(() => {
        delete Navigator.prototype.share;
        navigator.share = undefined;
      });
      await page.click('#share');
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      if (copied !== (ticked ? `${text}\n${served}` : text)) {
        return `${query} ${ticked}: copied ${JSON.stringify(copied)}`;
      }
    }
    return '';
  } finally {
    server.close();
  }
});

await check('share: from file:// the text alone, and when ticked the page says the link opens only here', async () => {
  for (const ticked of [false, true]) {
    await open(page, ALL_LINK);
    if (ticked) {
      await page.check('#share-personal');
    }
    await page.evaluate(stubShare);
    await page.click('#share');
    const shared = await page.evaluate(() => window.shared);
    const notice = await page.textContent('#notice');
    const text = SHARED_TEXTS[ticked ? 1 : 0][2];
    if (shared.length !== 1 || shared[0].url !== undefined || shared[0].text !== text || notice !== (ticked ? FILE_ONLY : '')) {
      return `${ticked}: shared ${JSON.stringify(shared)}, notice ${notice}`;
    }
    await page.evaluate(() => {
      navigator.share = undefined;
    });
    await page.click('#share');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    if (copied !== text) {
      return `${ticked}: copied ${JSON.stringify(copied)}`;
    }
  }
  return '';
});

// Lines broken as Japanese breaks, on a context whose every character is one unit wide:
// between phrases, never before 、。・ or a small kana, by character only inside a phrase
// wider than the line.
const BREAKS = [
  ['複雑、分裂的、利己主義、虚栄心、強情、感傷的、不安定', 10, ['複雑、分裂的、', '利己主義、虚栄心、', '強情、感傷的、不安定']],
  ['活気にあふれた日。やりかけの仕事が完成する。', 12, ['活気にあふれた日。', 'やりかけの仕事が', '完成する。']],
  ['変化の激しい日だ。ハプニングも起こる。', 9, ['変化の激しい日だ。', 'ハプニングも', '起こる。']],
  ['包容力・奉仕・同情・自己犠牲的', 8, ['包容力・奉仕・', '同情・自己犠牲的']],
  ['ZZZZZZZZZZ YYYYYYY さん', 6, ['ZZZZZZ', 'ZZZZ', 'YYYYYY', 'Y さん']],
  ['ハッピーッ。', 4, ['ハッ', 'ピーッ。']],
];
await check('share: the card\'s lines break between phrases, and none begins with 、。・ー or a small kana', () => {
  const context = { measureText: (text) => ({ width: [...text].length }) };
  for (const [text, width, lines] of BREAKS) {
    const got = breakLines(context, text, width);
    if (JSON.stringify(got) !== JSON.stringify(lines)) {
      return `${text} in ${width}: ${JSON.stringify(got)}, expected ${JSON.stringify(lines)}`;
    }
  }
  return '';
});

// The card's texts as drawn: each fillText call with its font and the box its ink takes.
const captureText = () => {
  window.drawn = [];
  const fillText = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (text, x, y) {
    const box = this.measureText(text);
    window.drawn.push({
      text, x, y, size: parseFloat(/(\d+(\.\d+)?)px/.exec(this.font)[1]),
      left: x - box.actualBoundingBoxLeft, right: x + box.actualBoundingBoxRight,
      top: y - box.actualBoundingBoxAscent, bottom: y + box.actualBoundingBoxDescent,
    });
    return fillText.call(this, text, x, y);
  };
  window.png = null;
  navigator.canShare = (data) => Array.isArray(data.files);
  navigator.share = async (data) => {
    window.png = [...new Uint8Array(await data.files[0].arrayBuffer())];
  };
};

async function card(query, colorScheme, ticked) {
  await page.emulateMedia({ colorScheme });
  await open(page, query);
  if (ticked) {
    await page.check('#share-personal');
  }
  await page.evaluate(captureText);
  await page.click('#share-image');
  await page.waitForFunction(() => window.png);
  const { png, drawn, background } = await page.evaluate(() => ({ ...window, background: getComputedStyle(document.body).backgroundColor }));
  await page.emulateMedia({ colorScheme: 'light' });
  return { image: decodePng(Buffer.from(png)), drawn, background: background.match(/\d+/g).map(Number) };
}

// Every card keeps this much of its page's background round its edges.
const EDGE = 48;
const LONG_NAME = `${'Z'.repeat(50)},${'Y'.repeat(49)}`;
const CARDS = [
  [ALL_LINK, 'light', false],
  [ALL_LINK, 'dark', true],
  ['?t=1990,9,29&d=9,9', 'light', true],
  [`?t=1990,9,29&s=${LONG_NAME}&d=29,29`, 'dark', true],
  [`?s=${LONG_NAME}`, 'light', false],
];
await check('share: 「画像で保存」 draws a 1080×1350 card of each reading, the name and birth date only when ticked', async () => {
  for (const [query, colorScheme, ticked] of CARDS) {
    const label = `${query} ${colorScheme}${ticked ? ' ticked' : ''}`;
    const { image, drawn, background } = await card(query, colorScheme, ticked);
    if (image.width !== 1080 || image.height !== 1350) {
      return `${label}: ${image.width}×${image.height}`;
    }
    // Its edges are the page's background all round: nothing runs to the card's edge.
    for (let y = 0; y < 1350; y += 1) {
      const band = y < EDGE || y >= 1350 - EDGE;
      for (let x = 0; x < 1080; x += band || x < EDGE || x >= 1080 - EDGE ? 1 : 1080 - 2 * EDGE) {
        const colour = image.pixel(x, y);
        if (colour.slice(0, 3).some((c, i) => Math.abs(c - background[i]) > 2)) {
          return `${label}: the pixel at ${x}, ${y} is ${colour}, not the background ${background}`;
        }
      }
    }
    for (const { text, size, left, right, top, bottom } of drawn) {
      if (left < EDGE || right > 1080 - EDGE || top < EDGE || bottom > 1350 - EDGE) {
        return `${label}: 「${text}」 is drawn at ${left}–${right}, ${top}–${bottom}`;
      }
      if (size < 32 || /^[、。・ー」）ぁぃぅぇぉっゃゅょァィゥェォッャュョ]/u.test(text)) {
        return `${label}: 「${text}」 at ${size} px`;
      }
    }
    const texts = drawn.map((d) => d.text);
    const all = texts.join('');
    const record = nativeRecord([...new URLSearchParams(query)].map(([key, value]) => `/${key}${value}`));
    const said = [
      record.birth && ['誕生数', String(record.birth.number), record.birth.title],
      record.name && ['姓名数', String(record.name.number), record.name.text.split('。')[0]],
      record.day && ['日霊数', String(record.day.number), record.day.text],
    ].filter(Boolean);
    for (const [kind, number, words] of said) {
      if (!texts.includes(kind) || !texts.includes(number) || !all.includes(words)) {
        return `${label}: ${kind} ${number} 「${words}」 is not on the card: ${JSON.stringify(texts)}`;
      }
    }
    if (texts.at(-1) !== 'vessarin 数秘術占い') {
      return `${label}: the card ends with ${texts.at(-1)}`;
    }
    // The birth date and the name only when ticked.
    const b = record.birth;
    const birthDate = b && `${b.year} 年 ${b.month} 月 ${b.day} 日生まれ`;
    const dayOf = record.day && `${record.day.birth_day} 日生まれの人の ${record.day.target_day} 日`;
    // The name's digits are drawn between its letters: the letters are read without them.
    const words = texts.filter((t) => !/^\d$/.test(t)).join('').replace(/\s/g, '');
    for (const personal of [birthDate, dayOf, record.name?.surname, record.name?.given_name]) {
      if (personal && words.includes(personal.replace(/\s/g, '')) !== ticked) {
        return `${label}: 「${personal}」 is ${ticked ? 'not ' : ''}on the card: ${JSON.stringify(texts)}`;
      }
    }
    if (!ticked && drawn.some((d) => /^[A-Z0-9]$/.test(d.text) && d.size < 100)) {
      return `${label}: letters or digits of the name are drawn: ${JSON.stringify(texts)}`;
    }
  }
  return '';
});

// A text longer than the card holds (the page's day sentence made twenty sentences long):
// whole sentences are left off from its end, and what stays keeps its size and margins.
await check('share: what does not fit on the card is left off by sentence, never set smaller', async () => {
  await open(page, ALL_LINK);
  const sentence = '変化の激しい日だ。';
  await page.evaluate((text) => {
    document.querySelector('.reading.day .sentence').textContent = text;
  }, sentence.repeat(20));
  await page.evaluate(captureText);
  await page.click('#share-image');
  await page.waitForFunction(() => window.png);
  const drawn = await page.evaluate(() => window.drawn);
  const kept = drawn.map((d) => d.text).filter((t) => t.includes('変化')).join('');
  const count = kept.split(sentence).length - 1;
  if (kept !== sentence.repeat(count) || count < 2 || count >= 20) {
    return `the day's words on the card: ${kept}`;
  }
  const bad = drawn.find((d) => d.size < 32 || d.top < EDGE || d.bottom > 1350 - EDGE);
  return bad ? `「${bad.text}」 at ${bad.size} px, ${bad.top}–${bad.bottom}` : '';
});

await check('share: a name on the card keeps its letters in a row over their digits, or is written once', async () => {
  const cases = [[ALL_LINK, 'KATOHJUNPEI', '21475165851'], [`?s=${LONG_NAME}`, null, null]];
  for (const [query, letters, digits] of cases) {
    const { drawn } = await card(query, 'light', true);
    const single = (pattern) => drawn.filter((d) => pattern.test(d.text));
    const row = single(/^[A-Z]$/);
    const under = single(/^\d$/).filter((d) => d.size < 100);
    if (letters === null) {
      // Too long to stay legible over its digits: once, without them.
      const name = drawn.filter((d) => /[ZY]/.test(d.text)).map((d) => d.text).join('');
      if (row.length > 0 || under.length > 0 || name.replace(/\s/g, '') !== `${'Z'.repeat(50)}${'Y'.repeat(49)}さん`) {
        return `${query}: the long name is drawn as ${JSON.stringify(drawn.map((d) => d.text))}`;
      }
      continue;
    }
    if (row.map((d) => d.text).join('') !== letters || under.map((d) => d.text).join('') !== digits) {
      return `${query}: letters ${row.map((d) => d.text)}, digits ${under.map((d) => d.text)}`;
    }
    const oneLine = (list) => list.every((d) => d.y === list[0].y) && list.every((d, i) => i === 0 || d.left > list[i - 1].left);
    if (!oneLine(row) || !oneLine(under) || under[0].y <= row[0].y) {
      return `${query}: the letters are not in one row over the digits: ${JSON.stringify(row.concat(under).map((d) => [d.text, d.x, d.y]))}`;
    }
    // Each digit stands under its letter.
    if (row.some((d, i) => Math.abs((d.left + d.right) / 2 - (under[i].left + under[i].right) / 2) > d.size / 3)) {
      return `${query}: a digit stands apart from its letter`;
    }
  }
  return '';
});

// Where files cannot be shared, the card is downloaded.
await check('share: the card is downloaded where files cannot be shared', async () => {
  const other = await context.browser().newContext({ acceptDownloads: true });
  try {
    const p = await other.newPage();
    await open(p, '?d=3,20');
    await p.evaluate(() => {
      navigator.canShare = () => false;
    });
    const [download] = await Promise.all([p.waitForEvent('download'), p.click('#share-image')]);
    const file = join(mkdtempSync(join(tmpdir(), 'vessarin-png-')), 'image.png');
    await download.saveAs(file);
    const { width, height } = decodePng(readFileSync(file));
    rmSync(dirname(file), { recursive: true, force: true });
    return download.suggestedFilename() === 'vessarin.png' && width === 1080 && height === 1350 ? '' : `downloaded ${width}×${height}`;
  } finally {
    await other.close();
  }
});

// ---- The served site -------------------------------------------------------------------

// An icon's pixels: how many are the motif's white, and how far from the centre the
// farthest of them lies, as a fraction of the side; and whether its corners are clear.
function lookAt(file) {
  const image = decodePng(readFileSync(file));
  let white = 0;
  let blue = 0;
  let farthest = 0;
  for (let y = 0; y < image.height; y += 1) {
    for (let x = 0; x < image.width; x += 1) {
      const [r, g, b, a] = image.pixel(x, y);
      if (a > 128 && r > 200 && g > 200 && b > 200) {
        white += 1;
        farthest = Math.max(farthest, Math.hypot(x + 0.5 - image.width / 2, y + 0.5 - image.height / 2) / image.width);
      } else if (a > 128 && b > r + 60) {
        blue += 1;
      }
    }
  }
  const area = image.width * image.height;
  return { ...image, white: white / area, blue: blue / area, farthest, corner: image.pixel(0, 0)[3] };
}

await check('site: the app is named 数秘術, and its icons are drawn at their sizes with the motif in the safe zone', () => {
  const manifest = JSON.parse(readFileSync(join(siteFolder, 'manifest.webmanifest'), 'utf8'));
  if (manifest.name !== '数秘術占い vessarin' || manifest.short_name !== '数秘術' || manifest.display !== 'standalone') {
    return `manifest ${JSON.stringify(manifest)}`;
  }
  const html = readFileSync(join(siteFolder, 'index.html'), 'utf8');
  const icons = [...manifest.icons, { src: /<link rel="apple-touch-icon" href="([^"]+)">/.exec(html)?.[1], sizes: '180x180', purpose: 'apple' }];
  for (const { src, sizes, purpose } of icons) {
    const look = lookAt(join(siteFolder, src ?? 'no apple-touch-icon'));
    if (`${look.width}x${look.height}` !== sizes) {
      return `${src} is ${look.width}×${look.height}, said to be ${sizes}`;
    }
    // Not blank: the white motif on the blue; an icon for the system to shape fills its
    // square, and a maskable icon's motif stays inside the safe circle of 40 % radius.
    const filled = purpose !== 'any';
    if (look.white < 0.08 || look.blue < 0.4 || (look.corner === 255) !== filled) {
      return `${src}: ${JSON.stringify(look)}`;
    }
    if (look.farthest > (purpose === 'maskable' ? 0.4 : 0.48)) {
      return `${src}: the motif reaches ${look.farthest} of the side from the centre`;
    }
  }
  const purposes = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`).sort().join();
  const policy = /Content-Security-Policy" content="([^"]*)"/.exec(html)[1];
  if (!policy.includes("manifest-src 'self'") || !policy.includes("worker-src 'self'") || !html.includes('rel="manifest"')) {
    return `the site's page: ${policy}`;
  }
  // The worker keeps every file of the site.
  const worker = readFileSync(join(siteFolder, 'sw.js'), 'utf8');
  const kept = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(worker)[1]);
  const served = readdirSync(siteFolder).filter((name) => name !== 'sw.js');
  if (JSON.stringify([...kept].sort()) !== JSON.stringify(['./', ...served].sort())) {
    return `the worker keeps ${kept}, the site holds ${served}`;
  }
  const one = readFileSync(pagePath, 'utf8');
  if (one.includes('manifest') || one.includes('serviceWorker') || one.includes('worker-src')) {
    return 'the one file names a manifest or a worker';
  }
  // Both pages: the title on the home screen, a title bar for each scheme, the tab icon inline.
  for (const [name, text] of [['the one file', one], ['the site', html]]) {
    const bars = [...text.matchAll(/<meta name="theme-color" media="\(prefers-color-scheme: (light|dark)\)" content="(#[0-9a-f]{6})">/g)].map((m) => `${m[1]} ${m[2]}`);
    if (JSON.stringify(bars) !== '["light #2251a8","dark #16171a"]' || !text.includes('<meta name="apple-mobile-web-app-title" content="数秘術">')
      || !/<link rel="icon" href="data:image\/svg\+xml,<svg [^"]+<\/svg>">/.test(text)) {
      return `${name}: theme colours ${bars}, or no title or tab icon`;
    }
  }
  return purposes === '192x192 any,512x512 any,512x512 maskable' ? '' : `icons ${purposes}`;
});

// The tab icon as the browser draws it: the same motif, white on blue.
await check('site: the tab icon is drawn from the page itself, with no request', async () => {
  const one = readFileSync(pagePath, 'utf8');
  const url = /<link rel="icon" href="([^"]+)">/.exec(one)[1];
  const { fresh, page: p } = await freshPage();
  try {
    await p.setContent(`<img id="icon" src="${url.replace(/"/g, '&quot;')}" width="64" height="64">`);
    await p.waitForFunction(() => document.getElementById('icon').complete);
    const png = await p.locator('#icon').screenshot();
    const image = decodePng(png);
    const [r, g, b] = image.pixel(32, 10);
    const ring = image.pixel(32, Math.round(64 * 0.12));
    return b > r + 60 && ring[0] > 200 && ring[1] > 200 && image.width === 64 ? '' : `the icon shows ${[r, g, b]} and ${ring}`;
  } finally {
    await fresh.close();
  }
});

await check('site: installable from localhost, and reads with the network off', async () => {
  const { server, origin } = await serve();
  const profile = mkdtempSync(join(tmpdir(), 'vessarin-profile-'));
  const persistent = await chromium.launchPersistentContext(profile, { executablePath: CHROMIUM, args: QUIET_FLAGS, headless: true });
  try {
    const p = persistent.pages()[0] ?? (await persistent.newPage());
    const errors = [];
    p.on('pageerror', (error) => errors.push(error.message));
    p.on('console', (m) => (m.type() === 'error' ? errors.push(m.text()) : null));
    await p.goto(`${origin}/`);
    await p.waitForFunction(async () => (await navigator.serviceWorker.ready).active !== null);
    await p.reload();
    await p.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const session = await persistent.newCDPSession(p);
    // The browser judges the page installable once it has the manifest and its icons: asked
    // again at each frame until it says so, for as long as a test may take.
    let installability = [];
    for (const until = Date.now() + 30000; Date.now() < until;) {
      ({ installabilityErrors: installability } = await session.send('Page.getInstallabilityErrors'));
      if (installability.length === 0) {
        break;
      }
      await p.evaluate(() => new Promise(requestAnimationFrame));
    }
    if (installability.length > 0) {
      return `installability: ${JSON.stringify(installability)}`;
    }
    await persistent.setOffline(true);
    await p.goto(`${origin}/${ALL_LINK}`);
    await p.waitForSelector('#result:not([aria-busy])', { state: 'attached' });
    const problem = differ(native(ALL_WORDS).stdout, await p.textContent('#reading'));
    await p.reload();
    await p.waitForSelector('#result:not([aria-busy])', { state: 'attached' });
    const reloaded = differ(native(ALL_WORDS).stdout, await p.textContent('#reading'));
    // The installed app opens on today's list as the file does.
    await p.evaluate(() => localStorage.setItem('vessarin.people', '{"format":"vessarin-people","version":1,"people":[{"name":"A","words":["/d3,20"]}]}'));
    await p.goto(`${origin}/`);
    await p.waitForSelector('#people:not([aria-busy])', { state: 'attached' });
    const first = await p.isVisible('#today-list button[aria-label="Aの結果を開く"]') ? '' : 'the app did not open on today\'s list';
    return problem || reloaded || first || errors.join('; ');
  } finally {
    await persistent.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

// ---- The new states at phone and desktop sizes -------------------------------------------

// Puts the page in each new state: people saved and listed, one being renamed, the
// question before deleting all, today's list (asked for, and first on a page opened with no
// link), 誕生日 unlike the birth date's day, and the steps shown; calls visit in each.
async function eachState(target, viewport, visit) {
  const openSteps = () => target.evaluate(() => document.querySelectorAll('details.steps').forEach((d) => {
    d.open = true;
  }));
  await target.evaluate(() => localStorage.clear());
  await open(target, ALL_LINK, viewport);
  await save(target, '加藤 純平');
  await save(target, 'とても長い名前の人をここに保存してみるとどうなるか');
  const states = [
    ['the saved list', async () => {}],
    ['renaming', async () => target.click('#people-list li:first-child >> text=名前を変更')],
    ['asking before deleting all', async () => target.click('#people-clear')],
    ['today\'s list', async () => target.click('#people-today')],
    ['a deletion to undo', async () => target.click('#people-list li:first-child >> text=削除')],
    ['today first', async () => {}, ''],
    ['誕生日 unlike the birth date', async () => target.fill('#d-birth', '24')],
    ['the steps shown', openSteps],
    // The longest name's sums, and masters where the folding stops.
    ['long steps', openSteps, `?t=1990,9,29&s=${'Z'.repeat(50)},${'Y'.repeat(49)}&d=29,29`],
  ];
  for (const [state, act, query = ALL_LINK] of states) {
    await open(target, query, viewport);
    await target.waitForSelector('#people:not([aria-busy])', { state: 'attached' });
    await act();
    const problem = await visit(state);
    if (problem) {
      return `${state}: ${problem}`;
    }
  }
  return '';
}

for (const [width, colorScheme] of [[320, 'light'], [320, 'dark'], [360, 'light'], [360, 'dark'], [1280, 'light'], [1280, 'dark']]) {
  await check(`axe finds no violation in the app's states (${width} px, ${colorScheme})`, async () => {
    await page.emulateMedia({ colorScheme });
    try {
      return await eachState(page, { width, height: 780 }, async () => {
        const { violations } = await new AxeBuilder({ page }).analyze();
        return violations.length === 0 ? '' : violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`).join('; ');
      });
    } finally {
      await page.emulateMedia({ colorScheme: 'light' });
    }
  });
}

// Targets of at least 44 px, 8 px apart, text of at least 16 px, and nothing wider than
// a 320 px screen, in each new state.
await check('the app\'s states at 320 px: targets, spacing, type sizes, no sideways scrolling', async () =>
  eachState(page, { width: 320, height: 568 }, () => page.evaluate(() => {
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) {
      return `the page is ${root.scrollWidth} px wide`;
    }
    const scope = '#today-first, #group-d, #people, #save, #readings details.steps, #actions';
    const targets = [...document.querySelectorAll(`:is(${scope}) :is(button, input, summary), #actions button`)]
      .filter((element) => element.getClientRects().length > 0);
    for (const target of targets) {
      const box = target.getBoundingClientRect();
      if (box.width < 44 || box.height < 44) {
        return `${target.id || target.textContent} is ${box.width}×${box.height}`;
      }
      for (const other of targets) {
        const next = other.getBoundingClientRect();
        if (other === target) {
          continue;
        }
        const gapX = Math.max(next.left - box.right, box.left - next.right);
        const gapY = Math.max(next.top - box.bottom, box.top - next.bottom);
        if (Math.max(gapX, gapY) < 8) {
          return `${target.textContent} and ${other.textContent} are ${Math.max(gapX, gapY)} px apart`;
        }
      }
    }
    for (const element of document.querySelectorAll(`:is(${scope}) *`)) {
      if (element.getClientRects().length > 0 && element.childNodes[0]?.nodeType === Node.TEXT_NODE && parseFloat(getComputedStyle(element).fontSize) < 16) {
        return `${element.tagName} "${element.textContent.slice(0, 20)}" is set at ${getComputedStyle(element).fontSize}`;
      }
    }
    return '';
  })));

await check('screenshots of the app\'s states at 320×568', async () => {
  const folder = join(dirname(pagePath), 'screenshots');
  mkdirSync(folder, { recursive: true });
  let index = 0;
  return eachState(page, { width: 320, height: 568 }, async (state) => {
    index += 1;
    const target = { 'the steps shown': '#readings', 'today\'s list': '#today-title', 'today first': '#today-first',
      '誕生日 unlike the birth date': '#group-d' }[state] ?? '#people';
    await page.locator(target).scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(folder, `app-${index}-${state.replace(/\W+/g, '-')}.png`) });
    return '';
  });
});

// The app as installed, for the README: its icons as a home screen shows them (the
// maskable one cut to a circle, the apple-touch one rounded by the system) under the
// manifest's short name, and its window in either scheme under the title bar's colour.
await check('screenshot of the installed app: its icons and its window in either scheme', async () => {
  const { server, origin } = await serve();
  const { fresh, page: p, errors } = await freshPage();
  try {
    const html = readFileSync(join(siteFolder, 'index.html'), 'utf8');
    const { short_name: label } = JSON.parse(readFileSync(join(siteFolder, 'manifest.webmanifest'), 'utf8'));
    const windows = [];
    for (const colorScheme of ['light', 'dark']) {
      await p.emulateMedia({ colorScheme });
      await p.setViewportSize({ width: 360, height: 640 });
      await p.goto(`${origin}/${ALL_LINK}`);
      await p.waitForSelector('#result:not([aria-busy])', { state: 'attached' });
      const bar = new RegExp(`<meta name="theme-color" media="\\(prefers-color-scheme: ${colorScheme}\\)" content="([^"]+)">`).exec(html)[1];
      windows.push(`<figure><div class="bar" style="background:${bar}"></div><img src="data:image/png;base64,${(await p.screenshot()).toString('base64')}"></figure>`);
    }
    const icon = (name, shape) => `<figure><img class="${shape}" src="data:image/png;base64,${readFileSync(join(siteFolder, name)).toString('base64')}"><figcaption>${label}</figcaption></figure>`;
    await p.emulateMedia({ colorScheme: 'light' });
    await p.setViewportSize({ width: 1040, height: 720 });
    // A page of its own, outside the site's content security policy.
    await p.goto('about:blank');
    await p.setContent(`<style>body{margin:0;display:flex;gap:24px;padding:24px;background:#d9dde3;font-family:sans-serif}
      .home{display:flex;flex-direction:column;gap:28px;padding:28px;border-radius:24px;background:linear-gradient(#3b4a6b,#7b6a8f)}
      figure{margin:0;text-align:center}.home figcaption{color:#fff;font-size:14px;margin-top:6px}
      .home img{width:96px;height:96px}.circle{border-radius:50%}.rounded{border-radius:22%}
      .bar{height:24px;border-radius:16px 16px 0 0}figure>img:not(.home img){display:block;width:360px;border-radius:0 0 16px 16px}</style>
      <div class="home">${icon('icon-192.png', 'any')}${icon('icon-maskable-512.png', 'circle')}${icon('apple-touch-icon.png', 'rounded')}</div>${windows.join('')}`);
    const folder = join(dirname(pagePath), 'screenshots');
    mkdirSync(folder, { recursive: true });
    await p.screenshot({ path: join(folder, 'app-installed.png') });
    return errors.join('; ');
  } finally {
    await fresh.close();
    server.close();
  }
});

await check('no error or warning on the page over the run', () => (complaints.length === 0 ? '' : complaints.slice(0, 3).join('; ')));

await browser.close();
finish('web-app');
