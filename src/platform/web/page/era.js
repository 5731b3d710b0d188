// The Japanese eras in which people write their birth year (平成2年, H2), and the western
// year that each era's year stands for. Only the year is refused past its era: as /t reads
// 2月30日, 昭和64年5月3日 is read as 1989-5-3, though 昭和 ended on 7 January, and the page
// says so beside it (eraDateNote).

// Each era's name, its letter, the western year of its first year (元年), the number of its
// last year, which is also the next era's 元年, and the first day of 元年 and the last day of
// that last year, as month × 100 + day. An era that began on the day its emperor died shares
// that day with the era before it. 明治 is taken from 1 January, as the decree that named it
// dated it back to the start of its year.
export const ERAS = [
  { name: '令和', letter: 'R', first: 2019, last: Infinity, from: 501 },
  { name: '平成', letter: 'H', first: 1989, last: 31, from: 108, to: 430 },
  { name: '昭和', letter: 'S', first: 1926, last: 64, from: 1225, to: 107 },
  { name: '大正', letter: 'T', first: 1912, last: 15, from: 730, to: 1225 },
  { name: '明治', letter: 'M', first: 1868, last: 45, from: 101, to: 730 },
];

// An era's name or letter, then its year in digits or 元; what follows (年) is not read, as
// the core reads a number's digits and no more.
const ERA_YEAR = /^(明治|大正|昭和|平成|令和|[MTSHR])?\s*(元|\d+)/iu;

// What a year field's text stands for when the era beside it is chosen ('' for 西暦): null
// when no era applies or no year follows it, so that the text is read as it stands;
// otherwise the era's name and either the western year or why the year is refused.
export function westernYear(text, chosen) {
  const match = ERA_YEAR.exec(text.normalize('NFKC').trim());
  const named = match?.[1]?.toUpperCase();
  const era = ERAS.find((e) => (named ? e.name === named || e.letter === named : e.name === chosen));
  if (!match || !era) {
    return null;
  }
  const number = match[2] === '元' ? 1 : Number(match[2]);
  if (number < 1) {
    return { era: era.name, refusal: `${era.name}は元年（${era.first} 年）からです。` };
  }
  if (number > era.last) {
    return { era: era.name, refusal: `${era.name}は ${era.last} 年（${era.first + era.last - 1} 年）までです。` };
  }
  return { era: era.name, year: era.first + number - 1, number };
}

// Why a date in its era's first or last year is none of the era's days, or ''. found is
// what westernYear gave for the year.
export function eraDateNote(found, month, day) {
  const era = ERAS.find((e) => e.name === found?.era);
  const date = month * 100 + day;
  const year = (n) => (n === 1 ? '元年' : ` ${n} 年`);
  const [number, bound, word] = !era ? [] : found.number === 1 && date < era.from ? [1, era.from, 'から']
    : found.number === era.last && date > era.to ? [era.last, era.to, 'まで'] : [];
  return word ? `${era.name}${year(found.number)} ${month} 月 ${day} 日は暦にない日付です（${era.name}は${year(number)} ${Math.floor(bound / 100)} 月 ${bound % 100} 日${word}）` : '';
}
