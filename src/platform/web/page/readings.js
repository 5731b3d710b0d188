// Lays out each reading of a record (as `vessarin --json` writes it) as a block made for a
// small screen: its number large under its name, then its texts, lists as items that wrap.
// Every text goes in as text, never as markup.
import { addSteps } from './steps.js';

function element(tag, className, ...children) {
  const made = document.createElement(tag);
  if (className) {
    made.className = className;
  }
  made.append(...children);
  return made;
}

// The block of one reading, labelled by its heading: the number's name and the number.
function block(key, label, number, ...children) {
  const heading = element('h3', '', element('span', 'kind', label), ' ', element('span', 'number', String(number)));
  heading.id = `reading-${key}`;
  const made = element('article', `reading ${key}`, heading, ...children);
  made.setAttribute('aria-labelledby', heading.id);
  return made;
}

// A labelled list of short entries (the strengths, the desires), each an item that wraps.
function list(label, { items }) {
  return element('div', 'list', element('h4', '', label), element('ul', 'items', ...items.map((item) => element('li', '', item))));
}

// A labelled entry with its sentence: the first vowel or consonant, or the name's digits.
function entry(label, value, ...rest) {
  return element('div', 'entry', element('h4', '', label, ' ', element('span', 'value', value)), ...rest);
}

function sentence(text) {
  return element('p', 'sentence', text);
}

// The letters of a name part, each over its value in a column of its own, so that wherever
// a long name wraps each letter keeps its digit under it.
function spelled(letters, digits) {
  if (letters === '') {
    return element('p', 'spelled', 'なし');
  }
  const pairs = [...letters].map((letter, i) =>
    element('span', 'pair', element('span', 'letter', letter), element('span', 'digit', digits[i])));
  return element('p', 'spelled', ...pairs);
}

function birthBlock(birth) {
  return block(
    'birth',
    '誕生数',
    birth.number,
    element('p', 'subject', `${birth.year} 年 ${birth.month} 月 ${birth.day} 日生まれ`),
    element('p', 'title', birth.title),
    list('長所', birth.strengths),
    list('短所', birth.weaknesses),
    sentence(birth.birthday_text),
  );
}

function nameBlock(name) {
  const full = [name.surname, name.given_name].filter((part) => part !== '').join(' ');
  return block(
    'name',
    '姓名数',
    name.number,
    element('p', 'subject', full === '' ? '名前なし' : `${full} さん`),
    sentence(name.text),
    element(
      'div',
      'parts',
      entry('姓数', String(name.surname_number), spelled(name.surname, name.surname_digits)),
      entry('名数', String(name.given_name_number), spelled(name.given_name, name.given_name_digits)),
      entry('子音数', String(name.consonant_number)),
      entry('母音数', String(name.vowel_number)),
    ),
    entry('最初の母音', name.first_vowel ?? 'なし', sentence(name.first_vowel_text)),
    entry('最初の子音', name.first_consonant ?? 'なし', sentence(name.first_consonant_text)),
    list('外的願望', name.outer_desire),
    list('内的願望', name.inner_desire),
  );
}

function dayBlock(day) {
  return block(
    'day',
    '日霊数',
    day.number,
    element('p', 'subject', `${day.birth_day} 日生まれの人の ${day.target_day} 日`),
    sentence(day.text),
  );
}

// The blocks of the readings that the record holds, in the program's order, each with the
// disclosure of how its numbers were reached.
export function readingBlocks(record) {
  const blocks = [
    record.birth && birthBlock(record.birth),
    record.name && nameBlock(record.name),
    record.day && dayBlock(record.day),
  ].filter(Boolean);
  addSteps(record, blocks);
  return blocks;
}
