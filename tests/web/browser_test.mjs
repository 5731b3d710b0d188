// Drives vessarin.html in headless Chromium as a person would (fill the form, press the
// button, open a shared link, type in kana, copy, share, print) and compares what it shows
// with what the terminal program prints and records for the same words: the #reading text
// byte for byte, and each reading's block against the --json record. Screenshots go beside
// the page.
import { mkdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';

import {
  ASK_FOR_ONE,
  CUT_AT_NUL,
  NEEDS_BIRTH_DAY,
  NO_COMMAND_LINE,
  OLD_BROWSER,
  REFUSALS,
  REJECTED,
  TOO_LONG,
  commandLine,
  queryOf,
  summaryOf,
} from '../../src/platform/web/page/form.js';
import { openPage } from '../browser.mjs';
import { LEFT_OUT, leaves, schema, valueAt } from './fields.mjs';
import { check, differ, finish, native, pagePath, root } from './support.mjs';

const require = createRequire(join(root, 'package.json'));
const { default: AxeBuilder } = require('@axe-core/playwright');

// Every request and every complaint of the run, checked at the end.
const { browser, context, page, requests, complaints } = await openPage({ viewport: { width: 1280, height: 900 } });
await context.grantPermissions(['clipboard-read', 'clipboard-write']);
const pageUrl = pathToFileURL(pagePath).href;
page.on('dialog', (dialog) => {
  complaints.push(`dialog: ${dialog.message()}`);
  dialog.dismiss();
});

const FIELDS = ['t-year', 't-month', 't-day', 's-surname-kana', 's-surname', 's-given-kana', 's-given', 'd-birth', 'd-target'];
const FIELD_NAMES = {
  't-year': 'year', 't-month': 'month', 't-day': 'day', 's-surname': 'surname', 's-given': 'given_name',
  'd-birth': 'birth_day', 'd-target': 'target_day',
};
const nativeRecord = (words) => JSON.parse(native(['--json', ...words]).stdout);

// What a person sees after a reading: the text of each part that is shown.
function seen() {
  return page.evaluate((fields) => {
    const byId = (id) => document.getElementById(id);
    const shown = (id) => (byId(id).hidden ? null : byId(id).textContent);
    const texts = (root, selector) => [...root.querySelectorAll(selector)].map((e) => e.textContent);
    return {
      reading: byId('reading').textContent,
      textShown: !byId('text').hidden,
      blocks: [...byId('readings').children].map((block) => ({
        key: block.className.replace('reading ', ''),
        text: block.textContent,
        labelledBy: byId(block.getAttribute('aria-labelledby'))?.textContent,
        number: block.querySelector('h3 .number').textContent,
        subject: block.querySelector('.subject').textContent,
        title: block.querySelector('.title')?.textContent ?? null,
        lists: [...block.querySelectorAll('.items')].map((list) => texts(list, 'li')),
        sentences: texts(block, '.sentence'),
        values: texts(block, 'h4 .value'),
        letters: [...block.querySelectorAll('.spelled:has(.pair)')].map((p) => texts(p, '.letter').join('')),
        digits: [...block.querySelectorAll('.spelled:has(.pair)')].map((p) => texts(p, '.digit').join('')),
      })),
      status: shown('status'),
      summary: shown('summary'),
      linkNote: shown('link-note'),
      // As it is seen and copied, once its disclosure is opened: innerText, which keeps only
      // the spaces that are shown.
      command: byId('command-line').hidden || byId('command').hidden ? null : (() => {
        const details = byId('command-line');
        const open = details.open;
        details.open = true;
        const text = byId('command').innerText;
        details.open = open;
        return text;
      })(),
      commandLabel: byId('command-line').hidden ? null : byId('command-label').textContent,
      withheld: shown('command-withheld'),
      refusals: Object.fromEntries(['t', 's', 'd'].map((l) => [l, shown(`refusal-${l}`)])),
      invalid: fields.filter((id) => byId(id).getAttribute('aria-invalid') === 'true'),
      described: Object.fromEntries(fields.map((id) => [id, byId(id).getAttribute('aria-describedby')])),
      focused: document.activeElement.id,
      search: location.search,
      values: Object.fromEntries(fields.map((id) => [id, byId(id).value])),
    };
  }, FIELDS);
}

// Checks each block against the terminal program's record for the same words. What the
// blocks show of the record comes from its schema, as in fields_test.mjs: every field of a
// reading that the blocks do not leave out on purpose (LEFT_OUT of fields.mjs) has its value
// in that reading's block, so a field added to the schema is looked for here without a change.
// What the schema does not describe is the blocks' layout, checked here alone: one block for
// each reading, in the page's order; the number in its heading, which labels it; its subject
// line; and なし for a letter the name has none of.
function expectBlocks(got, record) {
  const failed = (problem) => `expectBlocks (tests/web/browser_test.mjs): ${problem}`;
  const keys = ['birth', 'name', 'day'].filter((key) => record[key] !== undefined);
  if (got.blocks.map((block) => block.key).join() !== keys.join()) {
    return failed(`blocks ${got.blocks.map((block) => block.key)}, expected ${keys}`);
  }
  const subjects = {
    birth: (b) => `${b.year} 年 ${b.month} 月 ${b.day} 日生まれ`,
    name: (n) => {
      const full = [n.surname, n.given_name].filter(Boolean).join(' ');
      return full ? `${full} さん` : '名前なし';
    },
    day: (d) => `${d.birth_day} 日生まれの人の ${d.target_day} 日`,
  };
  for (const block of got.blocks) {
    const reading = record[block.key];
    if (block.number !== String(reading.number) || !block.labelledBy?.includes(block.number)) {
      return failed(`the ${block.key} block's number is ${JSON.stringify(block.number)}, labelled ` +
        `${JSON.stringify(block.labelledBy)}, where the record's is ${reading.number}`);
    }
    if (block.subject !== subjects[block.key](reading)) {
      return failed(`the ${block.key} block's subject is ${JSON.stringify(block.subject)}, expected ${JSON.stringify(subjects[block.key](reading))}`);
    }
    if (block.key === 'name') {
      const none = [reading.first_vowel, reading.first_consonant].filter((letter) => letter === null).length;
      if (block.values.filter((value) => value === 'なし').length !== none) {
        return failed(`the name block's values ${JSON.stringify(block.values)} show なし other than for each missing first letter`);
      }
    }
  }
  // The fields, from the schema: each value, or each entry of a list of them, in its block's
  // text or in the letters and digits that it lays out a character a cell.
  const blockOf = Object.fromEntries(got.blocks.map((block) => [block.key, block]));
  for (const [path] of leaves(schema)) {
    const name = path.join('.');
    const value = valueAt(record, path);
    if (name in LEFT_OUT || !(path[0] in blockOf) || value === undefined || value === null || typeof value === 'boolean') {
      continue;
    }
    const block = blockOf[path[0]];
    const seen = (text) => block.text.includes(text) || block.letters.includes(text) || block.digits.includes(text);
    const missing = [value].flat().map(String).filter((text) => text !== '' && !seen(text));
    if (missing.length > 0) {
      return failed(`the ${path[0]} block does not show ${name} (${missing.map((text) => JSON.stringify(text)).join(', ')}), ` +
        'a field of schema/readings.schema.json');
    }
  }
  return '';
}

// Checks what is shown for these words: the terminal's standard output and the record's
// blocks when it accepts them, and otherwise no reading, the message, and the refused
// fields alone marked, each described by what it accepts, the first one focused.
async function expectReading(words, refused = []) {
  const got = await seen();
  const want = native(words);
  if (refused.length === 0) {
    if (want.status !== 0) {
      return `the terminal program refuses ${JSON.stringify(words)}`;
    }
    if (!got.textShown || got.status !== null) {
      return `no reading shown; status ${JSON.stringify(got.status)}`;
    }
    const problem = differ(want.stdout, got.reading) || expectBlocks(got, nativeRecord(words));
    if (problem) {
      return `#reading ${problem}`;
    }
    if (got.summary !== summaryOf(nativeRecord(words))) {
      return `summary ${JSON.stringify(got.summary)}`;
    }
  } else {
    if (want.status !== 1) {
      return `the terminal program accepts ${JSON.stringify(words)}`;
    }
    if (got.textShown || got.reading !== '' || got.blocks.length > 0 || got.status !== REJECTED || got.summary !== null) {
      return `a reading or the wrong message is shown: ${JSON.stringify(got.status)}`;
    }
    if (got.invalid.join() !== refused.join()) {
      return `fields marked invalid: ${got.invalid}, expected ${refused}`;
    }
    if (got.focused !== refused[0]) {
      return `focus on ${got.focused}, expected ${refused[0]}`;
    }
  }
  for (const letter of ['t', 's', 'd']) {
    const field = refused.find((id) => id.startsWith(`${letter}-`));
    if (got.refusals[letter] !== (field ? REFUSALS[FIELD_NAMES[field]] : null)) {
      return `group ${letter} says ${JSON.stringify(got.refusals[letter])}`;
    }
    if (field && got.described[field] !== `refusal-${letter}`) {
      return `${field} is described by ${got.described[field]}`;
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
  // The module is inflated asynchronously; the result is busy until a shared link is read,
  // and the month until the second script (the kana step, the people, sharing) is in.
  await page.waitForSelector('#result:not([aria-busy])', { state: 'attached' });
  await page.waitForSelector('#month:not([aria-busy])', { state: 'attached' });
}

async function press() {
  await page.click('#submit');
}

async function fillAndRead(values) {
  for (const [id, value] of Object.entries(values)) {
    await page.fill(`#${id}`, value);
  }
  await press();
}

const ALL = { 't-year': '1990', 't-month': '5', 't-day': '3', 's-surname': 'KATOH', 's-given': 'JUNPEI', 'd-birth': '3', 'd-target': '20' };
const ALL_WORDS = ['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,20'];
const ALL_LINK = '?t=1990,5,3&s=KATOH,JUNPEI&d=3,20';
const birth = (y, m, d) => ({ 't-year': y, 't-month': m, 't-day': d });
const name = (s, g) => ({ 's-surname': s, 's-given': g });
const day = (b, t) => ({ 'd-birth': b, 'd-target': t });

// name, field values, the words they stand for, the fields the core refuses.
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
  ['a surname of a digit, a name of no letters', name('1', ''), ['/s1,']],
  ['the longest name', name('A'.repeat(50), 'B'.repeat(49)), [`/s${'A'.repeat(50)},${'B'.repeat(49)}`]],
  ['spaces around the fields', { ...birth(' 1990 ', '5 ', ' 3'), ...day('　3', '20　') }, ['/t1990,5,3', '/d3,20']],
  ['year 0 and target day 0', { ...birth('0', '1', '1'), ...day('31', '0') }, ['/t0,1,1', '/d31,0']],
  ['trailing text after a number', birth('1990年', '5月', '3日'), ['/t1990年,5月,3日']],
  ['month 13', birth('1987', '13', '1'), ['/t1987,13,1'], ['t-month']],
  ['year 32768', birth('32768', '1', '1'), ['/t32768,1,1'], ['t-year']],
  ['day not a number', birth('1990', '5', 'abc'), ['/t1990,5,abc'], ['t-day']],
  ['birth date without a day', birth('1990', '5', ''), ['/t1990,5,'], ['t-day']],
  ['birth day 32', day('32', '5'), ['/d32,5'], ['d-birth']],
  ['target day 32768', day('3', '32768'), ['/d3,32768'], ['d-target']],
  ['surname of 51 letters', name('A'.repeat(51), 'B'), [`/s${'A'.repeat(51)},B`], ['s-surname']],
  ['given name of 50 letters', name('A', 'B'.repeat(50)), [`/sA,${'B'.repeat(50)}`], ['s-given']],
  ['a good birth date and a bad day', { ...birth('1990', '5', '3'), ...day('0', '1') }, ['/t1990,5,3', '/d0,1'], ['d-birth']],
  ['two bad groups and a good name', { ...birth('1990', '0', '3'), ...name('KATOH', 'JUNPEI'), ...day('3', '') },
    ['/t1990,0,3', '/sKATOH,JUNPEI', '/d3,'], ['t-month', 'd-target']],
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
  await press();
  const got = await seen();
  if (got.status !== ASK_FOR_ONE || got.textShown || got.reading !== '' || got.blocks.length > 0 || got.command !== null || got.withheld !== null) {
    return `shown: ${JSON.stringify(got).slice(0, 300)}`;
  }
  return got.search === '' ? '' : `address ${got.search}`;
});

await check('form: mending the refused field takes its marks away', async () => {
  await open();
  await fillAndRead(birth('1990', '13', '3'));
  await fillAndRead(birth('1990', '12', '3'));
  const got = await seen();
  return got.invalid.length === 0 && Object.values(got.described).every((d) => d === null || d === 'hint-kana')
    ? expectReading(['/t1990,12,3']) : `still marked: ${got.invalid} ${JSON.stringify(got.described)}`;
});

// name, query, the words the program reads for the same command line, the words the page
// reads (those its fields stand for), the refused fields, the address after reading, and
// the fields it fills.
const LINK_CASES = [
  ['all three', ALL_LINK, ALL_WORDS, ALL_WORDS, [], ALL_LINK, ALL],
  ['in another order', '?d=3,20&t=1990,5,3', ['/d3,20', '/t1990,5,3'], ['/t1990,5,3', '/d3,20'], [], '?t=1990,5,3&d=3,20'],
  ['a fourth field', '?t=1990,5,3,9', ['/t1990,5,3,9'], ['/t1990,5,3,9'], [], '?t=1990,5,3,9', birth('1990', '5', '3,9')],
  ['a name split by a full stop', '?s=KATOH.JUNPEI', ['/sKATOH.JUNPEI'], ['/sKATOH,JUNPEI'], [], '?s=KATOH,JUNPEI', name('KATOH', 'JUNPEI')],
  ['a name split by a plus', '?s=KATOH+JUNPEI', ['/sKATOH JUNPEI'], ['/sKATOH,JUNPEI'], [], '?s=KATOH,JUNPEI'],
  // A plus is a space, which the fields drop around a number as they drop a typed one.
  ['a plus before a number', '?t=1990,+5,3&d=+3,20', ['/t1990,5,3', '/d3,20'], ['/t1990,5,3', '/d3,20'], [], '?t=1990,5,3&d=3,20',
    { ...birth('1990', '5', '3'), ...day('3', '20') }],
  ['escaped commas', '?t=1990%2C5%2C3', ['/t1990,5,3'], ['/t1990,5,3'], [], '?t=1990,5,3'],
  ['full-width digits and letters', `?t=${encodeURIComponent('１９９０，５，３')}&s=${encodeURIComponent('ＫＡＴＯＨ，ＪＵＮＰＥＩ')}`,
    ['/t1990,5,3', '/sKATOH,JUNPEI'], ['/t1990,5,3', '/sKATOH,JUNPEI'], [], '?t=1990,5,3&s=KATOH,JUNPEI'],
  ['master day link', '?d=29,29', ['/d29,29'], ['/d29,29'], [], '?d=29,29'],
  ['a rejected day', '?d=32,1', ['/d32,1'], ['/d32,1'], ['d-birth'], '?d=32,1'],
  ['a rejected month is focused', '?t=1990,13,3', ['/t1990,13,3'], ['/t1990,13,3'], ['t-month'], '?t=1990,13,3'],
  // As on the command line: the later /d counts, the key's case does not matter, /s words
  // go on filling one name, and a refused word refuses the whole line.
  ['a repeated day', '?d=3,20&d=15,100', ['/d3,20', '/d15,100'], ['/d15,100'], [], '?d=15,100', day('15', '100')],
  ['an upper-case key', '?T=1990,5,3', ['/T1990,5,3'], ['/t1990,5,3'], [], '?t=1990,5,3'],
  ['a refused day before a good one', '?d=32,1&D=3,20', ['/d32,1', '/D3,20'], ['/d32,1'], ['d-birth'], '?d=32,1'],
  ['a name over two words', '?s=KATOH,&s=JUNPEI', ['/sKATOH,', '/sJUNPEI'], ['/sKATOH,JUNPEI'], [], '?s=KATOH,JUNPEI'],
  ['two words of one surname', '?s=KATOH&S=JUNPEI', ['/sKATOH', '/SJUNPEI'], ['/sKATOHJUNPEI,'], [], '?s=KATOHJUNPEI,'],
  // A second separator ends the name: the fields hold what is read, and no more.
  ['a second separator', '?s=KATOH,,JUNPEI', ['/sKATOH,,JUNPEI'], ['/sKATOH,'], [], '?s=KATOH,', name('KATOH', '')],
  ['a newline in the given name', '?s=KATOH,JUN%0APEI', ['/sKATOH,JUN\nPEI'], ['/sKATOH,JUN'], [], '?s=KATOH,JUN', name('KATOH', 'JUN')],
  ['a bidirectional control after the surname', '?s=KATOH%E2%80%AE,JUNPEI', ['/sKATOH\u202e,JUNPEI'], ['/sKATOH,'], [], '?s=KATOH,', name('KATOH', '')],
  ['other parameters are left out', '?x=1&d=3,20', ['/d3,20'], ['/d3,20'], [], '?d=3,20'],
  // Each parameter is trimmed as the form trims its fields, then judged as its word.
  ['a spaced birth date before another', '?t=%201990,5,3&t=2009,2,9', ['/t1990,5,3', '/t2009,2,9'], ['/t2009,2,9'], [],
    '?t=2009,2,9', birth('2009', '2', '9')],
  ['a spaced day before a refused one', '?d=3,%2020&d=0,5', ['/d3,20', '/d0,5'], ['/d0,5'], ['d-birth'], '?d=0,5', day('0', '5')],
  ['keys that name properties of every object', '?__proto__=x&t=1990,5,3&constructor=1&CONSTRUCTOR=1&toString=2',
    ['/t1990,5,3'], ['/t1990,5,3'], [], '?t=1990,5,3', birth('1990', '5', '3')],
  // ^U would erase the pasted "vessarin '/t1990,5,3" and run touch: no command line is shown.
  ['a control character withholds the command line', '?t=1990,5,3%15touch%20pwned%20%23', ['/t1990,5,3\u0015touch pwned #'],
    ['/t1990,5,3\u0015touch pwned #'], [], '?t=1990,5,3%15touch%20pwned%20%23'],
  ['a star stays quoted', '?t=1990,5,3*', ['/t1990,5,3*'], ['/t1990,5,3*'], [], '?t=1990,5,3*'],
  // An era is what a person types, never what a link says: H2 is refused as /tH2 is.
  ['an era year is refused', '?t=H2,5,3', ['/tH2,5,3'], ['/tH2,5,3'], ['t-year'], '?t=H2,5,3'],
];
for (const [title, query, programWords, words, refused, address, fields = {}] of LINK_CASES) {
  await check(`link: ${title}`, async () => {
    await open(query, { width: 360, height: 780 });
    const problem = await expectReading(words, refused);
    if (problem) {
      return problem;
    }
    const got = await seen();
    const program = native(programWords);
    if (refused.length === 0 ? program.stdout !== got.reading : program.status !== 1) {
      return `the program reads ${JSON.stringify(programWords)} otherwise: ${differ(program.stdout, got.reading)}`;
    }
    if (got.search !== address) {
      return `address ${got.search}, expected ${address}`;
    }
    for (const [id, value] of Object.entries(fields)) {
      if (got.values[id] !== value) {
        return `field ${id} holds ${JSON.stringify(got.values[id])}`;
      }
    }
    // What the fields show is what is read: the button gives the same.
    await press();
    const again = await seen();
    return again.reading === got.reading && again.status === got.status && again.command === got.command
      ? '' : `pressing the button changed what is shown: ${differ(got.reading, again.reading)} ${again.status}`;
  });
}

// Links whose text no field can hold as it stands: the fields hold what the page reads.
await check('link: spaces around a field are dropped as the form drops them', async () => {
  await open('?t=%201990,5,3');
  const got = await seen();
  return got.values['t-year'] === '1990' ? expectReading(['/t1990,5,3']) : `year ${JSON.stringify(got.values['t-year'])}`;
});

await check('link: a name of no letters asks for a group, as the empty fields do', async () => {
  for (const query of ['?s=%25', '?t=', '?s=*']) {
    await open(query);
    const got = await seen();
    if (got.status !== ASK_FOR_ONE || got.textShown || got.values['s-surname'] !== '' || got.values['s-given'] !== '') {
      return `${query}: ${JSON.stringify(got).slice(0, 200)}`;
    }
    await press();
    if ((await seen()).status !== ASK_FOR_ONE) {
      return `${query}: the button reads otherwise`;
    }
  }
  return '';
});

await check('link: a NUL ends the value, and the page says so', async () => {
  await open('?s=KATOH%00JUNPEI&d=3,20');
  const got = await seen();
  if (got.linkNote !== CUT_AT_NUL || got.values['s-surname'] !== 'KATOH' || got.values['s-given'] !== '') {
    return `note ${JSON.stringify(got.linkNote)}, fields ${got.values['s-surname']} ${got.values['s-given']}`;
  }
  const problem = await expectReading(['/sKATOH,', '/d3,20']);
  await open('?s=KATOH,JUNPEI');
  return problem || ((await seen()).linkNote === null ? '' : 'a note without a NUL');
});

// The module's input holds 262,144 bytes: a word of exactly that many (with its NUL) is the
// core's to judge, one byte more does not fit and the page says the field is too long.
const nines = (count) => `?t=1990,5,3,${'9'.repeat(count)}`;
await check('link: a word of exactly the module\'s capacity is read', async () => {
  await open(nines(262132));
  const got = await seen();
  const want = native(['/t1990,5,3']).stdout;
  if (got.reading !== want || !got.textShown || got.status !== null) {
    return `reading ${differ(want, got.reading)}, status ${got.status}`;
  }
  if (!got.commandLabel.includes('262,152')) {
    return `the command line is said to be ${got.commandLabel}`;
  }
  await open(nines(262133));
  const over = await seen();
  return over.status === REJECTED && over.refusals.t === TOO_LONG && over.invalid.join() === 't-day' && over.reading === ''
    ? '' : `one byte more: ${JSON.stringify({ ...over, values: null }).slice(0, 300)}`;
});

// A link of 90 KB that NFKC makes 180,000 characters of Arabic, which took the tab
// seconds to lay out as a command line: it is read, and nothing of it is laid out.
await check('link: a long link is read without laying out its command line', async () => {
  const ligatures = '%EF%B7%BA'.repeat(7000);
  await open(`?t=1990,5,3,${ligatures}`, { width: 360, height: 780 });
  const got = await seen();
  if (got.reading !== native(['/t1990,5,3']).stdout || got.command !== null || !/126,022 文字/.test(got.commandLabel)) {
    return `shown: ${got.commandLabel} ${differ(native(['/t1990,5,3']).stdout, got.reading)}`;
  }
  await page.click('#command-line summary');
  await page.click('#copy-command');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const word = `/t1990,5,3,${'\ufdfa'.repeat(7000).normalize('NFKC')}`;
  return copied === commandLine([word]) ? '' : `copied ${copied.length} characters`;
});

// Links of up to 2 MB, of any shape, are answered, read or refused, without asking the core
// once a value and without freezing the tab. The task limit here is generous for a loaded
// machine; bench/web measures the real figures.
const LONG_LINKS = [
  ['100,000 repeated birth dates', `?${'t=1990,5,3&'.repeat(100000)}`, '誕生数 9', {}],
  ['a name of 2,000,000 letters', `?s=${'A'.repeat(2000000)}`, REJECTED, { s: TOO_LONG }],
  ['500,000 one-letter name parameters', `?${'s=A&'.repeat(500000)}`, REJECTED, { s: TOO_LONG }],
  ['a birth date and 2,000,000 nines', `?t=1990,5,3,${'9'.repeat(2000000)}`, REJECTED, { t: TOO_LONG }],
  ['150,000 different days, one refused', `?${Array.from({ length: 150000 }, (_, i) => `d=${(i % 31) + 1},${i}`).join('&')}`,
    REJECTED, { d: REFUSALS.target_day }],
  ['2 MB of U+FDFA in a name', `?s=${'%EF%B7%BA'.repeat(220000)}`, ASK_FOR_ONE, {}],
];
await check('long links are answered without a core call a value or a frozen tab', async () => {
  const other = await context.newPage();
  await other.addInitScript(() => {
    window.composed = 0;
    window.longest = 0;
    new PerformanceObserver((list) => {
      window.longest = Math.max(window.longest, ...list.getEntries().map((entry) => entry.duration));
    }).observe({ type: 'longtask', buffered: true });
    const { Instance } = WebAssembly;
    WebAssembly.Instance = function counted(module, imports) {
      const { exports } = new Instance(module, imports);
      const compose = exports.vessarin_compose;
      // The reading's calls alone: the month's, after it, are one a day of the month.
      const counted = (length) => (window.composed += document.getElementById('result')?.hasAttribute('aria-busy') ? 1 : 0, compose(length));
      return { exports: { ...exports, vessarin_compose: counted } };
    };
  });
  try {
    for (const [name, query, message, refusals] of LONG_LINKS) {
      await other.goto(pageUrl + query, { timeout: 60000 });
      await other.waitForSelector('#result:not([aria-busy])', { state: 'attached', timeout: 60000 });
      // The page's last step after a link is reading its people; the long tasks observed
      // are reported once the browser is idle after it.
      await other.waitForSelector('#people:not([aria-busy])', { state: 'attached', timeout: 60000 });
      await other.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve)));
      const got = await other.evaluate(() => ({
        composed: window.composed,
        longest: window.longest,
        said: [document.getElementById('status'), document.getElementById('summary')].find((p) => !p.hidden)?.textContent,
        refusals: Object.fromEntries(['t', 's', 'd'].map((l) => [l, document.getElementById(`refusal-${l}`).textContent]).filter(([, t]) => t)),
      }));
      if (got.said !== message || JSON.stringify(got.refusals) !== JSON.stringify(refusals)) {
        return `${name}: says ${got.said}, ${JSON.stringify(got.refusals)}`;
      }
      if (got.composed > 40 || got.longest > 2000) {
        return `${name}: the core composed ${got.composed} times, the longest task took ${got.longest} ms`;
      }
    }
    return '';
  } finally {
    await other.close();
  }
});

