// Everything the page decides without the core and without the document: the words that
// the form's groups and a link's query stand for, the address that links to them, and the
// command line that a shell would read as the same words.

// The three groups in the program's order, with the option letter of each and the fields
// whose texts, joined by commas, follow the letter.
export const GROUPS = [
  { letter: 't', fields: ['t-year', 't-month', 't-day'] },
  { letter: 's', fields: ['s-surname', 's-given'] },
  { letter: 'd', fields: ['d-birth', 'd-target'] },
];

// Full-width digits and letters from an IME and half-width kana become what the program
// reads. A word ends at a NUL, as an argument word does.
export function normalise(text) {
  const normal = /[^\0-\x7f]/.test(text) ? text.normalize('NFKC') : text;
  const nul = normal.indexOf('\0');
  return nul < 0 ? normal : normal.slice(0, nul);
}

// A field's text as it goes into a word: normalised and without the spaces around it,
// which nobody means to type.
export function fieldText(text) {
  return normalise(text).trim();
}

// The text after the option letter for a group whose fields hold these texts, or null
// when every field is empty and the group is not asked for.
export function groupText(texts) {
  const cleaned = texts.map(fieldText);
  return cleaned.every((text) => text === '') ? null : cleaned.join(',');
}

// The words for the groups' texts (null for a group not asked for), in the program's order.
export function wordsOf(texts) {
  return GROUPS.flatMap((group) => (texts[group.letter] == null ? [] : [`/${group.letter}${texts[group.letter]}`]));
}

// Splits a /t or /d word's text into its group's fields as well as they can hold it: the
// last field keeps the rest, so the fields join into the same text whenever it has enough
// commas.
export function fieldsOf(letter, text) {
  const count = letter === 't' ? 3 : 2;
  const parts = text.split(',');
  const fields = parts.slice(0, count - 1);
  fields.push(parts.slice(count - 1).join(','));
  while (fields.length < count) {
    fields.push('');
  }
  return fields;
}

const encoder = new TextEncoder();

// The surname and given name that the scanner reads from /s texts, one word after another:
// letters go to the part being filled, and each byte that is not a letter moves to the next
// part, so that the second separator, or any character of two bytes or more after the
// surname, ends the name for good. Runs of letters are taken whole, so that a name of a
// million letters costs one step, not a million. The texts come one at a time (add), so that
// a link's parameters are taken as they are found.
const ONLY_LETTERS = /^[A-Za-z]*$/;
function nameReader() {
  const parts = ['', ''];
  let part = 0;
  const letters = /[A-Za-z]*/y;
  // Letters that come again and again in a row, as from a link of the same parameter many
  // times, are held back and added at once, in a few steps.
  let held = '';
  let times = 0;
  const flush = () => {
    if (times > 0) {
      parts[part] += times === 1 ? held : held.repeat(times);
      times = 0;
    }
  };
  const add = (text) => {
    if (part >= 2) {
      return;
    }
    if (ONLY_LETTERS.test(text)) {
      if (text !== held) {
        flush();
        held = text;
      }
      times += 1;
      return;
    }
    flush();
    letters.lastIndex = 0;
    while (part < 2) {
      parts[part] += letters.exec(text)[0];
      const at = letters.lastIndex;
      if (at >= text.length) {
        break;
      }
      const c = String.fromCodePoint(text.codePointAt(at));
      part += encoder.encode(c).length;
      letters.lastIndex = at + c.length;
    }
  };
  const done = () => {
    flush();
    return parts;
  };
  // The text added last, added again.
  let last = '';
  const addOnce = (text) => {
    last = text;
    add(text);
  };
  const again = () => {
    if (times > 0 && held === last) {
      times += 1;
    } else {
      add(last);
    }
  };
  return { add: addOnce, again, done, full: () => part >= 2 };
}

export function nameOf(texts) {
  const name = nameReader();
  texts.forEach(name.add);
  return name.done();
}

