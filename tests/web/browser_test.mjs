// Drives vessarin.html in headless Chromium as a person would (fill the form, press the
// button, open a shared link, type in kana) and compares the #reading text with what the
// terminal program prints for the same words. Screenshots go beside the page.
import { mkdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { ASK_FOR_ONE, NO_COMMAND_LINE, REFUSALS, REJECTED, commandLine, queryOf } from '../../src/platform/web/page/form.js';
import { check, differ, finish, native, pagePath, root } from './support.mjs';

const { chromium } = createRequire(join(root, 'package.json'))('playwright-core');

const executablePath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic', '--disable-default-apps', '--disable-extensions', '--no-default-browser-check'],
});
const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
const pageUrl = pathToFileURL(pagePath).href;

// Every request and every complaint of every page of the run, checked at the end.
const requests = [];
const complaints = [];
context.on('request', (request) => requests.push(request.url()));
const page = await context.newPage();
page.on('pageerror', (error) => complaints.push(error.message));
page.on('console', (message) => {
  if (message.type() === 'error' || message.type() === 'warning') {
    complaints.push(message.text());
  }
});
page.on('dialog', (dialog) => {
  complaints.push(`dialog: ${dialog.message()}`);
  dialog.dismiss();
});

const FIELDS = ['t-year', 't-month', 't-day', 's-surname-kana', 's-given-kana', 's-surname', 's-given', 'd-birth', 'd-target'];

// What a person sees after a reading: the text of each part that is shown.
function seen() {
  return page.evaluate((fields) => {
    const byId = (id) => document.getElementById(id);
    const shown = (id) => (byId(id).hidden ? null : byId(id).textContent);
    return {
      reading: byId('reading').textContent,
      readingShown: !byId('reading').hidden,
      status: shown('status'),
      // As it is seen and copied: innerText, which keeps only the spaces that are shown.
      command: shown('command-line') === null ? null : byId('command').innerText,
      withheld: shown('command-withheld'),
      refusals: Object.fromEntries(['t', 's', 'd'].map((l) => [l, shown(`refusal-${l}`)])),
      invalid: fields.filter((id) => byId(id).getAttribute('aria-invalid') === 'true'),
      search: location.search,
      values: Object.fromEntries(fields.map((id) => [id, byId(id).value])),
    };
  }, FIELDS);
}

// Checks what is shown for these words: the terminal's standard output when it accepts
// them, and otherwise no reading, the message and the refusal next to each refused group.
async function expectReading(words, refused = []) {
  const got = await seen();
  const want = native(words);
  if (refused.length === 0) {
    if (want.status !== 0) {
      return `the terminal program refuses ${JSON.stringify(words)}`;
    }
    if (!got.readingShown || got.status !== null) {
      return `no reading shown; status ${JSON.stringify(got.status)}`;
    }
    const problem = differ(want.stdout, got.reading);
    if (problem) {
      return `#reading ${problem}`;
    }
  } else {
    if (want.status !== 1) {
      return `the terminal program accepts ${JSON.stringify(words)}`;
    }
    if (got.readingShown || got.reading !== '' || got.status !== REJECTED) {
      return `a reading or the wrong message is shown: ${JSON.stringify(got.status)}`;
    }
  }
  for (const letter of ['t', 's', 'd']) {
    const wanted = refused.includes(letter) ? REFUSALS[letter] : null;
    if (got.refusals[letter] !== wanted) {
      return `group ${letter} says ${JSON.stringify(got.refusals[letter])}`;
    }
  }
  if (got.command !== commandLine(words)) {
    return `command line ${JSON.stringify(got.command)}`;
  }
  if (got.withheld !== (commandLine(words) === null ? NO_COMMAND_LINE : null)) {
    return `the note on the command line says ${JSON.stringify(got.withheld)}`;
  }
  return '';
}

async function open(query = '', viewport = { width: 1280, height: 900 }) {
  await page.setViewportSize(viewport);
  await page.goto(pageUrl + query);
}

async function fillAndRead(values) {
  for (const [id, value] of Object.entries(values)) {
    await page.fill(`#${id}`, value);
  }
  await page.click('button[type="submit"]');
}

