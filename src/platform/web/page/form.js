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
  return text.normalize('NFKC').split('\0')[0];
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
// the surname, ends the name for good.
export function nameOf(texts) {
  const parts = ['', ''];
  let part = 0;
  for (const text of texts) {
    for (const c of text) {
      if (part >= 2) {
        return parts;
      }
      if (/[A-Za-z]/.test(c)) {
        parts[part] += c;
      } else {
        part += encoder.encode(c).length;
      }
    }
  }
  return parts;
}

// What a link's query puts in the form's fields. Its parameters t, s and d, in either case
// and as often as they come, stand for the words /t, /s and /d in the order given, as the
// program reads its command line: the last /t or /d counts unless an earlier one is refused
// (refuses tells), and the /s words fill one name. Each text is normalised; a NUL ends it,
// as it ends an argument word, and cut tells that one did. asked tells whether the query
// names any of the three.
export function fieldsOfQuery(search, refuses) {
  const texts = { t: [], s: [], d: [] };
  let asked = false;
  let cut = false;
  for (const [key, value] of new URLSearchParams(search)) {
    const letter = key.toLowerCase();
    if (letter in texts) {
      asked = true;
      const text = value.normalize('NFKC');
      cut ||= text.includes('\0');
      texts[letter].push(normalise(text));
    }
  }
  const values = {};
  for (const { letter, fields } of GROUPS) {
    let parts = null;
    if (letter === 's' && texts.s.length > 0) {
      parts = nameOf(texts.s);
    } else if (texts[letter].length > 0) {
      const chosen = texts[letter].find((text) => refuses(`/${letter}${text}`)) ?? texts[letter].at(-1);
      parts = fieldsOf(letter, chosen).map(fieldText);
    }
    parts?.forEach((text, i) => {
      values[fields[i]] = text;
    });
  }
  return { asked, values, cut };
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
export const CUT_AT_NUL = 'リンクの値にある NUL 文字（%00）から後ろは、コマンドラインの語には入らないので読んでいません。';

// The short words that announce a reading: which readings, and their numbers.
const NUMBER_NAMES = [['birth', '誕生数'], ['name', '姓名数'], ['day', '日霊数']];
export function summaryOf(record) {
  return NUMBER_NAMES.filter(([key]) => record[key]).map(([key, label]) => `${label} ${record[key].number}`).join('、');
}
