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
  くぁ: 'kwa', ぐぁ: 'gwa', でゅ: 'dyu', てゅ: 'tyu',
};
// WanaKana leaves the small wa as it stands.
const MAPPING = { を: 'o', ゐ: 'i', ゑ: 'e', ゎ: 'wa' };
for (const [kana, romaji] of Object.entries(PAIRS)) {
  MAPPING[kana] = romaji;
  MAPPING[`っ${kana}`] = romaji[0] + romaji;
}

// Hiragana, katakana, the prolonged sound mark and the iteration marks, after NFKC has
// made half-width katakana full-width.
const KANA = /^[\u3041-\u3096\u309d\u309e\u30a1-\u30fa\u30fc-\u30fe]+$/u;

// The katakana ヷ ヸ ヹ ヺ, which have no hiragana for WanaKana to turn them into, spelt as
// the ヴ with a small vowel that they are read as, and the small ヮ as its hiragana.
const SPELT = { ヷ: 'ゔぁ', ヸ: 'ゔぃ', ヹ: 'ゔぇ', ヺ: 'ゔぉ', ヮ: 'ゎ' };

// Spells out the iteration marks ゝ ゞ ヽ ヾ as the kana before them, voiced for the marks
// with a dakuten where that kana has a voiced form (after あ the mark repeats it as it is),
// and the small ヵ ヶ as the か け they are read as.
function spellOut(text) {
  let out = '';
  for (const c of text) {
    const previous = [...out].pop() ?? '';
    if (c === 'ゝ' || c === 'ヽ') {
      out += previous;
    } else if (c === 'ゞ' || c === 'ヾ') {
      const voiced = `${previous}\u3099`.normalize('NFC');
      out += [...voiced].length === 1 ? voiced : previous;
    } else if (c in SPELT) {
      out += SPELT[c];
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

// Where the kana's romaji may be written in two ways, and which the program's own rule
// picks: a long o (おう, おお, オー) is OH, though it may be where two parts of a name meet
// (いのうえ is INOUE, ひろおか HIROOKA), and ん is N before B, M and P, where many write M
// (JUMPEI).
const CHOICES = /o[ou]|n(?=[bmp])/g;
const choicesOf = (pair) => (pair[0] === 'o' ? ['oh', pair] : ['n', 'm']);

// At most this many spellings are offered; beyond it, each choice alone and all of them.
const MOST_SPELLINGS = 8;

// The romaji of kana before the program's rules are applied.
function plainRomaji(kana) {
  return toRomaji(spellOut(kana), { customRomajiMapping: MAPPING })
    .replace(/'/g, '')
    // WanaKana writes the hiragana ー as "-": it repeats the vowel before it, and is
    // dropped where none comes before it.
    .replace(/([aeiou])-/g, '$1$1')
    .replace(/-/g, '');
}

// Returns the spellings of a name written in kana, in capitals, the program's own first
// (KATOH), then the others that its choices allow; [''] for no kana, and null when the
// text is not all kana (kanji cannot be read without a dictionary). Spaces are dropped.
export function kanaSpellings(text) {
  const kana = text.normalize('NFKC').replace(/\s+/gu, '');
  if (kana === '') {
    return [''];
  }
  if (!KANA.test(kana)) {
    return null;
  }
  const romaji = plainRomaji(kana);
  const pieces = romaji.split(CHOICES);
  const choices = (romaji.match(CHOICES) ?? []).map(choicesOf);
  // Each spelling is a set of choices that take their second way, as bits.
  let picks = Array.from({ length: 2 ** choices.length }, (_, bits) => bits);
  if (picks.length > MOST_SPELLINGS) {
    picks = [0, ...choices.map((_, i) => 2 ** i), 2 ** choices.length - 1];
  }
  picks.sort((a, b) => bitCount(a) - bitCount(b) || a - b);
  return picks.map((bits) =>
    pieces.map((piece, i) => (i < choices.length ? piece + choices[i][(bits >> i) & 1] : piece)).join('').toUpperCase(),
  );
}

function bitCount(bits) {
  let count = 0;
  for (let rest = bits; rest > 0; rest >>= 1) {
    count += rest & 1;
  }
  return count;
}

// The romaji by the program's own rule alone, or null when the text is not all kana.
export function kanaToRomaji(text) {
  return kanaSpellings(text)?.[0] ?? null;
}