const ALL = { 't-year': '1990', 't-month': '5', 't-day': '3', 's-surname': 'KATOH', 's-given': 'JUNPEI', 'd-birth': '3', 'd-target': '20' };
const ALL_WORDS = ['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,20'];
const birth = (y, m, d) => ({ 't-year': y, 't-month': m, 't-day': d });
const name = (s, g) => ({ 's-surname': s, 's-given': g });
const day = (b, t) => ({ 'd-birth': b, 'd-target': t });

// name, field values, the words they stand for, the groups the core refuses.
const FORM_CASES = [
  ['all three readings', ALL, ALL_WORDS],
  ['birth date alone', birth('1990', '5', '3'), ['/t1990,5,3']],
  ['name alone', name('KATOH', 'JUNPEI'), ['/sKATOH,JUNPEI']],
  ['day alone', day('3', '20'), ['/d3,20']],
  ['birth master 11', birth('1990', '9', '1'), ['/t1990,9,1']],
  ['birth master 22', birth('2002', '7', '29'), ['/t2002,7,29']],
  ['name master 11', name('ITOH', 'KEN'), ['/sITOH,KEN']],
  ['surname master 22', name('NAKAMURA', 'HIKARU'), ['/sNAKAMURA,HIKARU']],
  ['given name without a vowel', name('KATOH', 'RHYTHM'), ['/sKATOH,RHYTHM']],
  ['name without a consonant', name('AEIOU', 'EOU'), ['/sAEIOU,EOU']],
  ['name split by a space in one field', name('katoh junpei', ''), ['/skatoh junpei,']],
  ['two spaces in one field', name('KATOH  JUNPEI', ''), ['/sKATOH  JUNPEI,']],
  ['surname alone', name('KATOH', ''), ['/sKATOH,']],
  ['spaces around the fields', { ...birth(' 1990 ', '5 ', ' 3'), ...day('　3', '20　') }, ['/t1990,5,3', '/d3,20']],
  ['year 0 and target day 0', { ...birth('0', '1', '1'), ...day('31', '0') }, ['/t0,1,1', '/d31,0']],
  ['trailing text after a number', birth('1990年', '5月', '3日'), ['/t1990年,5月,3日']],
  ['month 13', birth('1987', '13', '1'), ['/t1987,13,1'], ['t']],
  ['year 32768', birth('32768', '1', '1'), ['/t32768,1,1'], ['t']],
  ['day not a number', birth('1990', '5', 'abc'), ['/t1990,5,abc'], ['t']],
  ['birth date without a day', birth('1990', '5', ''), ['/t1990,5,'], ['t']],
  ['birth day 32', day('32', '5'), ['/d32,5'], ['d']],
  ['surname of 51 letters', name('A'.repeat(51), 'B'), [`/s${'A'.repeat(51)},B`], ['s']],
  ['a good birth date and a bad day', { ...birth('1990', '5', '3'), ...day('0', '1') }, ['/t1990,5,3', '/d0,1'], ['d']],
  ['two bad groups and a good name', { ...birth('1990', '0', '3'), ...name('KATOH', 'JUNPEI'), ...day('3', '') },
    ['/t1990,0,3', '/sKATOH,JUNPEI', '/d3,'], ['t', 'd']],
];
for (const [title, values, words, refused = []] of FORM_CASES) {
  await check(`form: ${title}`, async () => {
    await open();
    await fillAndRead(values);
    const problem = await expectReading(words, refused);
    if (problem) {
      return problem;
    }
    const got = await seen();
    const texts = Object.fromEntries(words.map((w) => [w[1], w.slice(2)]));
    return got.search === queryOf(texts) ? '' : `address ${got.search}`;
  });
}

await check('form: every group empty', async () => {
  await open('?t=1990,5,3');
  for (const id of FIELDS) {
    await page.fill(`#${id}`, '');
  }
  await page.click('button[type="submit"]');
  const got = await seen();
  if (got.status !== ASK_FOR_ONE || got.readingShown || got.reading !== '' || got.command !== null || got.withheld !== null) {
    return `shown: ${JSON.stringify(got)}`;
  }
  return got.search === '' ? '' : `address ${got.search}`;
});