// name, surname kana, given-name kana, the romaji they fill in.
const KANA_CASES = [
  ['the usage example', 'かとう', 'じゅんぺい', 'KATOH', 'JUNPEI'],
  ['small tsu before t and ch', 'はっとり', 'はっち', 'HATTORI', 'HATCHI'],
  ['n before y', 'さとう', 'しんや', 'SATOH', 'SHINYA'],
  ['n before a vowel, long o as oo', 'おおの', 'けんいち', 'OHNO', 'KENICHI'],
  ['long o after a small ya', 'いとう', 'きょうこ', 'ITOH', 'KYOHKO'],
  ['prolonged mark in hiragana', 'やまだ', 'よーこ', 'YAMADA', 'YOHKO'],
  ['long u as spelt', 'すずき', 'ゆうこ', 'SUZUKI', 'YUUKO'],
  ['long u with the prolonged mark', 'すずき', 'ゆーこ', 'SUZUKI', 'YUUKO'],
  ['katakana with the prolonged mark', 'タナカ', 'ユーコ', 'TANAKA', 'YUUKO'],
  ['a leading prolonged mark is dropped', 'ーやま', 'ーこ', 'YAMA', 'KO'],
  ['the mechanical long o', 'おの', 'こうへい', 'ONO', 'KOHHEI'],
  ['long o in katakana', 'カトウ', 'オーイ', 'KATOH', 'OHI'],
  ['half-width katakana', 'ｻﾄｳ', 'ｼﾞｭﾝ', 'SATOH', 'JUN'],
  ['iteration mark and a small i', 'さゝき', 'ティナ', 'SASAKI', 'TINA'],
  ['katakana iteration marks', 'サヽキ', 'ミスヾ', 'SASAKI', 'MISUZU'],
  ['the voiced iteration mark', 'すゞき', 'みすゞ', 'SUZUKI', 'MISUZU'],
  ['a voiced mark after a vowel repeats it', 'あゞ', 'いゞ', 'AA', 'II'],
  ['doubled k and tch', 'ほっかいどう', 'まっちゃ', 'HOKKAIDOH', 'MATCHA'],
  ['small vowels after a consonant', 'ファン', 'ヴィッティ', 'FAN', 'VITTI'],
  ['small u after t, small a after k', 'とぅる', 'くぁん', 'TURU', 'KWAN'],
  ['small yu after d and t', 'デュマ', 'てゅり', 'DYUMA', 'TYURI'],
  ['the small wa', 'ゎたり', 'ヮカ', 'WATARI', 'WAKA'],
  ['the katakana va, vi, ve, vo', 'ヷヸ', 'ヹヺ', 'VAVI', 'VEVO'],
  ['vu', 'ゔぃん', 'ゔ', 'VIN', 'VU'],
  ['the old kana ゐ, ゑ and を', 'ゐだ', 'すゑを', 'IDA', 'SUEO'],
  ['spaces around the kana', '　かとう ', ' じゅんぺい', 'KATOH', 'JUNPEI'],
  ['a space inside the kana', 'か とう', 'じゅん　ぺい', 'KATOH', 'JUNPEI'],
  ['ヶ and ヵ read as ga', 'いちヶや', 'かすみヵせき', 'ICHIGAYA', 'KASUMIGASEKI'],
  ['a name pasted with a trailing tab', 'かとう\t', 'じゅんぺい\t', 'KATOH', 'JUNPEI'],
  ['n before m', 'ほんま', 'なんば', 'HONMA', 'NANBA'],
];
for (const [title, surnameKana, givenKana, surname, given] of KANA_CASES) {
  await check(`kana: ${title}`, async () => {
    await open();
    // 名 first: a space in 姓 while 名 is empty splits the name (see below).
    await fillAndRead({ 's-given-kana': givenKana, 's-surname-kana': surnameKana });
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
  const described = await page.getAttribute('#s-surname-kana', 'aria-describedby');
  if (!note || surname !== 'KATOH' || !described.split(' ').includes('s-surname-kana-note')) {
    return `note shown ${note}, surname ${surname}, described by ${described}`;
  }
  await page.fill('#s-surname-kana', 'かとう');
  const after = await page.getAttribute('#s-surname-kana', 'aria-describedby');
  return after === 'hint-kana' && !(await page.isVisible('#s-surname-kana-note')) ? '' : `described by ${after} once mended`;
});

await check('kana: the romaji can be edited after the kana filled it', async () => {
  await open();
  await fillAndRead({ 's-surname-kana': 'おおの', 's-given-kana': 'ゆうこ', 's-given': 'YUKO' });
  return expectReading(['/sOHNO,YUKO']);
});

// The long-o rule and ん before B, M and P cannot know the name, and people write a long
// vowel in three ways: the other spellings are buttons named by their romaji, the
// program's first, then the passport's, then the others, fewest changes first, at most 8.
// Names with a single spelling offer no button.
const TOKYO = ['TOHKYOH', 'TOKYO', 'TOKYOH', 'TOUKYOH', 'TOHKYO', 'TOHKYOU', 'TOUKYO', 'TOKYOU'];
const SPELLING_CASES = [
  ['いのうえ', 's-surname', ['INOHE', 'INOE', 'INOUE']],
  ['やまのうち', 's-surname', ['YAMANOHCHI', 'YAMANOCHI', 'YAMANOUCHI']],
  ['ひろおか', 's-surname', ['HIROHKA', 'HIROKA', 'HIROOKA']],
  ['ともお', 's-given', ['TOMOH', 'TOMO', 'TOMOO']],
  ['さとう', 's-surname', ['SATOH', 'SATO', 'SATOU']],
  ['おおの', 's-surname', ['OHNO', 'ONO', 'OONO']],
  ['こうのすけ', 's-given', ['KOHNOSUKE', 'KONOSUKE', 'KOUNOSUKE']],
  ['ちゅうや', 's-given', ['CHUUYA', 'CHUYA']],
  ['ゆうこ', 's-given', ['YUUKO', 'YUKO']],
  ['ユーコ', 's-given', ['YUUKO', 'YUKO']],
  ['ヨーコ', 's-given', ['YOHKO', 'YOKO', 'YOOKO']],
  ['じゅんぺい', 's-given', ['JUNPEI', 'JUMPEI']],
  ['ほんま', 's-surname', ['HONMA', 'HOMMA']],
  ['さんぽう', 's-surname', ['SANPOH', 'SAMPO', 'SAMPOH', 'SANPO', 'SANPOU', 'SAMPOU']],
  ['いちヶや', 's-surname', ['ICHIGAYA', 'ICHIKAYA']],
  ['かすみヶせき', 's-surname', ['KASUMIGASEKI', 'KASUMIKASEKI']],
  // The passport's way drops the long vowel and keeps ヶ as GA, as it is read.
  ['おおのヶはら', 's-surname', ['OHNOGAHARA', 'ONOGAHARA', 'OONOGAHARA', 'OHNOKAHARA', 'ONOKAHARA', 'OONOKAHARA']],
  ['とうきょう', 's-surname', TOKYO],
  ['とうきょうとう', 's-surname', ['TOHKYOHTOH', 'TOKYOTO', 'TOKYOHTOH', 'TOUKYOHTOH', 'TOHKYOTOH', 'TOHKYOUTOH', 'TOHKYOHTO', 'TOHKYOHTOU']],
  ['とうきょうとうおう', 's-surname', ['TOHKYOHTOHOH', 'TOKYOTOO', 'TOKYOHTOHOH', 'TOUKYOHTOHOH', 'TOHKYOTOHOH', 'TOHKYOUTOHOH', 'TOHKYOHTOOH', 'TOHKYOHTOUOH']],
  ['けいこ', 's-given', ['KEIKO']],
  ['にいがた', 's-surname', ['NIIGATA']],
  ['ええこ', 's-given', ['EEKO']],
  ['さくら', 's-given', ['SAKURA']],
];
const spellingButtons = (romajiId) =>
  page.$$eval(`#${romajiId}-spellings button`, (buttons) => buttons.map((b) => [b.textContent, b.getAttribute('aria-pressed')]));
for (const [kana, romajiId, spellings] of SPELLING_CASES) {
  await check(`kana: ${kana} offers ${spellings.join(' ')}, and one tap chooses`, async () => {
    await open();
    await page.fill(`#${romajiId}-kana`, kana);
    const offered = await spellingButtons(romajiId);
    const want = spellings.length === 1 ? [] : spellings.map((s, i) => [s, String(i === 0)]);
    const hidden = await page.isHidden(`#${romajiId}-spellings`);
    if (JSON.stringify(offered) !== JSON.stringify(want) && !(hidden && spellings.length === 1)) {
      return `offered ${JSON.stringify(offered)}`;
    }
    if ((await page.inputValue(`#${romajiId}`)) !== spellings[0] || hidden !== (spellings.length === 1)) {
      return `romaji ${await page.inputValue(`#${romajiId}`)}, buttons hidden ${hidden}`;
    }
    if (spellings.length === 1) {
      return '';
    }
    // A tap, then Enter on another: each time the field takes the spelling, the button alone
    // is pressed, and the focus stays on it.
    for (const [other, how] of [[spellings.at(-1), 'tap'], [spellings[1], 'Enter']]) {
      const button = page.getByRole('button', { name: other, exact: true });
      if (how === 'tap') {
        await button.click();
      } else {
        await button.focus();
        await page.keyboard.press('Enter');
      }
      const pressed = await page.$$eval(`#${romajiId}-spellings [aria-pressed="true"]`, (buttons) => buttons.map((b) => b.textContent));
      const focused = await page.evaluate(() => (document.activeElement.tagName === 'BUTTON' ? document.activeElement.textContent : document.activeElement.tagName));
      if ((await page.inputValue(`#${romajiId}`)) !== other || pressed.join() !== other || focused !== other) {
        return `${how} on ${other} gave ${await page.inputValue(`#${romajiId}`)}, pressed ${pressed}, focus on ${focused}`;
      }
    }
    return '';
  });
}

await check('kana: the chosen spellings are read, and a single spelling hides the buttons', async () => {
  await open();
  await page.fill('#s-surname-kana', 'いのうえ');
  await page.getByRole('button', { name: 'INOUE', exact: true }).click();
  await page.fill('#s-given-kana', 'じゅんぺい');
  await page.getByRole('button', { name: 'JUMPEI', exact: true }).click();
  await press();
  const problem = await expectReading(['/sINOUE,JUMPEI']);
  const hidden = await page.isHidden('#s-surname-spellings') === false && await page.isHidden('#s-given-spellings') === false;
  await page.fill('#s-surname-kana', 'さくら');
  return problem || (hidden && (await page.isHidden('#s-surname-spellings')) ? '' : 'a single spelling still offers buttons');
});

// The kana library reads recursively, one call a kana, so a pasted text of thousands of
// kana once overflowed the stack and left the romaji as it was; pieces of it are read now.
await check('kana: a text of 12,000 kana still fills the romaji', async () => {
  await open();
  const errors = [];
  const record = (error) => errors.push(error.message);
  page.on('pageerror', record);
  await page.fill('#s-surname-kana', 'きゃっぷ'.repeat(3000));
  page.off('pageerror', record);
  const romaji = await page.inputValue('#s-surname');
  return errors.length > 0 ? `the page threw ${errors[0]}` : romaji === 'KYAPPU'.repeat(3000) ? '' : `romaji of ${romaji.length} letters`;
});

// A whole name in 姓 while 名 is empty is split at its first run of spaces, and the typing
// goes on in 名; once 名 holds something, 姓 takes what it is given.
const WHOLE_NAMES = [
  ['かとう じゅんぺい', '', 'かとう', 'じゅんぺい', 'KATOH', 'JUNPEI', 's-given-kana'],
  ['かとう　じゅんぺい', '', 'かとう', 'じゅんぺい', 'KATOH', 'JUNPEI', 's-given-kana'],
  ['　カトウ　 ジュンペイ　', '', 'カトウ', 'ジュンペイ', 'KATOH', 'JUNPEI', 's-given-kana'],
  ['かとう じゅんぺい', 'たろう', 'かとう じゅんぺい', 'たろう', 'KATOHJUNPEI', 'TAROH', 's-surname-kana'],
];
await check('kana: a whole name typed into 姓 fills both parts', async () => {
  for (const [whole, given, ...want] of WHOLE_NAMES) {
    await open();
    await page.fill('#s-given-kana', given);
    await page.fill('#s-surname-kana', whole);
    const got = await seen();
    const shown = [...['s-surname-kana', 's-given-kana', 's-surname', 's-given'].map((id) => got.values[id]), got.focused];
    if (shown.join() !== want.join()) {
      return `${whole}, 名 ${given}: ${shown}`;
    }
    await press();
    const problem = await expectReading([`/s${want[2]},${want[3]}`]);
    if (problem) {
      return `${whole}: ${problem}`;
    }
  }
  // Typed piece by piece, the name is split once the given name begins.
  await open();
  await page.focus('#s-surname-kana');
  for (const piece of ['かとう', '　', 'じゅん', 'ぺい']) {
    await page.keyboard.insertText(piece);
  }
  const got = await seen();
  return got.values['s-surname-kana'] === 'かとう' && got.values['s-given-kana'] === 'じゅんぺい' && got.values['s-given'] === 'JUNPEI'
    ? '' : `typed: ${got.values['s-surname-kana']} ${got.values['s-given-kana']} ${got.values['s-given']}`;
});

// While a name is typed with the keyboard up, its romaji and its spellings are in view
// beside the kana field, and so is the note on kanji, which is announced; the spelling
// buttons are at least 8 px apart.
const TYPED = [['s-surname-kana', 'さとう'], ['s-given-kana', 'じゅんぺい'], ['s-surname-kana', '佐藤'], ['s-given-kana', 'じゅん平']];
for (const [title, viewport, fontSize, typed = TYPED] of [
  ['320 × 568', { width: 320, height: 568 }, 16],
  ['844 × 390', { width: 844, height: 390 }, 16],
  ['360 × 780, a 32 px font', { width: 360, height: 780 }, 32],
  // 200 % zoom with the keyboard's height taken off: the note on kanji, at least.
  ['360 × 400, a 32 px font', { width: 360, height: 400 }, 32, TYPED.slice(2)],
]) {
  await check(`kana: the romaji, the spellings and the note in view beside the field at ${title}`, async () => {
    const session = await context.newCDPSession(page);
    await session.send('Page.enable');
    await session.send('Page.setFontSizes', { fontSizes: { standard: fontSize, fixed: fontSize } });
    try {
      for (const [kanaId, kana] of typed) {
        await open('', viewport);
        await page.focus(`#${kanaId}`);
        await page.keyboard.insertText(kana);
        const problem = await page.evaluate((id) => {
          const romajiId = id.replace('-kana', '');
          const note = document.getElementById(`${id}-note`);
          const shown = [id, ...(note.textContent ? [note.id] : [romajiId, `${romajiId}-spellings`])].map((i) => document.getElementById(i));
          if (shown.at(-1).hidden) {
            return `${shown.at(-1).id} is hidden`;
          }
          for (const element of [...shown, ...shown.at(-1).children]) {
            const box = element.getBoundingClientRect();
            if (box.top < 0 || box.bottom > innerHeight) {
              return `${element.id || element.textContent} at ${box.top}–${box.bottom} px in ${innerHeight}`;
            }
          }
          if (note.textContent && !note.closest('[role="status"], [aria-live="polite"], [aria-live="assertive"]')) {
            return 'the note is in no live region';
          }
          const boxes = [...shown.at(-1).children].map((b) => b.getBoundingClientRect());
          for (let i = 1; i < boxes.length; ++i) {
            const [a, b] = [boxes[i - 1], boxes[i]];
            const apart = Math.abs(a.top - b.top) < 1 ? b.left - a.right : b.top - a.bottom;
            if (apart < 8) {
              return `spelling buttons ${apart} px apart`;
            }
          }
          return '';
        }, kanaId);
        if (problem) {
          return `${kana}: ${problem}`;
        }
      }
      return '';
    } finally {
      await session.send('Page.setFontSizes', { fontSizes: { standard: 16, fixed: 13 } });
      await session.detach();
    }
  });
}

// The birth year in its era, chosen beside the field or typed into it: era, the year's
// text, the western year, or what the refusal must name (the era's last year and its
// western year). Only the year is checked against its era: 昭和64年 ended in January, but
// 昭和64年5月 passes, as /t does not check the day against the month.
const ERA_CASES = [
  ['明治', '45', 1912], ['大正', '元', 1912], ['大正', '15', 1926], ['昭和', '1', 1926], ['昭和', '64', 1989],
  ['平成', '元', 1989], ['平成', '31', 2019], ['令和', '元', 2019], ['令和', '７', 2025], ['明治', '1', 1868],
  ['', '平成2', 1990], ['', '平成2年', 1990], ['', 'H2', 1990], ['', 'h2', 1990], ['', '昭和64', 1989],
  ['', '令和元年', 2019], ['', 'R1', 2019], ['', '平成２', 1990], ['', 'Ｈ２年', 1990], ['', ' 平成 2 ', 1990],
  ['令和', 'S64', 1989], ['', '1990', 1990],
  ['平成', '32', '31 年（2019 年）'], ['', '平成32', '31 年（2019 年）'], ['', 'H32年', '31 年（2019 年）'],
  ['明治', '46', '45 年（1912 年）'], ['大正', '16', '15 年（1926 年）'], ['昭和', '65', '64 年（1989 年）'],
  ['平成', '0', '元年（1989 年）'],
];
for (const [era, year, want] of ERA_CASES) {
  await check(`era: ${era || '西暦'} ${year} ${typeof want === 'number' ? `is ${want}` : 'is refused'}`, async () => {
    await open('', { width: 320, height: 568 });
    await page.selectOption('#t-era', era);
    await fillAndRead(birth(year, '5', '3'));
    const got = await seen();
    const shownEra = await page.inputValue('#t-era');
    const western = await page.textContent('#t-western');
    if (typeof want === 'number') {
      const plain = /^[0-9０-９元]+$/.test(year);
      if (western !== (era === '' && plain ? '' : `（西暦 ${want} 年）`) || (plain && shownEra !== era) || (!plain && shownEra === '')) {
        return `beside the field: ${JSON.stringify(western)}, era ${shownEra}`;
      }
      const problem = await expectReading([`/t${want},5,3`]);
      return problem || (got.search === `?t=${want},5,3` ? '' : `address ${got.search}`);
    }
    const refusal = got.refusals.t ?? '';
    if (!refusal.includes(want) || !refusal.startsWith(shownEra) || got.invalid.join() !== 't-year' || got.focused !== 't-year') {
      return `refusal ${JSON.stringify(refusal)}, era ${shownEra}, invalid ${got.invalid}, focus on ${got.focused}`;
    }
    if (got.status !== REJECTED || got.textShown || got.blocks.length > 0 || got.command !== null || got.search !== '' || western !== '') {
      return `shown: ${got.status}, ${got.blocks.length} blocks, command ${got.command}, address ${got.search}, ${western}`;
    }
    return got.described['t-year'] === 'refusal-t' ? '' : `t-year described by ${got.described['t-year']}`;
  });
}

await check('era: a refused era year leaves every other group judged, and mending it reads', async () => {
  await open();
  await page.selectOption('#t-era', '平成');
  await fillAndRead({ ...birth('32', '5', '3'), ...name('KATOH', 'JUNPEI'), ...day('32', '1') });
  const got = await seen();
  if (got.invalid.join() !== 't-year,d-birth' || got.focused !== 't-year' || got.refusals.d !== REFUSALS.birth_day) {
    return `invalid ${got.invalid}, focus on ${got.focused}, ${got.refusals.d}`;
  }
  await fillAndRead({ 't-year': '2', ...day('3', '1') });
  return expectReading(['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,1']);
});

// A birth date that /t reads but no calendar has is read as the command line reads it, and
// said under the date and again under the first reading's subject, which is what is brought
// into view: era, year, month, day, the word read, the note ('' for none). The page's clock
// says 14 February 2026.
const DATE_NOTES = [
  ['', '1990', '2', '30', '/t1990,2,30', '2 月 30 日は暦にない日付です'],
  ['', '1990', '4', '31', '/t1990,4,31', '4 月 31 日は暦にない日付です'],
  ['', '1990', '12', '31', '/t1990,12,31', ''],
  ['', '1990', '2', '29', '/t1990,2,29', '1990 年 2 月 29 日は暦にない日付です'],
  ['', '1900', '2', '29', '/t1900,2,29', '1900 年 2 月 29 日は暦にない日付です'],
  ['', '2000', '2', '29', '/t2000,2,29', ''],
  ['', '1988', '2', '29', '/t1988,2,29', ''],
  ['昭和', '64', '5', '3', '/t1989,5,3', '昭和 64 年 5 月 3 日は暦にない日付です（昭和は 64 年 1 月 7 日まで）'],
  ['昭和', '64', '1', '7', '/t1989,1,7', ''],
  ['', '平成元', '1', '7', '/t1989,1,7', '平成元年 1 月 7 日は暦にない日付です（平成は元年 1 月 8 日から）'],
  ['平成', '1', '1', '8', '/t1989,1,8', ''],
  ['', 'H31', '5', '1', '/t2019,5,1', '平成 31 年 5 月 1 日は暦にない日付です（平成は 31 年 4 月 30 日まで）'],
  ['令和', '元', '4', '30', '/t2019,4,30', '令和元年 4 月 30 日は暦にない日付です（令和は元年 5 月 1 日から）'],
  ['大正', '15', '12', '25', '/t1926,12,25', ''],
  ['昭和', '元', '12', '24', '/t1926,12,24', '昭和元年 12 月 24 日は暦にない日付です（昭和は元年 12 月 25 日から）'],
  ['明治', '45', '7', '31', '/t1912,7,31', '明治 45 年 7 月 31 日は暦にない日付です（明治は 45 年 7 月 30 日まで）'],
  ['令和', '10', '5', '3', '/t2028,5,3', '今日より後の日付です'],
  ['令和', '100', '1', '1', '/t2118,1,1', '今日より後の日付です'],
  ['', '2026', '2', '15', '/t2026,2,15', '今日より後の日付です'],
  ['', '2026', '2', '14', '/t2026,2,14', ''],
  ['', '2027', '2', '29', '/t2027,2,29', '2027 年 2 月 29 日は暦にない日付です'],
];

// What the notes say beside the fields and in the first reading, and whether the first
// reading's notes are inside the window.
const notesShown = () => page.evaluate(() => {
  const byId = (id) => document.getElementById(id);
  const notes = [...document.querySelectorAll('#readings > :first-child .note')];
  return {
    date: byId('note-t').textContent,
    surname: byId('s-surname-kana-note').textContent,
    given: byId('s-given-kana-note').textContent,
    first: notes.map((note) => note.textContent),
    inView: notes.every((note) => note.getBoundingClientRect().top >= 0 && note.getBoundingClientRect().bottom <= innerHeight),
  };
});

for (const [era, year, month, dayOfMonth, word, note] of DATE_NOTES) {
  await check(`date: ${era}${year}年${month}月${dayOfMonth}日 is read as ${word}${note ? `, with 「${note}」` : ''}`, async () => {
    await page.clock.setFixedTime(new Date(2026, 1, 14, 23, 30));
    await open('', { width: 320, height: 568 });
    await page.selectOption('#t-era', era);
    await fillAndRead(birth(year, month, dayOfMonth));
    const problem = await expectReading([word]);
    if (problem) {
      return problem;
    }
    const got = await notesShown();
    const described = await page.getAttribute('#t-day', 'aria-describedby');
    if (got.date !== note || got.first.join() !== note || !got.inView || described !== (note ? 'note-t' : null)) {
      return `under the date ${JSON.stringify(got.date)}, in the reading ${JSON.stringify(got.first)} (in view ${got.inView}), t-day described by ${described}`;
    }
    return '';
  });
}

await check('date: a link\'s date after today has its note, and mending a date takes the note away', async () => {
  await page.clock.setFixedTime(new Date(2026, 1, 14, 12));
  await open('?t=2030,1,1&s=KATOH,JUNPEI', { width: 360, height: 780 });
  let got = await notesShown();
  if (got.date !== '今日より後の日付です' || got.first.join() !== got.date || !got.inView) {
    return `the link: ${JSON.stringify(got)}`;
  }
  await fillAndRead(birth('1990', '2', '30'));
  await fillAndRead(birth('1990', '2', '28'));
  got = await notesShown();
  const problem = await expectReading(['/t1990,2,28', '/sKATOH,JUNPEI']);
  return problem || (got.date === '' && got.first.length === 0 && (await page.isHidden('#readings .note')) ? '' : `mended: ${JSON.stringify(got)}`);
});

// A name read with one part empty is read as the command line reads it, and the empty part
// says so; kana that cannot be read say which field holds them and what to do, after 占う
// too, and in the first reading while their romaji is empty. The fields, the words read, and
// the notes under 姓（かな）, under 名（かな） and in the first reading.
const KANJI = '姓（かな）に漢字があります。かなかローマ字で入れてください。';
const NAME_NOTES = [
  ['surname alone', name('KATOH', ''), ['/sKATOH,'], '', '名が空です（姓だけで占いました）', ['名が空です（姓だけで占いました）']],
  ['given name alone', name('', 'JUNPEI'), ['/s,JUNPEI'], '姓が空です（名だけで占いました）', '', ['姓が空です（名だけで占いました）']],
  ['surname in kana alone', { 's-surname-kana': 'かとう' }, ['/sKATOH,'], '', '名が空です（姓だけで占いました）', ['名が空です（姓だけで占いました）']],
  ['both parts', { 's-surname-kana': 'かとう', 's-given-kana': 'じゅんぺい' }, ['/sKATOH,JUNPEI'], '', '', []],
  ['kanji and a birth date', { ...birth('1990', '5', '3'), 's-surname-kana': '加藤' }, ['/t1990,5,3'], KANJI, '', [KANJI]],
  ['kanji in 姓, kana in 名', { 's-surname-kana': '加藤', 's-given-kana': 'じゅんぺい' }, ['/s,JUNPEI'], KANJI, '', [KANJI]],
  ['kanji over romaji already there', { 's-surname': 'KATOH', 's-surname-kana': '加藤' }, ['/sKATOH,'], KANJI, '名が空です（姓だけで占いました）',
    ['名が空です（姓だけで占いました）']],
  ['romaji in a kana field', { ...day('3', '20'), 's-given-kana': 'junpei' }, ['/d3,20'], '',
    '名（かな）にかなでない文字があります。かなかローマ字で入れてください。', ['名（かな）にかなでない文字があります。かなかローマ字で入れてください。']],
];
for (const [title, values, words, surname, given, first] of NAME_NOTES) {
  await check(`name: ${title}`, async () => {
    await open('', { width: 320, height: 568 });
    await fillAndRead(values);
    const problem = await expectReading(words);
    if (problem) {
      return problem;
    }
    const got = await notesShown();
    if (got.surname !== surname || got.given !== given || got.first.join() !== first.join() || !got.inView) {
      return `notes ${JSON.stringify(got)}`;
    }
    const described = await page.evaluate(() => ['s-surname-kana', 's-given-kana'].map((id) => document.getElementById(id).getAttribute('aria-describedby')));
    const want = [surname, given].map((text, i) => (text ? `hint-kana ${['s-surname', 's-given'][i]}-kana-note` : 'hint-kana'));
    return described.join() === want.join() ? '' : `described by ${described}`;
  });
}

// A link's words are read as the command line reads them: no era, whatever the selector
// said before; what is typed into the field afterwards is read with its era.
await check('era: a link is read without an era, what is typed after it with one', async () => {
  await open('?t=H2,5,3');
  let problem = await expectReading(['/tH2,5,3'], ['t-year']);
  if (problem) {
    return `link: ${problem}`;
  }
  await press();
  problem = await expectReading(['/tH2,5,3'], ['t-year']);
  if (problem) {
    return `the button after the link: ${problem}`;
  }
  await page.selectOption('#t-era', '昭和');
  await open('?t=1990,5,3');
  if ((await page.inputValue('#t-era')) !== '') {
    return `a link left the era at ${await page.inputValue('#t-era')}`;
  }
  await page.fill('#t-year', 'H2');
  await press();
  return expectReading(['/t1990,5,3']);
});

// An input method first composes, then commits; the romaji follows the committed text.
await check('IME: composing kana and committing them', async () => {
  await open();
  await page.focus('#s-surname-kana');
  const session = await context.newCDPSession(page);
  await session.send('Input.imeSetComposition', { text: 'かと', selectionStart: 2, selectionEnd: 2 });
  const composing = await page.inputValue('#s-surname');
  await session.send('Input.imeSetComposition', { text: 'かとう', selectionStart: 3, selectionEnd: 3 });
  await session.send('Input.insertText', { text: 'かとう' });
  await session.detach();
  if (composing !== '') {
    return `the romaji followed the composition: ${composing}`;
  }
  await page.fill('#s-given', 'JUNPEI');
  await press();
  return expectReading(['/sKATOH,JUNPEI']);
});

await check('IME: kana typed key by key', async () => {
  await open();
  await page.focus('#s-surname-kana');
  const steps = [];
  for (const key of ['か', 'と', 'う']) {
    await page.keyboard.insertText(key);
    steps.push(await page.inputValue('#s-surname'));
  }
  return steps.join() === 'KA,KATO,KATOH' ? '' : `romaji ${steps}`;
});

await check('IME: full-width digits and letters', async () => {
  await open();
  await fillAndRead({ ...birth('１９９０', '５', '３'), ...name('ＫＡＴＯＨ', 'ｊｕｎｐｅｉ'), ...day('３', '２０') });
  return expectReading(['/t1990,5,3', '/sKATOH,junpei', '/d3,20']);
});

// Enter goes on to the next field a person types into, in the order that README.md gives,
// and reads in the last; the romaji fields are passed over.
const ENTER_WALK = [['t-year', '年', '１９９０'], ['t-month', '月', '5'], ['t-day', '日', '3'], ['s-surname-kana', '姓（かな）', 'かとう'],
  ['s-given-kana', '名（かな）', 'じゅんぺい'], ['d-birth', '誕生日', ''], ['d-target', '占う日', '20']];
await check('keyboard: Tab through the fields in order; Enter moves on as docs/web.md says and reads in the last', async () => {
  await open();
  await page.keyboard.press('Tab');
  const order = [];
  const want = ['t-era', ...FIELDS, 'today', 'tomorrow', 'submit'];
  for (let i = 0; i < want.length; ++i) {
    order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
    await page.keyboard.press('Tab');
  }
  if (order.join() !== want.join()) {
    return `focus order ${order}`;
  }
  const readme = /Enter goes\s+on to the next field a person types into \(([^]*?),\s+passing over the romaji/.exec(readFileSync(join(root, 'docs', 'web.md'), 'utf8'));
  if (readme?.[1].split(/,\s+/).join() !== ENTER_WALK.map(([, label]) => label).join()) {
    return `docs/web.md gives the order ${readme?.[1]}`;
  }
  await page.focus('#t-year');
  for (const [id, , text] of ENTER_WALK) {
    const state = await page.evaluate(() => [document.activeElement.id, document.activeElement.enterKeyHint, document.getElementById('readings').children.length]);
    if (state.join() !== [id, id === 'd-target' ? 'go' : 'next', 0].join()) {
      return `before ${text}: focus, hint and readings ${state}`;
    }
    // 誕生日 has taken the birth date's day as it was typed, and is passed over as it is.
    if (id === 'd-birth' && (await page.inputValue('#d-birth')) !== '3') {
      return `誕生日 holds ${await page.inputValue('#d-birth')}, not the birth date's day`;
    }
    await page.keyboard.insertText(text);
    await page.keyboard.press('Enter');
  }
  const problem = await expectReading(ALL_WORDS);
  if (problem) {
    return problem;
  }
  // From a romaji field Enter goes on as from its kana field.
  for (const [from, to] of [['s-surname', 's-given-kana'], ['s-given', 'd-birth']]) {
    await page.focus(`#${from}`);
    await page.keyboard.press('Enter');
    const focused = await page.evaluate(() => [document.activeElement.id, document.activeElement.enterKeyHint]);
    if (focused.join() !== `${to},next` || (await page.getAttribute(`#${from}`, 'enterkeyhint')) !== 'next') {
      return `Enter in ${from} went to ${focused}`;
    }
  }
  return '';
});

// The Enter that ends a kana conversion only ends it: it comes while the text is composed,
// or, in Safari, as key 229 just after.
await check('keyboard: Enter that ends a kana conversion neither moves on nor reads', async () => {
  await open();
  await page.fill('#t-year', '1990');
  await page.focus('#s-surname-kana');
  for (const how of [{ isComposing: true }, { keyCode: 229 }]) {
    const handled = await page.evaluate((init) => {
      const event = new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true, isComposing: init.isComposing ?? false });
      if (init.keyCode) {
        Object.defineProperty(event, 'keyCode', { value: init.keyCode });
      }
      document.activeElement.dispatchEvent(event);
      return event.defaultPrevented;
    }, how);
    const got = await seen();
    if (handled || got.focused !== 's-surname-kana' || got.blocks.length > 0 || got.textShown) {
      return `${JSON.stringify(how)}: handled ${handled}, focus on ${got.focused}, ${got.blocks.length} readings`;
    }
  }
  return '';
});

