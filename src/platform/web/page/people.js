// The people kept on this device, listed and read for today: each a name the user chose and
// the words of a reading, in the browser's localStorage alone. A reading is never stored: it is read again from the
// words whenever a person is opened. Whatever goes wrong with the storage (disabled, full,
// holding something this page did not write) is said plainly, and nothing saved before is
// overwritten.
import { fieldText, fieldsOf } from './form.js';
import { download } from './share.js';

const KEY = 'vessarin.people';
const FORMAT = 'vessarin-people';
// As long as the save form's field takes.
const NAME_LENGTH = 100;

export const SAY = {
  disabled: 'このブラウザでは保存できません（プライベートモードや、ファイルとして開いたページでは、保存が止められていることがあります）。占いはこれまでどおりできます。',
  full: '保存する場所がいっぱいで、保存できませんでした。これまでに保存した人はそのまま残っています。',
  foreign: '保存場所に、このページが書いたのではないデータがあります。消さずにそのまま残しています。保存するには「すべて削除」で消してください。',
  noName: '保存する名前を入れてください。',
  noReading: '先に占ってから保存してください。',
  badFile: 'このファイルは、このページが書き出した保存ファイルではありません。何も変えていません。',
  noBirthDay: '誕生日がありません',
};

const byId = (id) => document.getElementById(id);

function element(tag, text, className) {
  const made = document.createElement(tag);
  if (text !== undefined) {
    made.textContent = text;
  }
  if (className) {
    made.className = className;
  }
  return made;
}

function button(text, onClick, label) {
  const made = element('button', text, 'small');
  made.type = 'button';
  if (label) {
    made.setAttribute('aria-label', label);
  }
  made.addEventListener('click', onClick);
  return made;
}

// The people of a stored or imported document, or null when it is not one this page
// wrote: a name of at most 100 characters and one to three words of the options /t, /s and /d for each.
export function peopleOf(text) {
  let document;
  try {
    document = JSON.parse(text);
  } catch {
    return null;
  }
  const fits = (person) =>
    person !== null && typeof person === 'object' && typeof person.name === 'string' && person.name !== '' && person.name.length <= NAME_LENGTH
    && Array.isArray(person.words) && person.words.length > 0 && person.words.length <= 3
    && person.words.every((word) => typeof word === 'string' && /^\/[tsd]/.test(word));
  if (document?.format !== FORMAT || document.version !== 1 || !Array.isArray(document.people) || !document.people.every(fits)) {
    return null;
  }
  return document.people.map(({ name, words }) => ({ name, words }));
}

export function documentOf(people) {
  return JSON.stringify({ format: FORMAT, version: 1, people });
}

// The texts of the groups that the words stand for, as a link's query holds them.
export function textsOf(words) {
  return Object.fromEntries(words.map((word) => [word[1], word.slice(2)]));
}

// What the core reads of a person's words: the record of their birth date and name, and
// their birth day, which is the day of the birth date; the /d word's own birth day counts
// only without a birth date (saved is that day as the words hold it, or null). A saved /d
// word's target day is never read: a person is read for the day asked about.
export function personOf(words, recordOf) {
  const texts = textsOf(words);
  const saved = texts.d == null ? null : fieldText(fieldsOf('d', texts.d)[0]) || null;
  const asked = words.filter((word) => word[1] !== 'd');
  let record = {};
  try {
    record = asked.length === 0 ? {} : recordOf(asked);
  } catch {
    // Words that this page did not save (from a file) may be refused: the name stays listed.
  }
  return { record, saved, day: record.birth ? String(record.birth.day) : saved };
}

// The storage, or null where the browser keeps none (reading the property itself throws
// where it is disabled).
function storage() {
  try {
    const found = window.localStorage;
    found.getItem(KEY);
    return found;
  } catch {
    return null;
  }
}

// Whether anyone may be kept here: looked at before the page is first drawn, when no link
// is to be read, to open on today's list.
export function keptHere() {
  return storage()?.getItem(KEY) != null;
}

// The date on the device, and today's heading for it.
const WEEK = '日月火水木金土';
const dateText = (date) => `${date.getMonth() + 1} 月 ${date.getDate()} 日（${WEEK[date.getDay()]}）`;