// name, query, the words it stands for, the refused groups, the address after reading,
// and the fields it fills.
const LINK_CASES = [
  ['all three', '?t=1990,5,3&s=KATOH,JUNPEI&d=3,20', ALL_WORDS, [], '?t=1990,5,3&s=KATOH,JUNPEI&d=3,20',
    { 't-year': '1990', 't-month': '5', 't-day': '3', 's-surname': 'KATOH', 's-given': 'JUNPEI', 'd-birth': '3', 'd-target': '20' }],
  ['in another order', '?d=3,20&t=1990,5,3', ['/t1990,5,3', '/d3,20'], [], '?t=1990,5,3&d=3,20'],
  ['a fourth field', '?t=1990,5,3,9', ['/t1990,5,3,9'], [], '?t=1990,5,3,9', { 't-year': '1990', 't-month': '5', 't-day': '3,9' }],
  ['a name split by a full stop', '?s=KATOH.JUNPEI', ['/sKATOH.JUNPEI'], [], '?s=KATOH.JUNPEI', { 's-surname': 'KATOH', 's-given': 'JUNPEI' }],
  ['a name split by a plus', '?s=KATOH+JUNPEI', ['/sKATOH JUNPEI'], [], '?s=KATOH%20JUNPEI'],
  ['escaped commas', '?t=1990%2C5%2C3', ['/t1990,5,3'], [], '?t=1990,5,3'],
  ['full-width digits and letters', `?t=${encodeURIComponent('１９９０，５，３')}&s=${encodeURIComponent('ＫＡＴＯＨ，ＪＵＮＰＥＩ')}`,
    ['/t1990,5,3', '/sKATOH,JUNPEI'], [], '?t=1990,5,3&s=KATOH,JUNPEI'],
  ['master day link', '?d=29,29', ['/d29,29'], [], '?d=29,29'],
  ['a rejected day', '?d=32,1', ['/d32,1'], ['d'], '?d=32,1'],
  ['an empty birth date', '?t=', ['/t'], ['t'], '?t='],
  ['a NUL ends the word', '?s=KATOH%00JUNPEI', ['/sKATOH'], [], '?s=KATOH'],
  // ^U would erase the pasted "vessarin '/sKATOH" and run touch: no command line is shown.
  ['a control character withholds the command line', '?s=KATOH%15touch%20pwned%20%23', ['/sKATOH\u0015touch pwned #'], [],
    '?s=KATOH%15touch%20pwned%20%23'],
  ['other parameters are left out', '?x=1&d=3,20', ['/d3,20'], [], '?d=3,20'],
];
for (const [title, query, words, refused, address, fields = {}] of LINK_CASES) {
  await check(`link: ${title}`, async () => {
    await open(query);
    const problem = await expectReading(words, refused);
    if (problem) {
      return problem;
    }
    const got = await seen();
    if (got.search !== address) {
      return `address ${got.search}, expected ${address}`;
    }
    for (const [id, value] of Object.entries(fields)) {
      if (got.values[id] !== value) {
        return `field ${id} holds ${JSON.stringify(got.values[id])}`;
      }
    }
    // Reading the form as the link filled it gives the same page.
    const before = got.reading;
    await page.click('button[type="submit"]');
    const again = await seen();
    return refused.length > 0 || again.reading === before ? '' : `pressing the button changed the reading: ${differ(before, again.reading)}`;
  });
}

// name, surname kana, given-name kana, the romaji they fill in.
const KANA_CASES = [
  ['the usage example', 'かとう', 'じゅんぺい', 'KATOH', 'JUNPEI'],
  ['small tsu before t and ch', 'はっとり', 'はっち', 'HATTORI', 'HATCHI'],
  ['n before y', 'さとう', 'しんや', 'SATOH', 'SHINYA'],
  ['n before a vowel, long o as oo', 'おおの', 'けんいち', 'OHNO', 'KENICHI'],
  ['long o after a small ya', 'いとう', 'きょうこ', 'ITOH', 'KYOHKO'],
  ['prolonged mark in hiragana', 'やまだ', 'よーこ', 'YAMADA', 'YOHKO'],
  ['long u as spelt', 'すずき', 'ゆうこ', 'SUZUKI', 'YUUKO'],
  ['katakana with the prolonged mark', 'タナカ', 'ユーコ', 'TANAKA', 'YUUKO'],
  ['the mechanical long o', 'おの', 'こうへい', 'ONO', 'KOHHEI'],
  ['long o in katakana', 'カトウ', 'オーイ', 'KATOH', 'OHI'],
  ['half-width katakana', 'ｻﾄｳ', 'ｼﾞｭﾝ', 'SATOH', 'JUN'],
  ['iteration mark and a small i', 'さゝき', 'ティナ', 'SASAKI', 'TINA'],
  ['doubled k and tch', 'ほっかいどう', 'まっちゃ', 'HOKKAIDOH', 'MATCHA'],
  ['small vowels after a consonant', 'ファン', 'ヴィッティ', 'FAN', 'VITTI'],
  ['the old kana ゐ and ゑ', 'ゐだ', 'すゑ', 'IDA', 'SUE'],
  ['spaces around the kana', '　かとう ', ' じゅんぺい', 'KATOH', 'JUNPEI'],
];
for (const [title, surnameKana, givenKana, surname, given] of KANA_CASES) {
  await check(`kana: ${title}`, async () => {
    await open();
    await fillAndRead({ 's-surname-kana': surnameKana, 's-given-kana': givenKana });
    const got = await seen();
    if (got.values['s-surname'] !== surname || got.values['s-given'] !== given) {
      return `romaji ${got.values['s-surname']} ${got.values['s-given']}, expected ${surname} ${given}`;
    }
    return expectReading([`/s${surname},${given}`]);
  });
}