// The first reading's top, and whether it is inside the window.
const firstInView = () => page.evaluate(() => {
  const top = document.querySelector('#readings > *').getBoundingClientRect().top;
  return { top, inView: top >= 0 && top < innerHeight * 0.5 };
});

await check('the first reading is brought into view on a phone: button, Enter with the keyboard open, link', async () => {
  await open('', { width: 360, height: 780 });
  await fillAndRead(ALL);
  const button = await firstInView();
  // With the on-screen keyboard open, 400 px of the window are left.
  await open('', { width: 360, height: 400 });
  for (const [id, value] of Object.entries(ALL)) {
    await page.fill(`#${id}`, value);
  }
  await page.focus('#d-target');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#readings > *'));
  const enter = await firstInView();
  await open(ALL_LINK, { width: 360, height: 780 });
  const link = await firstInView();
  return button.inView && enter.inView && link.inView ? '' : `tops ${button.top}, ${enter.top}, ${link.top}`;
});

// Whether each element is wholly inside the window.
const inWindow = (ids) => page.evaluate((list) => list.map((id) => {
  const box = document.getElementById(id).getBoundingClientRect();
  return box.height > 0 && box.top >= -0.5 && box.bottom <= innerHeight + 0.5 ? '' : `${id} at ${box.top}–${box.bottom} in ${innerHeight}`;
}).filter(Boolean).join(', '), ids);