// hooks.open(words, person) reads a person for today, person being what personOf gives;
// hooks.recordOf is the page's way to the core.
export function setUpPeople(hooks) {
  let people = [];
  // Whether the storage has been read: until then a change is made to the list as stored.
  let loaded = false;
  // The words of the reading shown, or null.
  let shownWords = null;
  // Set when the storage holds what this page did not write: it is then never written,
  // except by 「すべて削除」, which the user asked for.
  let foreign = false;
  let editing = -1;
  // The date today's list was drawn for, or null while it is not shown.
  let todayShown = null;
  // What the core reads of each person, by their words, which do not change.
  const read = new Map();
  const personFor = (words) => {
    const key = words.join('\0');
    if (!read.has(key)) {
      read.set(key, personOf(words, hooks.recordOf));
    }
    return read.get(key);
  };
  byId('save-name').maxLength = NAME_LENGTH;

  // Says what a change did, brought into view; what the first read found is only shown,
  // so that the page does not open scrolled down to it.
  const say = (text, bring = true) => {
    const message = byId('people-message');
    message.textContent = text;
    message.hidden = text === '';
    if (text !== '' && bring) {
      message.scrollIntoView({ block: 'nearest' });
    }
  };

  // Reads the list again from the storage, and says what keeps it from being read.
  function load() {
    loaded = true;
    byId('people').removeAttribute('aria-busy');
    foreign = false;
    const store = storage();
    if (store === null) {
      people = [];
      return SAY.disabled;
    }
    const text = store.getItem(KEY);
    const found = text === null ? [] : peopleOf(text);
    if (found === null) {
      foreign = true;
      people = [];
      return SAY.foreign;
    }
    people = found;
    return '';
  }

  // Writes the list that change(list) makes of the stored list, and takes it only once it
  // is stored. A change made before the storage was first read is made to what it holds,
  // which it then never replaces.
  function store(change) {
    if (!loaded) {
      const said = load();
      render();
      say(said);
    }
    const next = change(people);
    const place = storage();
    if (place === null) {
      say(SAY.disabled);
      return false;
    }
    if (foreign) {
      say(SAY.foreign);
      return false;
    }
    try {
      if (next.length === 0) {
        place.removeItem(KEY);
      } else {
        place.setItem(KEY, documentOf(next));
      }
    } catch {
      say(SAY.full);
      return false;
    }
    people = next;
    return true;
  }

  // A person's name, which opens their reading for today, and their numbers beside it.
  function opener(person, ...beside) {
    const open = button(person.name, () => hooks.open(person.words, personFor(person.words)), `${person.name}の結果を開く`);
    open.classList.add('person');
    const { record } = personFor(person.words);
    const about = [...beside, record.birth && `誕生数 ${record.birth.number}`, record.name && `姓名数 ${record.name.number}`].filter(Boolean);
    if (about.length === 0) {
      return [open];
    }
    // Each piece wraps as a whole.
    const pieces = element('span', '', 'about');
    pieces.append(...about.map((piece, i) => element('span', i === 0 ? piece : ` ${piece}`)));
    return [open, pieces];
  }

  function todayLine(person, today) {
    const { day } = personFor(person.words);
    const item = element('li');
    item.append(...opener(person));
    let reading = null;
    try {
      reading = day === null ? null : hooks.recordOf([`/d${day},${today}`]).day;
    } catch {
      // A birth day that the core refuses, from a file, gives no day reading.
    }
    const line = element('p', reading ? ` ${reading.text}` : SAY.noBirthDay, reading ? 'sentence' : 'none');
    if (reading) {
      line.prepend(element('b', `日霊数 ${reading.number}`));
    }
    item.append(line);
    return item;
  }

  function render() {
    const list = byId('people-list');
    list.replaceChildren(
      ...people.map((person, index) => {
        const item = element('li');
        if (index === editing) {
          const label = element('label', '新しい名前');
          const input = element('input');
          input.id = 'rename-input';
          input.value = person.name;
          input.maxLength = NAME_LENGTH;
          input.enterKeyHint = 'done';
          label.append(input);
          const keep = () => {
            const name = input.value.trim();
            if (name === '') {
              say(SAY.noName);
              return;
            }
            if (store((list) => list.map((p) => (p === person ? { ...p, name } : p)))) {
              editing = -1;
              render();
              say(`「${name}」に変えました。`);
            }
          };
          input.addEventListener('keydown', (event) => {
            if (event.key === 'Enter') {
              keep();
            }
          });
          item.append(label, element('span', '', 'row'));
          item.lastChild.append(button('変更する', keep), button('やめる', () => {
            editing = -1;
            render();
          }));
          queueMicrotask(() => input.focus());
          return item;
        }
        const { record: { birth: born }, day } = personFor(person.words);
        item.append(element('div', '', 'who'), element('span', '', 'row'));
        item.firstChild.append(...opener(person, born ? `${born.year} 年 ${born.month} 月 ${born.day} 日生まれ` : day && `${day} 日生まれ`));
        item.lastChild.append(
          button('名前を変更', () => {
            editing = index;
            render();
          }, `${person.name}の名前を変更`),
          button('削除', () => {
            if (store((list) => list.filter((p) => p !== person))) {
              editing = -1;
              render();
              offerUndo(person, index);
            }
          }, `${person.name}を削除`),
        );
        return item;
      }),
    );
    const none = people.length === 0;
    byId('people-none').hidden = !none;
    for (const id of ['people-today', 'people-export', 'people-clear']) {
      byId(id).hidden = none && !(id === 'people-clear' && foreign);
    }
    // Today's list, once shown, follows the list.
    if (none) {
      todayShown = null;
      byId('today-first').hidden = true;
    } else if (todayShown !== null) {
      showToday();
    }
  }

  // Where a deleted person stood, 「元に戻す」 puts them back in their place for 10 s, or
  // until the next tap or keystroke anywhere. Listened for in the capture phase, the tap
  // that deleted is over there already. Any change of the list lays it out again, which
  // takes the offer away: a second 削除 makes the first final.
  function offerUndo(person, index) {
    const item = element('li', `「${person.name}」を削除しました。`);
    const end = () => {
      item.remove();
      clearTimeout(timer);
      ['click', 'input'].forEach((type) => document.removeEventListener(type, next, true));
    };
    const undo = button('元に戻す', () => {
      end();
      if (store((list) => [...list.slice(0, index), person, ...list.slice(index)])) {
        render();
        say(`「${person.name}」を元に戻しました。`);
      }
    }, `「${person.name}」の削除を元に戻す`);
    const next = (event) => {
      if (!undo.contains(event.target)) {
        end();
      }
    };
    const timer = setTimeout(end, 10000);
    ['click', 'input'].forEach((type) => document.addEventListener(type, next, true));
    item.append(undo);
    byId('people-list').insertBefore(item, byId('people-list').children[index] ?? null);
    say('');
    undo.focus();
  }

  // Today's day reading of every person, at the top of the page, for the device's date.
  function showToday() {
    const now = new Date();
    todayShown = now.toDateString();
    byId('today-date').textContent = dateText(now);
    byId('today-list').replaceChildren(...people.map((person) => todayLine(person, now.getDate())));
    byId('today-first').hidden = false;
  }

  // A page left open past midnight shows the new day's list when it is looked at again; the
  // reading and the address shown stay as they are.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && todayShown !== null && todayShown !== new Date().toDateString()) {
      showToday();
    }
  });

  byId('save').addEventListener('submit', (event) => {
    event.preventDefault();
    const words = shownWords;
    const name = byId('save-name').value.trim();
    // What keeps the reading from being saved is said under the field.
    const said = byId('save-message');
    said.textContent = words === null ? SAY.noReading : name === '' ? SAY.noName : '';
    said.hidden = said.textContent === '';
    if (!said.hidden) {
      byId('save-name').focus();
      said.scrollIntoView({ block: 'nearest' });
      return;
    }
    if (store((list) => [...list, { name, words }])) {
      render();
      say(`「${name}」を保存しました。`);
    }
  });

  byId('people-today').addEventListener('click', () => {
    showToday();
    byId('today-first').scrollIntoView({ block: 'start' });
  });

  byId('people-export').addEventListener('click', () => {
    download(new Blob([documentOf(people)], { type: 'application/json' }), 'vessarin-people.json');
    say(`${people.length} 人をファイル vessarin-people.json に書き出しました。`);
  });

  byId('people-import').addEventListener('click', () => byId('people-file').click());
  byId('people-file').addEventListener('change', async () => {
    const file = byId('people-file').files[0];
    byId('people-file').value = '';
    if (!file) {
      return;
    }
    const found = peopleOf(await file.text());
    if (found === null) {
      say(SAY.badFile);
      return;
    }
    let added = [];
    const imported = store((list) => {
      const known = new Set(list.map((p) => JSON.stringify(p)));
      added = found.filter((p) => !known.has(JSON.stringify(p)));
      return [...list, ...added];
    });
    if (imported) {
      render();
      say(`${added.length} 人を読み込みました。`);
    }
  });

  byId('people-clear').addEventListener('click', () => {
    byId('people-confirm').hidden = false;
    byId('people-confirm-yes').focus();
  });
  byId('people-confirm-no').addEventListener('click', () => {
    byId('people-confirm').hidden = true;
    byId('people-clear').focus();
  });
  byId('people-confirm-yes').addEventListener('click', () => {
    byId('people-confirm').hidden = true;
    foreign = false;
    if (store(() => [])) {
      editing = -1;
      render();
      say('保存した人をすべて削除しました。');
    }
  });

  // Another tab of the same page may change the list. This is listened for at once, although
  // the storage is first read only later: the listener has the browser open the storage now,
  // in a few milliseconds, where after an address of megabytes the first read would
  // otherwise wait a second for the browser's own process.
  window.addEventListener('storage', (event) => {
    if (event.key === KEY || event.key === null) {
      say(load());
      render();
    }
  });

  return {
    // Reads the storage for the first time, once a shared link has been answered, unless a
    // change has read it already; today first opens on today's list.
    start(todayFirst) {
      if (!loaded) {
        say(load(), false);
        render();
      }
      if (todayFirst && people.length > 0) {
        showToday();
      }
    },
    // Offers to save the reading shown, under the name that the reading suggests.
    shown(words, suggestion) {
      shownWords = words;
      byId('save').hidden = words === null;
      byId('save-name').value = suggestion;
    },
  };
}
