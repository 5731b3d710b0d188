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

// The katakana ヷ ヸ ヹ ヺ, which have no hiragana, spelt as the ヴ with a small vowel that
// they are read as.
const SPELT = { ヷ: 'ゔぁ', ヸ: 'ゔぃ', ヹ: 'ゔぇ', ヺ: 'ゔぉ' };

// Katakana as hiragana, by hand rather than by WanaKana, which would write the prolonged
// sound mark as the vowel it repeats: the mark must stay to be told from a vowel written
// out (ヨーコ may be YOKO, but ええ is two vowels).
const hiragana = (c) => SPELT[c] ?? (/[\u30a1-\u30f6\u30fd\u30fe]/u.test(c) ? String.fromCharCode(c.charCodeAt(0) - 0x60) : c);

// Spells out the iteration marks ゝ and ゞ as the kana before them, voiced for ゞ where that
// kana has a voiced form (after あ the mark repeats it as it is), and the small ゕ ゖ
// (ヵ ヶ) of place names as G, which stands for their reading, か or が.
function spellOut(text) {
  // The kana before each mark is kept as it is written out, so that a long text costs no
  // more than its length.
  let out = '';
  let previous = '';
  for (const c of [...text].map(hiragana).join('')) {
    if (c === 'ゝ') {
      out += previous;
    } else if (c === 'ゞ') {
      const voiced = `${previous}\u3099`.normalize('NFC');
      previous = [...voiced].length === 1 ? voiced : previous;
      out += previous;
    } else {
      previous = c === 'ゕ' || c === 'ゖ' ? 'G' : c;
      out += previous;
    }
  }
  return out;
}

// Where the kana's romaji may be written in more than one way, in the romaji with each ー
// still a "-": a long vowel (おう, おお, うう, or ー after a vowel; not えい or いい), ん
// before B, M and P, and ヶ. Each has its ways, the program's own rule first (a long o is
// OH, as its usage text shows, other long vowels are written as the kana spell them, ん is
// N, ヶ is GA, as it is read more often), and the passport's way second where it has one:
// the long vowel dropped, M before B, M and P.
const CHOICES = /o[ou-]|u[u-]|[aei]-|n(?=[bmp])|G/g;
function waysOf(found) {
  if (found === 'G') {
    return ['ga', 'ka'];
  }
  if (found === 'n') {
    return ['n', 'm'];
  }
  const vowel = found[0];
  const doubled = vowel + vowel;
  return vowel === 'o' ? ['oh', 'o', found === 'o-' ? doubled : found] : [doubled, vowel];
}

// At most this many spellings are offered: the program's, the passport's, then the others,
// those that differ from the program's in fewest choices first.
const MOST_SPELLINGS = 8;

// The romaji of kana before the program's rules are applied. WanaKana goes one call deeper
// for each kana it reads, so a text of a few thousand kana would overflow the stack: it is
// read in pieces, each cut before a kana that is read together with the one before it (a
// small kana or ー) and never just after っ, which doubles what follows.
const PIECE = 1000;
const READ_WITH_PREVIOUS = /[ぁぃぅぇぉゃゅょゎー]/u;
function plainRomaji(kana) {
  const text = spellOut(kana);
  let romaji = '';
  for (let start = 0; start < text.length;) {
    let end = Math.min(start + PIECE, text.length);
    while (end < text.length && end > start + 1 && (READ_WITH_PREVIOUS.test(text[end]) || text[end - 1] === 'っ')) {
      --end;
    }
    romaji += toRomaji(text.slice(start, end), { customRomajiMapping: MAPPING });
    start = end;
  }
  return romaji.replace(/'/g, '');
}

// Each way to pick from the first count choices, of these sizes, that differs from the
// program's way (0) in exactly this many of them, as [choice, way] pairs: in the order of
// the mixed-radix number that the picks make with the first choice changing fastest.
// Recursion goes as deep as the changes, never as deep as the choices of a long name.
function* picksWith(sizes, changes, count = sizes.length) {
  if (changes === 0) {
    yield [];
    return;
  }
  for (let last = changes - 1; last < count; ++last) {
    for (let way = 1; way < sizes[last]; ++way) {
      for (const picks of picksWith(sizes, changes - 1, last)) {
        yield [...picks, [last, way]];
      }
    }
  }
}

// Returns the spellings of a name written in kana, in capitals, the program's own first
// (KATOH), then the passport's (KATO), then the others, at most MOST_SPELLINGS; [''] for no
// kana, and null when the text is not all kana (kanji cannot be read without a dictionary).
// Spaces are dropped.
export function kanaSpellings(text) {
  const kana = text.normalize('NFKC').replace(/\s+/gu, '');
  if (kana === '') {
    return [''];
  }
  if (!KANA.test(kana)) {
    return null;
  }
  const romaji = plainRomaji(kana);
  // A ー where no vowel comes before it is dropped.
  const pieces = romaji.split(CHOICES).map((piece) => piece.replace(/-/g, ''));
  const ways = (romaji.match(CHOICES) ?? []).map(waysOf);
  const spell = (picks) => {
    const chosen = new Map(picks);
    return pieces.map((piece, i) => piece + (ways[i]?.[chosen.get(i) ?? 0] ?? '')).join('').toUpperCase();
  };
  const passport = ways.map((way, i) => [i, way[0] === 'ga' ? 0 : 1]);
  const spellings = new Set([spell([]), spell(passport)]);
  for (let changes = 1; changes <= ways.length && spellings.size < MOST_SPELLINGS; ++changes) {
    for (const picks of picksWith(ways.map((way) => way.length), changes)) {
      spellings.add(spell(picks));
      if (spellings.size === MOST_SPELLINGS) {
        break;
      }
    }
  }
  return [...spellings];
}

// A whole name in one field (「かとう じゅんぺい」), split at its first run of spaces of either
// width into the surname and the rest, or null when it has no space inside it.
export function splitName(text) {
  const match = /^\s*(\S+)\s+(\S.*?)\s*$/su.exec(text);
  return match === null ? null : [match[1], match[2]];
}