// A tap on a control that stands at the window's bottom edge, where what it says below it
// is out of view unless the page brings it in.
const tapAtBottom = (id) => page.evaluate((target) => {
  const control = document.querySelector(`#${target}`);
  scrollBy({ top: control.getBoundingClientRect().bottom - innerHeight + 1, behavior: 'instant' });
  control.click();
}, id);

// Every message comes next to the control that caused it, and both are brought into view:
// on a small phone, with a 32 px font, and at 200 % zoom with the keyboard open.
const MESSAGE_CASES = [
  ['占う on an empty form', '', async () => tapAtBottom('submit'), ['submit', 'status']],
  ['今日 without a birthday', '', async () => tapAtBottom('today'), ['d-birth', 'refusal-d']],
  ['a refused month', '?t=1990,5,3', async () => fillAndRead(birth('1990', '13', '3')), ['t-month', 'refusal-t']],
  ['a refused birthday', '', async () => fillAndRead(day('32', '5')), ['d-birth', 'refusal-d']],
  ['a refused given name', '', async () => fillAndRead(name('A', 'B'.repeat(50))), ['s-given', 'refusal-s']],
  ['kanji in 姓（かな） and nothing else', '', async () => {
    await page.fill('#s-surname-kana', '加藤');
    await tapAtBottom('submit');
  }, ['s-surname-kana', 's-surname-kana-note']],
  ['the empty save name', ALL_LINK, async () => {
    await page.fill('#save-name', '');
    await tapAtBottom('save [type="submit"]');
  }, ['save-name', 'save-message']],
  ['the text copied', ALL_LINK, async () => tapAtBottom('copy-reading'), ['copy-reading', 'notice']],
  ['the link copied', ALL_LINK, async () => {
    await page.evaluate(() => {
      delete Navigator.prototype.share;
    });
    await tapAtBottom('share');
  }, ['share', 'notice']],
  ['the command line copied', ALL_LINK, async () => {
    await page.click('#command-line summary');
    await tapAtBottom('copy-command');
  }, ['copy-command', 'command-notice']],
];
for (const [title, viewport, fontSize] of [
  ['320 × 568', { width: 320, height: 568 }, 16],
  ['360 × 780 with a 32 px font', { width: 360, height: 780 }, 32],
  ['200 % zoom with the keyboard open (360 × 400)', { width: 360, height: 400 }, 16],
  ['400 % zoom (320 × 225)', { width: 320, height: 225 }, 16],
]) {
  await check(`messages are in view next to what caused them at ${title}`, async () => {
    const session = await context.newCDPSession(page);
    await session.send('Page.enable');
    await session.send('Page.setFontSizes', { fontSizes: { standard: fontSize, fixed: fontSize } });
    try {
      for (const [name, query, act, ids] of MESSAGE_CASES) {
        await open(query, viewport);
        await page.evaluate(() => scrollTo(0, document.body.scrollHeight));
        await act();
        await page.waitForFunction((id) => document.getElementById(id).textContent !== '', ids[1]);
        const problem = await inWindow(ids);
        if (problem) {
          return `${name}: ${problem}`;
        }
      }
      return '';
    } finally {
      await session.send('Page.setFontSizes', { fontSizes: { standard: 16, fixed: 13 } });
      await session.detach();
    }
  });
}