// Calls each(letter, from, to) for each parameter t, s and d (in either case; no other key
// counts, whatever its name) of a link's query, in order, with the bounds of its raw value,
// until each returns true; and yields after every few thousand parameters, so that a caller
// can let the browser do other work. The query is scanned once and never split, so that a
// link of a million parameters makes no array of them. Only a key's first ten characters are
// looked at: a longer key cannot decode to one letter.
const KEYS = new Map(Object.entries({ t: 't', T: 't', s: 's', S: 's', d: 'd', D: 'd' }));
// The same for a key of one character, by its code with the bit of lower case set.
const LETTERS = Object.assign([], { 0x74: 't', 0x73: 's', 0x64: 'd' });
const PAIRS_A_STEP = 2048;
function* eachParam(search, each) {
  const length = search.length;
  let at = search.charCodeAt(0) === 0x3f ? 1 : 0;
  for (let count = 1; ; ++count) {
    let end = search.indexOf('&', at);
    if (end < 0) {
      end = length;
    }
    let equals = at;
    while (equals < end && equals - at <= 9 && search.charCodeAt(equals) !== 0x3d) {
      equals += 1;
    }
    const keyEnd = equals < end && search.charCodeAt(equals) === 0x3d ? equals : end;
    let letter;
    if (keyEnd === at + 1) {
      letter = LETTERS[search.charCodeAt(at) | 0x20];
    } else if (keyEnd > at + 1 && keyEnd <= at + 9) {
      letter = KEYS.get(decoded(search.slice(at, keyEnd)));
    }
    if (letter !== undefined && each(letter, keyEnd < end ? keyEnd + 1 : end, end)) {
      return;
    }
    if (end >= length) {
      return;
    }
    at = end + 1;
    if (count % PAIRS_A_STEP === 0) {
      yield;
    }
  }
}

// A link's query, and whether it names any of t, s and d (in either case; no other key
// counts, whatever its name). Nothing here needs the core or decodes a value, and the scan
// stops at the first such key, so the page knows at once whether a link asks for a reading.
export function paramsOf(search) {
  let asked = false;
  for (const _ of eachParam(search, () => (asked = true))) {
    // Only the first parameter of the three matters here.
  }
  return { asked, search };
}

// A query's key or value as URLSearchParams decodes it: a plus is a space, and escapes are
// UTF-8, where a malformed one stays as it is.
// decodeURIComponent does the same for every well-formed escape, in a fraction of the time,
// and throws at the others.
function decoded(text) {
  if (!/[%+]/.test(text)) {
    return text;
  }
  try {
    return decodeURIComponent(text.replace(/\+/g, ' '));
  } catch {
    return new URLSearchParams(`a=${text}`).get('a');
  }
}

// Printable ASCII without an escape, a plus or a NUL, which reading leaves as it is.
const PLAIN = /^[\x21-\x24\x26-\x2a\x2c-\x7e]*$/;

// A link's value as the page reads it: decoded, normalised (full-width digits and letters),
// and ended at a NUL, as an argument word ends there. cut tells that a NUL ended one.
function valueReader() {
  let cut = false;
  const read = (raw) => {
    if (PLAIN.test(raw)) {
      return raw;
    }
    const whole = decoded(raw);
    const text = normalise(whole);
    cut ||= text.length < whole.length && whole.normalize('NFKC').includes('\0');
    return text;
  };
  return { read, cut: () => cut, noteCut: () => (cut = true) };
}

// The word that a /t or /d text stands for once it is split into its group's fields and
// each field is trimmed, as the form would hold them, or null when every field is empty.
// Printable ASCII without spaces has nothing to trim, and is only given its missing commas.
function wordOf(letter, text) {
  const commas = letter === 't' ? 2 : 1;
  let cleaned;
  if (/^[\x21-\x7e]*$/.test(text)) {
    let found = 0;
    for (let at = text.indexOf(','); at >= 0 && found < commas; at = text.indexOf(',', at + 1)) {
      found += 1;
    }
    cleaned = text + ','.repeat(commas - found);
  } else {
    cleaned = fieldsOf(letter, text).map(fieldText).join(',');
  }
  return cleaned === ','.repeat(commas) ? null : `/${letter}${cleaned}`;
}

// As many words go to the core at once as surely fit its input of 256 KiB (three bytes a
// UTF-16 unit at most, and a NUL after each), and as it judges in a few milliseconds.
const BATCH_BYTES = 200 * 1024;
const BATCH_WORDS = 10000;

