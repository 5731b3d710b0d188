// Turns a name written in kana into the romaji the program expects: Hepburn as WanaKana
// writes it, then the program's own habits on top, a long o written OH (KATOH, as its usage
// text shows) and no apostrophes, hyphens or macrons.
import { toRomaji } from 'wanakana';

// Kana that WanaKana reads one by one (ふぁ as "fua") but Hepburn reads together, and を,
// ゐ and ゑ, which Hepburn writes as o, i and e. Each pair also comes after っ, which
// doubles its consonant.
const PAIRS = {
  ふぁ: 'fa', ふぃ: 'fi', ふぇ: 'fe', ふぉ: 'fo',
  てぃ: 'ti', でぃ: 'di', とぅ: 'tu', どぅ: 'du',
  ゔぁ: 'va', ゔぃ: 'vi', ゔぇ: 've', ゔぉ: 'vo',
  うぃ: 'wi', うぇ: 'we', うぉ: 'wo', いぇ: 'ye',
  つぁ: 'tsa', つぃ: 'tsi', つぇ: 'tse', つぉ: 'tso',
  くぁ: 'kwa', ぐぁ: 'gwa',
};
const MAPPING = { を: 'o', ゐ: 'i', ゑ: 'e' };
for (const [kana, romaji] of Object.entries(PAIRS)) {
  MAPPING[kana] = romaji;
  MAPPING[`っ${kana}`] = romaji[0] + romaji;
}

// Hiragana, katakana, the prolonged sound mark and the iteration marks, after NFKC has
// made half-width katakana full-width.
const KANA = /^[\u3041-\u3096\u309d\u309e\u30a1-\u30fa\u30fc-\u30fe]+$/u;

// Spells out the iteration marks ゝ ゞ ヽ ヾ as the kana before them, voiced for the marks
// with a dakuten, and the small ヵ ヶ as the か け they are read as.
function spellOut(text) {
  let out = '';
  for (const c of text) {
    const previous = [...out].pop() ?? '';
    if (c === 'ゝ' || c === 'ヽ') {
      out += previous;
    } else if (c === 'ゞ' || c === 'ヾ') {
      out += `${previous}\u3099`.normalize('NFC');
    } else if (c === 'ヵ' || c === 'ゕ') {
      out += 'か';
    } else if (c === 'ヶ' || c === 'ゖ') {
      out += 'け';
    } else {
      out += c;
    }
  }
  return out;
}

// Returns the romaji in capitals, or null when the text is not all kana (kanji cannot be
// read without a dictionary). Spaces are dropped.
export function kanaToRomaji(text) {
  const kana = text.normalize('NFKC').replace(/\s+/gu, '');
  if (kana === '') {
    return '';
  }
  if (!KANA.test(kana)) {
    return null;
  }
  return toRomaji(spellOut(kana), { customRomajiMapping: MAPPING })
    .replace(/'/g, '')
    // WanaKana writes the hiragana ー as "-": it repeats the vowel before it, and is
    // dropped where none comes before it.
    .replace(/([aeiou])-/g, '$1$1')
    .replace(/-/g, '')
    // おう, おお and オー are the long o, written OH.
    .replace(/o[ou]/g, 'oh')
    .toUpperCase();
}
