// The page as an app, in headless Chromium: the steps behind each card against the
// terminal program's record, the people kept in the browser's storage (saved, listed,
// opened, renamed, deleted, exported and imported, and storage that is full, disabled or
// holds what the page did not write), sharing the result as text and as a PNG, and the
// served site installable and reading with the network off.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, extname, join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { pathToFileURL } from 'node:url';

import { FILE_ONLY, resultText } from '../../src/platform/web/page/share.js';
import { SAY } from '../../src/platform/web/page/people.js';
import { CHROMIUM, QUIET_FLAGS, chromium, openPage } from '../browser.mjs';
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
    // Opened from a fresh empty page, each reading is read again from its words.
    await open(p);
    await p.click('#people-list button.person >> text=加藤さん');
    let problem = differ(native(ALL_WORDS).stdout, await p.textContent('#reading'));
    if (problem || (await p.inputValue('#s-surname')) !== 'KATOH') {
      return `opening 加藤さん: ${problem}`;
    }
    await p.click('#people-list button.person >> text=妹');
    problem = differ(native(['/t2009,2,9']).stdout, await p.textContent('#reading'));
    if (problem || (await p.inputValue('#s-surname')) !== '' || (await p.inputValue('#d-birth')) !== '') {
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

await check('people: 「今日の日霊数」 gives every saved person today\'s day reading', async () => {
  const { fresh, page: p } = await freshPage();
  try {
    await saveReading(p, '?d=3,20', 'day');
    await saveReading(p, '?t=1990,5,17', 'birth');
    await saveReading(p, '?s=KATOH,JUNPEI', 'name');
    await p.click('#people-today');
    const today = await p.evaluate(() => new Date().getDate());
    const lines = await p.$$eval('#today-list li', (items) => items.map((item) => item.textContent));
    const want = (birth) => {
      const { day } = nativeRecord([`/d${birth},${today}`]);
      return `日霊数 ${day.number}${day.text}`;
    };
    const expected = [`day ${want(3)}`, `birth ${want(17)}`, `name ${SAY.noBirthDay}`];
    return JSON.stringify(lines) === JSON.stringify(expected) ? '' : `${JSON.stringify(lines)}, expected ${JSON.stringify(expected)}`;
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

await check('share: the result\'s text and link through Web Share, copied without it', async () => {
  const { server, origin } = await serve();
  try {
    const text = resultText(nativeRecord(ALL_WORDS));
    const served = `${origin}/vessarin.html${ALL_LINK}`;
    await page.goto(served);
    await page.waitForSelector('#month:not([aria-busy])', { state: 'attached' });
    if ((await page.textContent('#share')) !== '結果を共有') {
      return `the button says ${await page.textContent('#share')}`;
    }
    await page.evaluate(stubShare);
    await page.click('#share');
    const shared = await page.evaluate(() => window.shared);
    if (shared.length !== 1 || shared[0].text !== text || shared[0].url !== served) {
      return `shared ${JSON.stringify(shared)}`;
    }
    if (!text.includes('誕生数 9「') || !text.includes('姓名数') || !text.includes('日霊数 5')) {
      return `the text lacks a number: ${text}`;
    }
    // Without Web Share, the text and the link are copied.
    await page.evaluate(() => {
      delete Navigator.prototype.share;
      navigator.share = undefined;
    });
    await page.click('#share');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    return copied === `${text}\n${served}` ? '' : `copied ${JSON.stringify(copied)}`;
  } finally {
    server.close();
  }
});

await check('share: from file:// the text alone, and the page says the link opens only here', async () => {
  await open(page, ALL_LINK);
  await page.evaluate(stubShare);
  await page.click('#share');
  const shared = await page.evaluate(() => window.shared);
  const notice = await page.textContent('#notice');
  if (shared.length !== 1 || 'url' in shared[0] && shared[0].url !== undefined || shared[0].text !== resultText(nativeRecord(ALL_WORDS)) || notice !== FILE_ONLY) {
    return `shared ${JSON.stringify(shared)}, notice ${notice}`;
  }
  await page.evaluate(() => {
    navigator.share = undefined;
  });
  await page.click('#share');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  return copied === resultText(nativeRecord(ALL_WORDS)) ? '' : `copied ${JSON.stringify(copied)}`;
});

// The width and height of a PNG, from its header, after checking that it inflates whole.
function pngSize(bytes) {
  if (bytes.subarray(0, 8).toString('hex') !== '89504e470d0a1a0a') {
    throw new Error('not a PNG');
  }
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') {
      idat.push(bytes.subarray(at + 8, at + 8 + length));
    }
    at += 12 + length;
  }
  const width = bytes.readUInt32BE(16);
  const height = bytes.readUInt32BE(20);
  const raw = inflateSync(Buffer.concat(idat));
  const channels = { 2: 3, 6: 4 }[bytes[25]];
  if (raw.length !== height * (width * channels + 1)) {
    throw new Error(`the image data holds ${raw.length} bytes for ${width}×${height}`);
  }
  return { width, height };
}

await check('share: 「画像で保存」 hands a PNG of the cards to Web Share, or downloads it', async () => {
  for (const colorScheme of ['light', 'dark']) {
    await page.emulateMedia({ colorScheme });
    await open(page, ALL_LINK);
    await page.evaluate(() => {
      window.shared = [];
      navigator.canShare = (data) => Array.isArray(data.files);
      navigator.share = async (data) => {
        window.shared.push(data.files.map((file) => [file.name, file.type]));
        const bitmap = await createImageBitmap(data.files[0]);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context2d = canvas.getContext('2d');
        context2d.drawImage(bitmap, 0, 0);
        window.image = {
          width: bitmap.width,
          height: bitmap.height,
          corner: [...context2d.getImageData(2, 2, 1, 1).data],
          background: getComputedStyle(document.body).backgroundColor,
          bytes: [...new Uint8Array(await data.files[0].arrayBuffer())],
        };
      };
    });
    await page.click('#share-image');
    await page.waitForFunction(() => window.image);
    const image = await page.evaluate(() => window.image);
    const shared = await page.evaluate(() => window.shared);
    const size = pngSize(Buffer.from(image.bytes));
    const background = image.background.match(/\d+/g).map(Number);
    if (JSON.stringify(shared) !== '[[["vessarin.png","image/png"]]]' || size.width !== image.width || size.height !== image.height) {
      return `${colorScheme}: shared ${JSON.stringify(shared)}, ${JSON.stringify(size)}`;
    }
    // Three cards of text at most 1080 px wide, on the page's own background.
    if (size.width > 1080 || size.width < 720 || size.height < size.width || image.corner.slice(0, 3).some((c, i) => Math.abs(c - background[i]) > 2)) {
      return `${colorScheme}: ${size.width}×${size.height}, corner ${image.corner} on ${image.background}`;
    }
  }
  await page.emulateMedia({ colorScheme: 'light' });
  // Where files cannot be shared, the PNG is downloaded.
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
    const size = pngSize(readFileSync(file));
    rmSync(dirname(file), { recursive: true, force: true });
    return download.suggestedFilename() === 'vessarin.png' && size.width === 1080 && size.height > 100 ? '' : `downloaded ${JSON.stringify(size)}`;
  } finally {
    await other.close();
  }
});

// ---- The served site -------------------------------------------------------------------

await check('site: the manifest names the app and its icons are PNGs of their sizes', () => {
  const manifest = JSON.parse(readFileSync(join(siteFolder, 'manifest.webmanifest'), 'utf8'));
  if (manifest.name !== '数秘術占い vessarin' || manifest.display !== 'standalone') {
    return `manifest ${JSON.stringify(manifest)}`;
  }
  for (const { src, sizes, purpose } of manifest.icons) {
    const { width, height } = pngSize(readFileSync(join(siteFolder, src)));
    if (`${width}x${height}` !== sizes) {
      return `${src} is ${width}×${height}, said to be ${sizes}`;
    }
  }
  const purposes = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`).sort().join();
  const html = readFileSync(join(siteFolder, 'index.html'), 'utf8');
  const policy = /Content-Security-Policy" content="([^"]*)"/.exec(html)[1];
  if (!policy.includes("manifest-src 'self'") || !policy.includes("worker-src 'self'") || !html.includes('rel="manifest"')) {
    return `the site's page: ${policy}`;
  }
  const one = readFileSync(pagePath, 'utf8');
  if (one.includes('manifest') || one.includes('serviceWorker') || one.includes('worker-src')) {
    return 'the one file names a manifest or a worker';
  }
  return purposes === '192x192 any,512x512 any,512x512 maskable' ? '' : `icons ${purposes}`;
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
    let installability = [];
    for (let attempt = 0; attempt < 20; attempt += 1) {
      ({ installabilityErrors: installability } = await session.send('Page.getInstallabilityErrors'));
      if (installability.length === 0) {
        break;
      }
      await p.waitForTimeout(250);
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
    return problem || differ(native(ALL_WORDS).stdout, await p.textContent('#reading')) || errors.join('; ');
  } finally {
    await persistent.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

// ---- The new states at phone and desktop sizes -------------------------------------------

// Puts the page in each new state: people saved and listed, one being renamed, the
// question before deleting all, today's list, and the steps shown; calls visit in each.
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
    ['the steps shown', openSteps],
    // The longest name's sums, and masters where the folding stops.
    ['long steps', openSteps, `?t=1990,9,29&s=${'Z'.repeat(50)},${'Y'.repeat(49)}&d=29,29`],
  ];
  for (const [state, act, query = ALL_LINK] of states) {
    await open(target, query, viewport);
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
    const scope = '#people, #save, #readings details.steps, #actions';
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
    const target = { 'the steps shown': '#readings', 'today\'s list': '#today-title' }[state] ?? '#people';
    await page.locator(target).scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(folder, `app-${index}-${state.replace(/\W+/g, '-')}.png`) });
    return '';
  });
});

await check('no error or warning on the page over the run', () => (complaints.length === 0 ? '' : complaints.slice(0, 3).join('; ')));

await browser.close();
finish('web-app');