// A key's /t or /d words, judged in batches as they come: firstRefused(words) gives the
// index of the first of them that the core refuses, or -1, and the core stops at the first
// word it refuses and names it. The first refused word of all is the key's answer, and
// otherwise the last word, whether the core takes it or not: so the last word is never
// judged, and a link that gives a key once costs no call of the core. A word that repeats
// the one before it cannot be refused where that one was not, and is not judged again.
function wordJudge(firstRefused) {
  let batch = [];
  let bytes = 0;
  let last = null;
  let refused = null;
  const judge = () => {
    if (batch.length > 0) {
      const at = firstRefused(batch);
      refused = at < 0 ? null : batch[at];
      batch = [];
      bytes = 0;
    }
  };
  // The word before the last goes into the batch once a later word comes.
  const hold = (word) => {
    const size = word.length * 3 + 1;
    if (batch.length > 0 && (batch.length >= BATCH_WORDS || bytes + size > BATCH_BYTES)) {
      judge();
      if (refused !== null) {
        return;
      }
    }
    batch.push(word);
    bytes += size;
  };
  const add = (word) => {
    if (word === last) {
      return;
    }
    if (last !== null) {
      hold(last);
    }
    last = word;
  };
  return {
    add,
    // No word after a refused one changes the answer.
    decided: () => refused !== null,
    answer() {
      judge();
      return refused ?? last;
    },
  };
}

// Whether a NUL or its escape %00 lies within bounds of a text that are asked about in
// order, each next occurrence looked for once.
function nulFinder(text) {
  let escape = -1;
  let plain = -1;
  return {
    within(from, to) {
      if (escape !== Infinity && escape < from) {
        const at = text.indexOf('%00', from);
        escape = at < 0 ? Infinity : at;
      }
      if (plain !== Infinity && plain < from) {
        const at = text.indexOf('\0', from);
        plain = at < 0 ? Infinity : at;
      }
      return escape + 3 <= to || plain < to;
    },
  };
}

// What a link's parameters (from paramsOf) put in the form's fields. They stand for the words
// /t, /s and /d in the order given, as the program reads its command line: each /t or /d
// text is first split into its group's fields and each field trimmed, as the form would hold
// it, and the word of those fields is the one judged; the last one counts unless an earlier
// one is refused, and the /s words fill one name. A parameter whose fields are all empty asks
// for nothing, as empty fields do. firstRefused(words) gives the index of the first word the
// core refuses, or -1, and is asked about a batch of words at a time. A value that comes again
// in a row is read once. cut tells that a NUL ended a value. Yields now and then, so that a
// caller can let the browser do other work (see fieldsOfQueryInTurns).
function* readQuery({ asked, search }, firstRefused) {
  const reader = valueReader();
  const name = nameReader();
  const nul = nulFinder(search);
  const keys = { t: { raw: null, words: wordJudge(firstRefused) }, s: { raw: null }, d: { raw: null, words: wordJudge(firstRefused) } };
  let named = false;
  yield* eachParam(search, (letter, from, to) => {
    const key = keys[letter];
    // A value that repeats the one before it of the same key is compared in place.
    if (key.raw !== null && key.raw.length === to - from && search.startsWith(key.raw, from)) {
      if (letter === 's') {
        name.again();
      }
      return false;
    }
    named ||= letter === 's';
    const ignored = letter === 's' ? name.full() : key.words.decided();
    if (ignored) {
      // The value no longer counts, but a NUL that would end it is still worth the note:
      // its decoded text holds one just where it holds a NUL or its escape.
      if (nul.within(from, to)) {
        reader.noteCut();
      }
      return false;
    }
    const raw = search.slice(from, to);
    key.raw = raw;
    if (letter === 's') {
      name.add(ONLY_LETTERS.test(raw) ? raw : reader.read(raw));
    } else {
      const word = wordOf(letter, reader.read(raw));
      if (word !== null) {
        key.words.add(word);
      }
    }
    return false;
  });
  const values = {};
  for (const { letter, fields } of GROUPS) {
    let parts = null;
    if (letter === 's') {
      parts = named ? name.done() : null;
    } else {
      const chosen = keys[letter].words.answer();
      parts = chosen === null ? null : fieldsOf(letter, chosen.slice(2));
    }
    parts?.forEach((part, i) => {
      values[fields[i]] = part;
    });
  }
  return { asked, values, cut: reader.cut() };
}