// Kanji alone ask for nothing else: the field takes the focus, and its note says what to do.
await check('name: kanji and nothing else bring the field and its note into view, not a request for a group', async () => {
  await open('', { width: 320, height: 568 });
  await page.fill('#s-surname-kana', '加藤');
  await tapAtBottom('submit');
  const got = await seen();
  const shown = await notesShown();
  if (got.status !== null || got.focused !== 's-surname-kana' || shown.surname !== KANJI || got.textShown) {
    return `status ${got.status}, focus on ${got.focused}, note ${shown.surname}`;
  }
  return inWindow(['s-surname-kana', 's-surname-kana-note']);
});

// The caret of a refused field goes to its start, where its text is laid out.
await check('a refused field takes the focus with its caret at 0', async () => {
  await open();
  await fillAndRead(birth('1990', `13${'9'.repeat(5000)}`, '3'));
  const caret = await page.evaluate(() => [document.activeElement.id, document.activeElement.selectionStart, document.activeElement.selectionEnd]);
  return caret.join() === 't-month,0,0' ? '' : `focus and caret ${caret}`;
});

// A word that does not fit the module is refused as too long and kept out of the address.
await check('a word too long for the module, typed in, leaves the address alone', async () => {
  await open(ALL_LINK);
  await page.evaluate((text) => {
    document.getElementById('t-day').value = text;
  }, `3${'9'.repeat(262144)}`);
  await press();
  const got = await seen();
  return got.refusals.t === TOO_LONG && got.search === ALL_LINK ? '' : `says ${got.refusals.t}, address ${got.search.slice(0, 60)}`;
});

