// The Japanese eras in which people write their birth year (平成2年, H2), and the western
// year that each era's year stands for. Only the year is checked against its era: as /t
// does not check the day against the month, 昭和64年5月 passes, though 昭和 ended on 7 January.

// Each era's name, its letter, the western year of its first year (元年), and the number of
// its last year, which is also the next era's 元年.
export const ERAS = [
  { name: '令和', letter: 'R', first: 2019, last: Infinity },
  { name: '平成', letter: 'H', first: 1989, last: 31 },
  { name: '昭和', letter: 'S', first: 1926, last: 64 },
  { name: '大正', letter: 'T', first: 1912, last: 15 },
  { name: '明治', letter: 'M', first: 1868, last: 45 },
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
  return { era: era.name, year: era.first + number - 1 };
}