await check('kana: kanji are not read, the romaji stays and a note says why', async () => {
  await open();
  await fillAndRead({ 's-surname': 'KATOH', 's-surname-kana': '加藤' });
  const note = await page.isVisible('#s-surname-kana-note');
  const surname = await page.inputValue('#s-surname');
  return note && surname === 'KATOH' ? '' : `note shown ${note}, surname ${surname}`;
});

await check('kana: the romaji can be edited after the kana filled it', async () => {
  await open();
  await fillAndRead({ 's-surname-kana': 'おおの', 's-given-kana': 'ゆうこ', 's-given': 'YUKO' });
  return expectReading(['/sOHNO,YUKO']);
});

// An input method first composes, then commits; the romaji follows the committed text.
await check('IME: composing kana and committing them', async () => {
  await open();
  await page.focus('#s-surname-kana');
  const session = await context.newCDPSession(page);
  await session.send('Input.imeSetComposition', { text: 'かと', selectionStart: 2, selectionEnd: 2 });
  await session.send('Input.imeSetComposition', { text: 'かとう', selectionStart: 3, selectionEnd: 3 });
  await session.send('Input.insertText', { text: 'かとう' });
  await session.detach();
  await page.fill('#s-given', 'JUNPEI');
  await page.click('button[type="submit"]');
  return expectReading(['/sKATOH,JUNPEI']);
});

await check('IME: full-width digits and letters', async () => {
  await open();
  await fillAndRead({ ...birth('１９９０', '５', '３'), ...name('ＫＡＴＯＨ', 'ｊｕｎｐｅｉ'), ...day('３', '２０') });
  return expectReading(['/t1990,5,3', '/sKATOH,junpei', '/d3,20']);
});

await check('keyboard: Tab through the fields in order, type, Enter reads', async () => {
  await open();
  await page.keyboard.press('Tab');
  const order = [];
  for (let i = 0; i < FIELDS.length + 1; ++i) {
    order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
    await page.keyboard.press('Tab');
  }
  const want = [...FIELDS, 'BUTTON'];
  if (order.join() !== want.join()) {
    return `focus order ${order}`;
  }
  await page.focus('#t-year');
  await page.keyboard.insertText('１９９０');
  await page.keyboard.press('Tab');
  await page.keyboard.type('5');
  await page.keyboard.press('Tab');
  await page.keyboard.type('3');
  await page.keyboard.press('Enter');
  return expectReading(['/t1990,5,3']);
});

await check('a rejected group moves the focus to its first field', async () => {
  await open();
  await fillAndRead({ ...birth('1990', '5', '3'), ...day('32', '1') });
  const focused = await page.evaluate(() => document.activeElement.id);
  return focused === 'd-birth' ? '' : `focus on ${focused}`;
});

await check('every field has a label, the reading is in a live region', async () => {
  await open();
  return page.evaluate(() => {
    const unlabelled = [...document.querySelectorAll('input')].filter(
      (input) => input.labels.length === 0 || input.labels[0].textContent.trim() === '',
    );
    if (unlabelled.length > 0) {
      return `no label: ${unlabelled.map((i) => i.id)}`;
    }
    if (!document.getElementById('reading').closest('[aria-live]')) {
      return '#reading is in no live region';
    }
    return document.documentElement.lang === 'ja' && document.getElementById('form').noValidate ? '' : 'lang or novalidate';
  });
});