// Up to 2,000 characters the command line is laid out; beyond, its length is said instead.
await check('command lines of 2,000 and 2,001 characters', async () => {
  for (const [length, shown] of [[2000, true], [2001, false]]) {
    const word = `/t1990,5,3,${'9'.repeat(length - 20)}`;
    await open(`?t=${word.slice(2)}`);
    const got = await seen();
    if (commandLine([word]).length !== length || (got.command === commandLine([word])) !== shown) {
      return `${length}: shown ${got.command !== null}, label ${got.commandLabel}`;
    }
    if (!shown && !got.commandLabel.includes('2,001 文字')) {
      return `${length}: the label says ${got.commandLabel}`;
    }
  }
  return '';
});

// The command line is for the few who use a terminal: it waits behind a disclosure.
await check('the command line is behind a disclosure, the empty page has no result heading', async () => {
  await open('', { width: 360, height: 780 });
  const empty = await page.isVisible('#result-title');
  await open(ALL_LINK, { width: 360, height: 780 });
  const heading = await page.isVisible('#result-title');
  const before = await page.isVisible('#command');
  await page.click('#command-line summary');
  const after = await page.isVisible('#command');
  return !empty && heading && !before && after ? '' : `heading ${empty} then ${heading}, command line ${before} then ${after}`;
});

// Each letter of a long name keeps its digit under it wherever the row wraps.
await check('each letter of a long name keeps its digit under it at 320 px', async () => {
  await open(`?s=${'KATOH'.repeat(10)},${'JUNPEI'.repeat(8)}J`, { width: 320, height: 700 });
  return page.evaluate(() => {
    const pairs = [...document.querySelectorAll('.spelled .pair')];
    const rows = new Set(pairs.map((pair) => Math.round(pair.getBoundingClientRect().top)));
    if (pairs.length !== 99 || rows.size < 4) {
      return `${pairs.length} letters in ${rows.size} rows`;
    }
    for (const pair of pairs) {
      const letter = pair.querySelector('.letter').getBoundingClientRect();
      const digit = pair.querySelector('.digit').getBoundingClientRect();
      const under = digit.top >= letter.bottom - 1 && digit.top - letter.bottom < letter.height / 2;
      if (!under || Math.abs(letter.left + letter.width / 2 - (digit.left + digit.width / 2)) > 1) {
        return `${pair.textContent}: letter at ${letter.left},${letter.top}, digit at ${digit.left},${digit.top}`;
      }
    }
    return '';
  });
});

// A cancelled share sheet is the person's choice: nothing is copied instead.
await check('share: a cancelled share sheet copies nothing', async () => {
  await open(ALL_LINK);
  await page.evaluate(async () => {
    navigator.share = () => {
      window.shareAsked = true;
      return Promise.reject(new DOMException('cancelled', 'AbortError'));
    };
    await navigator.clipboard.writeText('untouched');
    const { writeText } = navigator.clipboard;
    navigator.clipboard.writeText = (text) => {
      window.copiedText = text;
      return writeText.call(navigator.clipboard, text);
    };
  });
  await page.click('#share');
  // The sheet's answer is taken in the microtasks after the tap: by the next task, a copy
  // would have been asked for.
  await page.waitForFunction(() => window.shareAsked);
  const [clipboard, copiedText] = await page.evaluate(async () => [await navigator.clipboard.readText(), window.copiedText]);
  const notice = await page.isVisible('#notice');
  return clipboard === 'untouched' && copiedText === undefined && !notice ? '' : `clipboard ${clipboard}, copied ${copiedText}, notice shown ${notice}`;
});

// Before 2023 a browser has no DecompressionStream: a shared link then shows the page and says
// why it cannot read, and the button says so again.
await check('without DecompressionStream a shared link shows the page and its message', async () => {
  const other = await context.newPage();
  await other.addInitScript(() => {
    delete window.DecompressionStream;
  });
  try {
    await other.goto(pageUrl + ALL_LINK);
    await other.waitForSelector('#result:not([aria-busy])', { state: 'attached' });
    const state = await other.evaluate(() => ({
      status: document.getElementById('status').textContent,
      shown: document.body.checkVisibility({ visibilityProperty: true }),
    }));
    if (state.status !== OLD_BROWSER || !state.shown) {
      return JSON.stringify(state);
    }
    await other.click('#submit');
    return (await other.isVisible('#status')) ? '' : 'the button took the message away';
  } finally {
    await other.close();
  }
});

await check('a reading is announced once, briefly, and the text is in no live region', async () => {
  await open('', { width: 360, height: 780 });
  return page.evaluate(async () => {
    const byId = (id) => document.getElementById(id);
    const live = [...document.querySelectorAll('[aria-live], [role="status"], [role="alert"], [role="log"]')];
    if (live.some((region) => region.contains(byId('reading')) || region.contains(byId('readings')))) {
      return 'the reading is inside a live region';
    }
    const announced = [];
    new MutationObserver(() => announced.push(live.map((region) => region.textContent.trim()).filter(Boolean).join(' | ')))
      .observe(byId('live'), { childList: true, subtree: true, characterData: true });
    for (const [id, value] of Object.entries({ 't-year': '1990', 't-month': '5', 't-day': '3', 'd-birth': '3', 'd-target': '20' })) {
      byId(id).value = value;
    }
    byId('form').requestSubmit();
    await new Promise((resolve) => {
      const shown = () => (byId('summary').hidden ? requestAnimationFrame(shown) : resolve());
      shown();
    });
    const last = [...new Set(announced)].filter(Boolean);
    return last.join() === '誕生数 9、日霊数 5' ? '' : `announced ${JSON.stringify(announced)}`;
  });
});

await check('every field has a label, the page a description, every field an Enter hint', async () => {
  await open();
  return page.evaluate(() => {
    const unlabelled = [...document.querySelectorAll('input')].filter(
      (input) => input.labels.length === 0 || input.labels[0].textContent.trim() === '',
    );
    if (unlabelled.length > 0) {
      return `no label: ${unlabelled.map((i) => i.id)}`;
    }
    const noHint = [...document.querySelectorAll('input')].filter((input) => !input.enterKeyHint);
    if (noHint.length > 0) {
      return `no enterkeyhint: ${noHint.map((i) => i.id)}`;
    }
    if (!document.querySelector('meta[name="description"]')?.content) {
      return 'no description';
    }
    return document.documentElement.lang === 'ja' && document.getElementById('form').noValidate ? '' : 'lang or novalidate';
  });
});

// 今日 is one tap: today's day of the month, the birth date's day as the birthday when none
// is given, and the form read; without any birthday, the birthday field says why.
await check('今日 reads today\'s day reading, with the birthday or the birth date\'s day', async () => {
  await page.clock.setFixedTime(new Date(2026, 1, 14, 23, 30));
  await open();
  await page.fill('#d-birth', '3');
  await page.click('#today');
  const problem = await expectReading(['/d3,14']);
  if (problem) {
    return `with a birthday: ${problem}`;
  }
  await open();
  await fillAndRead(birth('1990', '5', '２１'));
  await page.clock.setFixedTime(new Date(2026, 0, 31, 0, 5));
  await page.click('#today');
  const fromBirthDate = await expectReading(['/t1990,5,21', '/d21,31']);
  return fromBirthDate && `from the birth date: ${fromBirthDate}`;
});

