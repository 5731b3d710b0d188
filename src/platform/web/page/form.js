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

// Splits a word's text back into its group's fields as well as they can hold it: the last
// field keeps the rest, so the fields join into the same text whenever it has enough
// separators. A name is split at its first byte that is not a letter, as the scanner does.
export function fieldsOf(letter, text) {
  if (letter === 's') {
    const match = /^([A-Za-z]*)([^A-Za-z]?)(.*)$/su.exec(text);
    return [match[1], match[3]];
  }
  const count = letter === 't' ? 3 : 2;
  const parts = text.split(',');
  const fields = parts.slice(0, count - 1);
  fields.push(parts.slice(count - 1).join(','));
  while (fields.length < count) {
    fields.push('');
  }
  return fields;
}

// The groups' texts that a link's query asks for: t, s and d, each normalised and used as
// it stands.
export function textsOfQuery(search) {
  const query = new URLSearchParams(search);
  const texts = {};
  for (const { letter } of GROUPS) {
    texts[letter] = query.has(letter) ? normalise(query.get(letter)) : null;
  }
  return texts;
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

// What each group accepts, said next to it when the core refuses its word.
export const REFUSALS = {
  t: '年は 0〜32767、月は 1〜12、日は 1〜31 の数字で入れてください。',
  s: '姓は 50 文字まで、名は 49 文字までのローマ字で入れてください。',
  d: '誕生日は 1〜31、占う日は 0〜32767 の数字で入れてください。',
};
export const ASK_FOR_ONE = '生年月日、姓名、占う日のどれかを入れてください。';
export const NO_COMMAND_LINE = '入力に制御文字などが含まれるため、同じ読みになるコマンドラインは示せません。';
export const REJECTED = '受け付けられない入力があります。印の付いた欄を直してください。';
