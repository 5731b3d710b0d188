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

// The surname and given name that the scanner reads from these /s texts, one word after
// another: letters go to the part being filled, and each byte that is not a letter moves to
// the next part, so that the second separator, or any character of two bytes or more after
// the surname, ends the name for good. Runs of letters are taken whole, so that a name of a
// million letters costs one step, not a million.
const ONLY_LETTERS = /^[A-Za-z]*$/;
export function nameOf(texts) {
  const parts = ['', ''];
  let part = 0;
  const letters = /[A-Za-z]*/y;
  for (const text of texts) {
    if (ONLY_LETTERS.test(text)) {
      parts[part] += text;
      continue;
    }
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
    if (part >= 2) {
      break;
    }
  }
  return parts;
}

// A link's parameters t, s and d, in either case and as often as they come (no other key
// counts, whatever its name): the raw values of each key in order, and whether the query
// names any of the three. Nothing here needs the core or decodes a value, so the page knows
// at once whether a link asks for a reading, and a link of a hundred thousand parameters
// costs one split.
const KEYS = new Map(Object.entries({ t: 't', T: 't', s: 's', S: 's', d: 'd', D: 'd' }));
export function paramsOf(search) {
  const raw = { t: [], s: [], d: [] };
  let asked = false;
  for (const pair of search.replace(/^\?/, '').split('&')) {
    const equals = pair.indexOf('=');
    const end = equals < 0 ? pair.length : equals;
    let letter = end === 1 ? KEYS.get(pair[0]) : undefined;
    if (end > 1 && end <= 9) {
      letter = KEYS.get(decoded(pair.slice(0, end)));
    }
    if (letter !== undefined) {
      asked = true;
      raw[letter].push(equals < 0 ? '' : pair.slice(equals + 1));
    }
  }
  return { asked, raw };
}

// A query's key or value as URLSearchParams decodes it: a plus is a space, and escapes are
// UTF-8, where a malformed one stays as it is.
function decoded(text) {
  return /[%+]/.test(text) ? new URLSearchParams(`a=${text}`).get('a') : text;
}

// A link's value as the page reads it: decoded, normalised (full-width digits and letters),
// and ended at a NUL, as an argument word ends there. cut tells that a NUL ended one.
function valueReader() {
  let cut = false;
  const read = (raw) => {
    const whole = decoded(raw);
    const text = normalise(whole);
    cut ||= text.length < whole.length && whole.normalize('NFKC').includes('\0');
    return text;
  };
  return { read, cut: () => cut };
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

// What a link's parameters (from paramsOf) put in the form's fields. They stand for the words
// /t, /s and /d in the order given, as the program reads its command line: each /t or /d
// text is first split into its group's fields and each field trimmed, as the form would hold
// it, and the word of those fields is the one judged; the last one counts unless an earlier
// one is refused, and the /s words fill one name. A parameter whose fields are all empty asks
// for nothing, as empty fields do. firstRefused(words) gives the index of the first word the
// core refuses, or -1; it is asked once for all the different words of a key, however often
// each comes. cut tells that a NUL ended a value.
export function fieldsOfQuery({ asked, raw }, firstRefused) {
  const reader = valueReader();
  const values = {};
  for (const { letter, fields } of GROUPS) {
    let parts = null;
    if (letter === 's') {
      // A name's parameters are read in full, each different one once.
      const known = new Map();
      const text = (value) =>
        ONLY_LETTERS.test(value) ? value : known.get(value) ?? known.set(value, reader.read(value)).get(value);
      parts = raw.s.length > 0 ? nameOf(raw.s.map(text)) : null;
    } else {
      const words = new Set();
      let last = null;
      for (const value of raw[letter]) {
        const word = wordOf(letter, reader.read(value));
        if (word !== null) {
          words.add(word);
          last = word;
        }
      }
      const distinct = [...words];
      const refused = distinct.length === 0 ? -1 : firstRefused(distinct);
      const chosen = refused < 0 ? last : distinct[refused];
      parts = chosen === null ? null : fieldsOf(letter, chosen.slice(2));
    }
    parts?.forEach((text, i) => {
      values[fields[i]] = text;
    });
  }
  return { asked, values, cut: reader.cut() };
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