await check('今日 without any birthday focuses the birthday and says why', async () => {
  await open('?s=KATOH,JUNPEI');
  await page.click('#today');
  const got = await seen();
  if (got.focused !== 'd-birth' || got.refusals.d !== NEEDS_BIRTH_DAY || got.described['d-birth'] !== 'refusal-d') {
    return `focus ${got.focused}, says ${got.refusals.d}, described by ${got.described['d-birth']}`;
  }
  // The reading shown stays, and the next reading takes the message away.
  if (got.blocks.length !== 1 || got.values['d-target'] === '') {
    return `${got.blocks.length} readings, target day ${got.values['d-target']}`;
  }
  await page.fill('#d-birth', '3');
  await press();
  return expectReading(['/sKATOH,JUNPEI', `/d3,${got.values['d-target']}`]);
});

// 誕生日 takes the birth date's day until it is typed in; as the page filled it, it asks for
// no day reading alone; where the two differ, a note under it says so and offers the day.
await check('誕生日 follows the birth date\'s day, and says when it differs from it', async () => {
  await open('', { width: 320, height: 568 });
  const note = () => page.evaluate(() => [document.getElementById('birth-note').textContent,
    document.getElementById('birth-take').hidden ? null : document.getElementById('birth-take').textContent]);
  if ((await page.textContent('label:has(#d-birth)')).trim() !== '誕生日（日にち）  日') {
    return `labelled ${await page.textContent('label:has(#d-birth)')}`;
  }
  await fillAndRead(birth('2000', '12', '２4'));
  let problem = await expectReading(['/t2000,12,24']);
  if (problem || (await page.inputValue('#d-birth')) !== '24') {
    return `a filled 誕生日 alone: ${problem}, 誕生日 ${await page.inputValue('#d-birth')}`;
  }
  await page.fill('#t-day', '25');
  await page.fill('#d-target', '3');
  await press();
  problem = await expectReading(['/t2000,12,25', '/d25,3']);
  if (problem) {
    return `after the day changed: ${problem}`;
  }
  await page.fill('#d-birth', '3');
  if (JSON.stringify(await note()) !== '["生年月日では 25 日です","25 日にする"]') {
    return `typed 3: ${await note()}`;
  }
  const problemInView = await inWindow(['d-birth', 'birth-take']);
  await page.fill('#t-day', '26');
  if ((await page.inputValue('#d-birth')) !== '3' || JSON.stringify(await note()) !== '["生年月日では 26 日です","26 日にする"]') {
    return `typed in, then the day changed: ${await page.inputValue('#d-birth')}, ${await note()}`;
  }
  await page.click('#birth-take');
  if ((await page.inputValue('#d-birth')) !== '26' || JSON.stringify(await note()) !== '["",null]') {
    return `taken: ${await page.inputValue('#d-birth')}, ${await note()}`;
  }
  // Taken, it follows the birth date again; a date typed whole is read as the core reads it.
  await page.fill('#t-day', '27');
  await page.fill('#d-birth', '12月24日');
  await press();
  problem = problemInView || await expectReading(['/t2000,12,27', '/d12月24日,3']);
  // A day longer than any date's is not repeated in the note.
  await page.fill('#t-day', '3'.repeat(11));
  return problem || (JSON.stringify(await note()) === '["",null]' ? '' : `a long day: ${await note()}`);
});

await check('明日 reads tomorrow\'s day reading, at the end of a month too', async () => {
  await page.clock.setFixedTime(new Date(2025, 0, 31, 22));
  await open('?t=1990,5,3');
  await page.click('#tomorrow');
  const problem = await expectReading(['/t1990,5,3', '/d3,1']);
  if (problem) {
    return problem;
  }
  await page.click('#today');
  return expectReading(['/t1990,5,3', '/d3,31']);
});

await check('the copy buttons copy the terminal text and the command line, byte for byte', async () => {
  await open('?t=1990,5,3%20%20x&s=KATOH,JUN&d=3,20');
  await page.click('#copy-reading');
  const text = await page.evaluate(() => navigator.clipboard.readText());
  const words = ['/t1990,5,3  x', '/sKATOH,JUN', '/d3,20'];
  if (text !== native(words).stdout) {
    return `copied text ${differ(native(words).stdout, text)}`;
  }
  await page.click('#command-line summary');
  await page.click('#copy-command');
  const line = await page.evaluate(() => navigator.clipboard.readText());
  if (line !== commandLine(words)) {
    return `copied line ${JSON.stringify(line)}`;
  }
  // Where the clipboard cannot be written to, the browser's copy command copies the text.
  await page.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException('denied', 'NotAllowedError'));
  });
  await page.evaluate(() => navigator.clipboard.readText());
  await page.click('#copy-reading');
  const fallback = await page.evaluate(() => navigator.clipboard.readText());
  const notice = await page.textContent('#notice');
  return fallback === native(words).stdout ? '' : `without the clipboard: ${JSON.stringify(fallback.slice(0, 40))}, ${notice}`;
});

await check('the text view shows the terminal text on request', async () => {
  await open(ALL_LINK, { width: 360, height: 780 });
  const before = await page.isVisible('#reading');
  await page.click('#text summary');
  const after = await page.isVisible('#reading');
  const text = await page.textContent('#reading');
  return !before && after && text === native(ALL_WORDS).stdout ? '' : `visible ${before} then ${after}`;
});

// From file:// the link opens only on this device: the result's text goes alone (the
// served page's link is tested in app_test.mjs).
await check('share: the Web Share API where there is one, the text copied elsewhere', async () => {
  await open(ALL_LINK);
  const hasShare = await page.evaluate(() => 'share' in navigator);
  const text = 'vessarin 数秘術占い\n誕生数 9「深い人類愛と知恵の教師」\n姓名数 9\n日霊数 5（20 日）';
  if (!hasShare) {
    await page.click('#share');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    if (copied !== text) {
      return `copied ${copied}`;
    }
  }
  await page.evaluate(() => {
    window.shared = [];
    navigator.share = (data) => {
      window.shared.push(data);
      return Promise.resolve();
    };
    return navigator.clipboard.writeText('untouched');
  });
  await page.click('#share');
  const shared = await page.evaluate(() => window.shared);
  const clipboard = await page.evaluate(() => navigator.clipboard.readText());
  return shared.length === 1 && shared[0].text === text && shared[0].url === undefined && clipboard === 'untouched'
    ? '' : `shared ${JSON.stringify(shared)}, clipboard ${clipboard}`;
});

// What lies outside the window or its box: the page's width, and any element past the
// right edge or cut by its own box (an input's text scrolls inside it by design).
function overflow() {
  return page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    if (document.documentElement.scrollWidth > width) {
      return `the page is ${document.documentElement.scrollWidth} px wide in ${width}`;
    }
    for (const element of document.body.querySelectorAll('*')) {
      const box = element.getBoundingClientRect();
      if (box.width === 0 || element.closest('[hidden], details:not([open]) > :not(summary)') || element.tagName === 'INPUT') {
        continue;
      }
      if (box.right > width + 0.5 || box.left < -0.5) {
        return `${element.tagName}#${element.id}.${element.className} runs from ${box.left} to ${box.right}`;
      }
      if (element.scrollWidth > element.clientWidth + 1 && getComputedStyle(element).overflowX !== 'visible') {
        return `${element.tagName}#${element.id} scrolls: ${element.scrollWidth} in ${element.clientWidth}`;
      }
    }
    return '';
  });
}

// A field that wraps alone onto a line of its own: in the groups whose fields run in a row
// (the birth date, the days; the name's stand in columns by design), a line that holds one
// field where another holds more.
function loneField() {
  return page.evaluate(() => [...document.querySelectorAll('#group-t, #group-d')].map((group) => {
    const lines = new Map();
    for (const field of group.querySelectorAll('input, select')) {
      const top = Math.round(field.getBoundingClientRect().top);
      lines.set(top, [...(lines.get(top) ?? []), field.id]);
    }
    const counts = [...lines.values()].map((ids) => ids.length);
    const alone = [...lines.values()].find((ids) => ids.length === 1);
    return alone && counts.some((count) => count > 1) ? `${alone} stands alone on a line, the lines holding ${counts}` : '';
  }).filter(Boolean).join('; '));
}

// Puts the page in each state a person meets, and calls visit in each.
async function eachState(viewport, visit) {
  const states = [
    ['empty', '', null],
    ['filled', '', async () => {
      for (const [id, value] of Object.entries(ALL)) {
        await page.fill(`#${id}`, value);
      }
    }],
    ['reading', ALL_LINK, async () => page.click('#text summary')],
    ['refused', '?t=1990,13,3&s=A,' + 'B'.repeat(50) + '&d=32,20', null],
    ['kana note', '', async () => {
      await page.fill('#s-surname-kana', '加藤');
      await page.fill('#s-given-kana', 'じゅんぺい');
    }],
    ['long words', `?t=1990,5,3,${'9'.repeat(400)}&s=${'A'.repeat(50)},${'B'.repeat(49)}&d=3,${'2'.repeat(300)}`, null],
    ['a spelling chosen', '', async () => {
      await page.fill('#s-surname-kana', 'とうきょう');
      await page.getByRole('button', { name: 'TOKYO', exact: true }).click();
    }],
    ['an era converted', '', async () => {
      await page.selectOption('#t-era', '平成');
      await page.fill('#t-year', '2');
    }],
    ['an era year refused', '', async () => {
      await page.selectOption('#t-era', '平成');
      await fillAndRead(birth('32', '5', '3'));
    }],
    ['asked for a reading', '', async () => press()],
    ['notes after a reading', '', async () => {
      await fillAndRead({ ...birth('1990', '2', '30'), 's-surname-kana': 'かとう' });
    }],
    ['kanji after 占う', '', async () => {
      await page.fill('#s-surname-kana', '加藤');
      await press();
    }],
    ['今日 without a birthday', '', async () => page.click('#today')],
    ['copied, the command line open', ALL_LINK, async () => {
      await page.click('#copy-reading');
      await page.click('#command-line summary');
      await page.click('#copy-command');
    }],
  ];
  for (const [state, query, act] of states) {
    await open(query, viewport);
    await act?.();
    const problem = await visit(state);
    if (problem) {
      return `${state}: ${problem}`;
    }
  }
  return '';
}

// Nothing needs scrolling sideways and no line is cut: on phones of 320 and 360 px, at
// 400 % zoom of a 1280 px window (320 CSS px at four device pixels each), and with larger
// default fonts, which the text must follow.
for (const [title, viewport, fontSize] of [
  ['320 px', { width: 320, height: 700 }, 16],
  ['360 px', { width: 360, height: 780 }, 16],
  ['400 % zoom', { width: 320, height: 225 }, 16],
  ['360 px, a 20 px font', { width: 360, height: 780 }, 20],
  ['360 px, a 24 px font', { width: 360, height: 780 }, 24],
  ['360 px, a 32 px font', { width: 360, height: 780 }, 32],
  ['320 px, a 32 px font', { width: 320, height: 700 }, 32],
  ['1280 px', { width: 1280, height: 900 }, 16],
]) {
  await check(`layout at ${title}: no sideways scrolling, no line cut`, async () => {
    const session = await context.newCDPSession(page);
    await session.send('Page.enable');
    await session.send('Page.setFontSizes', { fontSizes: { standard: fontSize, fixed: fontSize } });
    try {
      return await eachState(viewport, async () => {
        const problem = await overflow();
        if (problem) {
          return problem;
        }
        // No text is smaller than the reader's own font: hints, messages, labels, the text
        // view and the footer included.
        const small = await page.evaluate((least) => {
          const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
          const found = [];
          for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            const element = node.parentElement;
            if (node.data.trim() === '' || element.getClientRects().length === 0 || element.closest('script')) {
              continue;
            }
            const size = parseFloat(getComputedStyle(element).fontSize);
            if (size < least - 0.01) {
              found.push(`${element.tagName}#${element.id}.${element.className} ${size} px: ${node.data.slice(0, 20)}`);
            }
          }
          return found.slice(0, 3).join('; ');
        }, fontSize);
        const title = await page.evaluate(() => document.querySelector('h1 .subtitle').getClientRects().length);
        return small || (title === 1 ? '' : `the title's 数秘術占い breaks into ${title} lines`) || (fontSize === 16 ? loneField() : '');
      });
    } finally {
      await session.send('Page.setFontSizes', { fontSizes: { standard: 16, fixed: 13 } });
      await session.detach();
    }
  });
}