// A link is text to show, never markup: nothing it holds may become an element or run.
const HOSTILE = ['<img src=x onerror="document.title=\'pwned\'">', '"><script>document.title="pwned"</script>',
  "'; rm -rf ~; '"];
await check('a hostile link adds no element and runs nothing', async () => {
  await open();
  const plain = await page.evaluate(() => document.getElementsByTagName('*').length);
  for (const text of HOSTILE) {
    await open(`?s=${encodeURIComponent(text)}&t=${encodeURIComponent(text)}`);
    const state = await page.evaluate(() => ({
      elements: document.getElementsByTagName('*').length,
      images: document.images.length,
      title: document.title,
    }));
    if (state.elements !== plain || state.images !== 0 || state.title === 'pwned') {
      return `${text}: ${JSON.stringify(state)}`;
    }
    const problem = await expectReading([`/t${text}`, `/s${text}`], ['t']);
    if (problem) {
      return `${text}: ${problem}`;
    }
  }
  return '';
});

await check('the reading block keeps its lines whole and its columns aligned at 360 px', async () => {
  await open('?t=1990,5,3&s=KATOH,JUNPEI&d=3,20', { width: 360, height: 800 });
  return page.evaluate(() => {
    const reading = document.getElementById('reading');
    const style = getComputedStyle(reading);
    if (style.whiteSpace !== 'pre') {
      return `white-space ${style.whiteSpace}`;
    }
    if (document.documentElement.scrollWidth > 360) {
      return `the page is ${document.documentElement.scrollWidth} px wide`;
    }
    const lines = reading.textContent.split('\n').length - 1;
    const height = parseFloat(style.lineHeight) * lines;
    if (Math.abs(reading.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom) - height) > 2) {
      return 'lines wrap';
    }
    const context2d = document.createElement('canvas').getContext('2d');
    context2d.font = `${style.fontSize} ${style.fontFamily}`;
    const full = context2d.measureText('\u3000\u3000').width;
    const half = context2d.measureText('    ').width;
    return Math.abs(full - half) < 0.01 ? '' : `two full-width spaces ${full} px, four spaces ${half} px`;
  });
});

await check('dark scheme', async () => {
  await page.emulateMedia({ colorScheme: 'dark' });
  await open('?d=3,20');
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  await page.emulateMedia({ colorScheme: 'light' });
  const [r, g, b] = background.match(/\d+/g).map(Number);
  return r + g + b < 150 ? '' : `background ${background}`;
});

await check('screenshots at 360 and 1280 px, light and dark', async () => {
  const folder = join(dirname(pagePath), 'screenshots');
  mkdirSync(folder, { recursive: true });
  for (const colorScheme of ['light', 'dark']) {
    await page.emulateMedia({ colorScheme });
    for (const width of [360, 1280]) {
      await open('?t=1990,5,3&s=KATOH,JUNPEI&d=3,20', { width, height: 900 });
      await page.screenshot({ path: join(folder, `vessarin-${width}-${colorScheme}.png`), fullPage: true });
    }
  }
  await page.emulateMedia({ colorScheme: 'light' });
  return '';
});

// The same file from a static server: one request for the page and nothing else.
await check('served over HTTP, the page asks for nothing but itself', async () => {
  const served = [];
  const html = readFileSync(pagePath);
  const server = createServer((request, response) => {
    served.push(request.url);
    response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
    response.end(html);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const address = `http://127.0.0.1:${server.address().port}/vessarin.html`;
    await page.goto(`${address}?t=1990,5,3&s=KATOH,JUNPEI&d=3,20`);
    await page.waitForTimeout(300);
    const problem = await expectReading(ALL_WORDS);
    return problem || (served.length === 1 ? '' : `the server was asked for ${served}`);
  } finally {
    server.close();
  }
});

await check('from file://, no request but the page itself, no error, over the whole run', () => {
  const others = requests.filter((url) => !url.startsWith(`${pageUrl}`) && !url.startsWith('http://127.0.0.1:'));
  const pages = requests.filter((url) => url.startsWith(pageUrl)).length;
  if (pages === 0) {
    return 'the page was never opened from file://';
  }
  if (others.length > 0) {
    return `${others.length} other requests: ${others.slice(0, 3)}`;
  }
  return complaints.length === 0 ? '' : `complaints: ${complaints.slice(0, 3)}`;
});

await browser.close();
finish('web-browser');