export function fieldsOfQuery(params, firstRefused) {
  const steps = readQuery(params, firstRefused);
  for (;;) {
    const { done, value } = steps.next();
    if (done) {
      return value;
    }
  }
}

// The same, read in turns of at most about sliceMs milliseconds with an await of pause()
// between them, so that a link of megabytes never holds the browser's main thread for long.
export async function fieldsOfQueryInTurns(params, firstRefused, pause, sliceMs = 40) {
  const steps = readQuery(params, firstRefused);
  let began = performance.now();
  for (;;) {
    const { done, value } = steps.next();
    if (done) {
      return value;
    }
    if (performance.now() - began >= sliceMs) {
      await pause();
      began = performance.now();
    }
  }
}

// The query of a link to these texts, with the commas left as they are, or '' for none.
export function queryOf(texts) {
  const parts = GROUPS.filter(({ letter }) => texts[letter] != null).map(
    ({ letter }) => `${letter}=${encodeURIComponent(texts[letter]).replace(/%2C/g, ',')}`,
  );
  return parts.length === 0 ? '' : `?${parts.join('&')}`;
}

// A word as a POSIX shell must be given it: as it stands when it holds only bytes that no
// shell splits, expands or quotes, and otherwise in single quotes, inside which nothing is
// special but the quote itself.
export function shellWord(word) {
  if (/^[A-Za-z0-9_/,.:@%+-]+$/.test(word)) {
    return word;
  }
  return `'${word.replace(/'/g, "'\\''")}'`;
}

// Characters that act before any shell reads a pasted line, where quotes cannot help: the
// C0 and C1 controls and DEL, which a terminal or line editor obeys (^U erases what came
// before it, a tab completes, a newline runs the line), the bidirectional controls, which
// show the line's characters in another order than they are pasted, and the line and
// paragraph separators.
const UNQUOTABLE = /[\p{Cc}\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069\u2028\u2029]/u;

// The command line that gives a shell the words, or null when a word holds a character that
// no quoting keeps from changing what a pasted line does.
export function commandLine(words) {
  if (words.some((word) => UNQUOTABLE.test(word))) {
    return null;
  }
  return ['vessarin', ...words].map(shellWord).join(' ');
}

// The fields as the core names them when it refuses a word (null for the word as a whole),
// with the form's field for each.
export const FIELD_IDS = {
  year: 't-year',
  month: 't-month',
  day: 't-day',
  birth_day: 'd-birth',
  target_day: 'd-target',
  surname: 's-surname',
  given_name: 's-given',
};

// What a refused field accepts, said next to its group and tied to the field.
export const REFUSALS = {
  year: '年は 0〜32767 の数字で入れてください。',
  month: '月は 1〜12 の数字で入れてください。',
  day: '日は 1〜31 の数字で入れてください。',
  birth_day: '誕生日は 1〜31 の数字で入れてください。',
  target_day: '占う日は 0〜32767 の数字で入れてください。',
  surname: '姓は 50 文字までのローマ字で入れてください。',
  given_name: '名は 49 文字までのローマ字で入れてください。',
};
export const TOO_LONG = 'この欄は長すぎて読めません。';
export const TOO_LONG_TO_JUDGE = 'この欄は長すぎて、どこを直せばよいかを示せません。';
export const ASK_FOR_ONE = '生年月日、姓名、占う日のどれかを入れてください。';
export const NO_COMMAND_LINE = '入力に制御文字などが含まれるため、同じ読みになるコマンドラインは示せません。';
export const REJECTED = '受け付けられない入力があります。印の付いた欄を直してください。';
export const NEEDS_BIRTH_DAY = '今日の運勢は誕生日から占います。誕生日か生年月日の日を入れてください。';
export const OLD_BROWSER = 'このブラウザは古いため、このページでは占えません。';
export const CUT_AT_NUL = 'リンクの値にある NUL 文字（%00）から後ろは、コマンドラインの語には入らないので読んでいません。';

// The short words that announce a reading: which readings, and their numbers.
const NUMBER_NAMES = [['birth', '誕生数'], ['name', '姓名数'], ['day', '日霊数']];
export function summaryOf(record) {
  return NUMBER_NAMES.filter(([key]) => record[key]).map(([key, label]) => `${label} ${record[key].number}`).join('、');
}