await check('the terminal text keeps its lines whole and its columns aligned where they fit', async () => {
  await open(ALL_LINK, { width: 1280, height: 900 });
  await page.click('#text summary');
  return page.evaluate(() => {
    const reading = document.getElementById('reading');
    const style = getComputedStyle(reading);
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

// Tap targets of at least 44 px in each state, on a phone.
for (const width of [320, 360]) {
  await check(`tap targets are at least 44 px and 8 px apart at ${width} px`, async () =>
    eachState({ width, height: 780 }, async () => {
      await page.fill('#s-given-kana', 'じゅんぺい').catch(() => {});
      return page.evaluate(() => {
        // A control inside a closed disclosure keeps a box where it would be, but is not shown.
        const targets = [...document.querySelectorAll('button, input, select, summary, a[href]')]
          .filter((element) => element.getClientRects().length > 0 && element.checkVisibility())
          .map((element) => [element.id || element.textContent, element.getBoundingClientRect(), element.closest('#month-days') !== null]);
        const small = targets.filter(([, box]) => box.width < 44 || box.height < 44);
        if (small.length > 0) {
          return `small: ${small.map(([id, box]) => `${id} ${box.width}×${box.height}`).join(', ')}`;
        }
        // And at least 8 px between neighbours, across and down. The month's days fill the
        // week's width edge to edge, each 44 px square or more (WCAG's enhanced target
        // size): seven with 8 px between would need 356 px, more than 320 px or 360 px give.
        for (const [i, [a, one, day]] of targets.entries()) {
          for (const [b, other] of targets.slice(i + 1).filter(([, , otherDay]) => !(day && otherDay))) {
            const across = Math.max(other.left - one.right, one.left - other.right);
            const down = Math.max(other.top - one.bottom, one.top - other.bottom);
            if (Math.max(across, down) < 7.5) {
              return `${a} and ${b} are ${Math.max(across, down)} px apart`;
            }
          }
        }
        return '';
      });
    }));
}

// A description may point only at what is shown.
await check('fields are described only by what is shown', async () =>
  eachState({ width: 360, height: 780 }, () =>
    page.evaluate(() => {
      for (const element of document.querySelectorAll('[aria-describedby]')) {
        for (const id of element.getAttribute('aria-describedby').split(' ')) {
          const target = document.getElementById(id);
          if (!target || target.hidden || target.textContent.trim() === '') {
            return `${element.id} is described by ${id}, which is not shown`;
          }
        }
      }
      return '';
    })));

for (const [width, colorScheme] of [[320, 'light'], [320, 'dark'], [360, 'light'], [360, 'dark'], [1280, 'light'], [1280, 'dark']]) {
  await check(`axe finds no violation in any state (${width} px, ${colorScheme})`, async () => {
    await page.emulateMedia({ colorScheme });
    try {
      return await eachState({ width, height: 780 }, async () => {
        const { violations } = await new AxeBuilder({ page }).analyze();
        return violations.length === 0 ? '' : violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`).join('; ');
      });
    } finally {
      await page.emulateMedia({ colorScheme: 'light' });
    }
  });
}

// A link is text to show, never markup: nothing it holds may become an element or run.
const HOSTILE = ['<img src=x onerror="document.title=\'pwned\'">', '"><script>document.title="pwned"</script>',
  "'; rm -rf ~; '"];
await check('a hostile link adds no element and runs nothing', async () => {
  await open('?t=x');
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
    const got = await seen();
    if (got.status !== REJECTED || got.invalid.join() !== 't-year') {
      return `${text}: ${got.status} ${got.invalid}`;
    }
  }
  return '';
});

await check('dark scheme', async () => {
  await page.emulateMedia({ colorScheme: 'dark' });
  await open('?d=3,20');
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  await page.emulateMedia({ colorScheme: 'light' });
  const [r, g, b] = background.match(/\d+/g).map(Number);
  return r + g + b < 150 ? '' : `background ${background}`;
});

// On paper: the three readings on one A4 page, dark on white in either scheme, no form.
await check('print: one A4 page of the readings, dark on white, without the form', async () => {
  for (const colorScheme of ['light', 'dark']) {
    await page.emulateMedia({ colorScheme });
    await open(ALL_LINK, { width: 360, height: 780 });
    await page.emulateMedia({ media: 'print', colorScheme });
    const style = await page.evaluate(() => ({
      form: getComputedStyle(document.getElementById('form')).display,
      text: getComputedStyle(document.querySelector('.reading .sentence')).color,
      background: getComputedStyle(document.body).backgroundColor,
      panel: getComputedStyle(document.querySelector('.reading')).backgroundColor,
      blocks: [...document.querySelectorAll('.reading')].filter((b) => b.getClientRects().length > 0).length,
    }));
    const pdf = await page.pdf({ format: 'A4', printBackground: true });
    await page.emulateMedia({ media: 'screen', colorScheme: 'light' });
    const pages = (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) ?? []).length;
    const dark = (color) => color.match(/\d+/g).slice(0, 3).map(Number).reduce((a, b) => a + b) < 200;
    const white = (color) => /^rgba?\(255, 255, 255/.test(color) || color === 'rgba(0, 0, 0, 0)';
    if (style.form !== 'none' || !dark(style.text) || !white(style.background) || !white(style.panel) || style.blocks !== 3 || pages !== 1) {
      return `${colorScheme}: ${JSON.stringify(style)}, ${pages} pages`;
    }
  }
  return '';
});

// On paper every text keeps 4.5:1 on white in either scheme, the steps' too (their
// disclosure prints when open); and a reading of the longest name, its steps closed, still
// takes one A4 page.
await check('print: every text at 4.5:1 or more on white, and the longest reading on one page', async () => {
  const longest = `?t=1990,9,29&s=${'Z'.repeat(50)},${'Y'.repeat(49)}&d=29,29`;
  for (const [query, colorScheme] of [[ALL_LINK, 'dark'], [ALL_LINK, 'light'], [longest, 'dark']]) {
    await page.emulateMedia({ colorScheme });
    await open(query, { width: 360, height: 780 });
    await page.emulateMedia({ media: 'print', colorScheme });
    const pages = (await page.pdf({ format: 'A4', printBackground: true })).toString('latin1').match(/\/Type\s*\/Page[^s]/g).length;
    await page.evaluate(() => document.querySelectorAll('details.steps').forEach((d) => {
      d.open = true;
    }));
    const low = await page.evaluate(() => {
      const channel = (c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
      const luminance = ([r, g, b]) => 0.2126 * channel(r / 255) + 0.7152 * channel(g / 255) + 0.0722 * channel(b / 255);
      const rgba = (colour) => colour.match(/[\d.]+/g).map(Number);
      const found = [];
      for (const element of document.body.querySelectorAll('*')) {
        const text = [...element.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join('').trim();
        if (text === '' || element.getClientRects().length === 0 || getComputedStyle(element).visibility === 'hidden') {
          continue;
        }
        // The ground it is printed on: the nearest box with a background, else the paper.
        let ground = [255, 255, 255];
        for (let at = element; at; at = at.parentElement) {
          const [r, g, b, a = 1] = rgba(getComputedStyle(at).backgroundColor);
          if (a > 0) {
            ground = [r, g, b];
            break;
          }
        }
        const [lighter, darker] = [luminance(rgba(getComputedStyle(element).color)), luminance(ground)].sort((x, y) => y - x);
        const ratio = (lighter + 0.05) / (darker + 0.05);
        if (ratio < 4.5 || luminance(ground) < 0.9) {
          found.push(`「${text.slice(0, 12)}」 ${getComputedStyle(element).color} on ${ground} (${ratio.toFixed(2)}:1)`);
        }
      }
      return found;
    });
    await page.emulateMedia({ media: 'screen', colorScheme: 'light' });
    if (low.length > 0 || pages !== 1) {
      return `${query} ${colorScheme}: ${pages} pages; ${low.slice(0, 3).join('; ')}`;
    }
  }
  return '';
});

// On paper, a page with no reading says so, rather than giving a sheet with the title alone.
await check('print: an empty or refused page prints that there is no reading yet', async () => {
  for (const query of ['', '?t=1990,13,3']) {
    await open(query, { width: 360, height: 780 });
    const screen = await page.isVisible('#no-reading');
    await page.emulateMedia({ media: 'print' });
    const paper = await page.isVisible('#no-reading');
    await page.emulateMedia({ media: 'screen' });
    if (screen || !paper) {
      return `${query}: the line shown on the screen ${screen}, on paper ${paper}`;
    }
  }
  await open(ALL_LINK);
  await page.emulateMedia({ media: 'print' });
  const withReading = await page.isVisible('#no-reading');
  await page.emulateMedia({ media: 'screen' });
  return withReading ? 'a page with a reading prints that there is none' : '';
});

// The fallback base64 loop, in a browser without Uint8Array.fromBase64, reads the module as
// the native decoder does.
await check('without Uint8Array.fromBase64 the page still reads', async () => {
  const other = await context.newPage();
  await other.addInitScript(() => {
    delete Uint8Array.fromBase64;
  });
  try {
    await other.goto(pageUrl + ALL_LINK);
    await other.waitForFunction(() => document.getElementById('reading').textContent !== '');
    const text = await other.textContent('#reading');
    return text === native(ALL_WORDS).stdout ? '' : differ(native(ALL_WORDS).stdout, text);
  } finally {
    await other.close();
  }
});

await check('screenshots at 320, 360 and 1280 px, light and dark', async () => {
  const folder = join(dirname(pagePath), 'screenshots');
  mkdirSync(folder, { recursive: true });
  for (const colorScheme of ['light', 'dark']) {
    await page.emulateMedia({ colorScheme });
    for (const width of [320, 360, 1280]) {
      await open(ALL_LINK, { width, height: 900 });
      await page.evaluate(() => scrollTo(0, 0));
      await page.screenshot({ path: join(folder, `vessarin-${width}-${colorScheme}.png`), fullPage: true });
    }
    await open('?t=1990,13,3&s=A,' + 'B'.repeat(50), { width: 360, height: 900 });
    await page.fill('#s-surname-kana', 'いのうえ');
    await page.screenshot({ path: join(folder, `vessarin-360-${colorScheme}-refused.png`), fullPage: true });
    // As a phone shows them while the name and the year are typed: a spelling chosen, an
    // era converted, an era's year refused.
    await open('', { width: 320, height: 568 });
    await page.focus('#s-given-kana');
    await page.keyboard.insertText('ゆうこ');
    await page.getByRole('button', { name: 'YUKO', exact: true }).click();
    await page.screenshot({ path: join(folder, `vessarin-320-${colorScheme}-spelling.png`) });
    await page.selectOption('#t-era', '平成');
    await page.focus('#t-year');
    await page.keyboard.insertText('2');
    await page.screenshot({ path: join(folder, `vessarin-320-${colorScheme}-era.png`) });
    await page.fill('#t-year', '32');
    await press();
    await page.screenshot({ path: join(folder, `vessarin-320-${colorScheme}-era-refused.png`) });
    // The notes a reading adds, beside the fields and in the first reading.
    for (const [width, height] of [[320, 568], [360, 780]]) {
      await open('', { width, height });
      await fillAndRead({ ...birth('1990', '2', '30'), 's-surname-kana': 'かとう', 's-given-kana': '純平' });
      await page.screenshot({ path: join(folder, `vessarin-${width}-${colorScheme}-notes-reading.png`) });
      await page.evaluate(() => document.getElementById('group-t').scrollIntoView());
      await page.screenshot({ path: join(folder, `vessarin-${width}-${colorScheme}-notes-fields.png`) });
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
    await page.goto(`${address}${ALL_LINK}`);
    await page.waitForFunction(() => document.getElementById('reading').textContent !== '');
    // Whatever the page would ask for it asks once loaded and its people read.
    await page.waitForLoadState('load');
    await page.waitForSelector('#people:not([aria-busy])', { state: 'attached' });
    await page.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve)));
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
