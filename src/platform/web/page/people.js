// The people kept on this device: each a name the user chose and the words of a reading,
// in the browser's localStorage alone. A reading is never stored: it is read again from the
// words whenever a person is opened. Whatever goes wrong with the storage (disabled, full,
// holding something this page did not write) is said plainly, and nothing saved before is
// overwritten.
import { fieldsOf } from './form.js';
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

// The birth day a person's words give for today's day reading: that of the /d word, or
// else the day of the birth date; null when neither is there.
export function birthDayOf(words) {
  const texts = textsOf(words);
  const day = texts.d != null ? fieldsOf('d', texts.d)[0] : texts.t != null ? fieldsOf('t', texts.t)[2] : '';
  return day.trim() === '' ? null : day.trim();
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

// hooks.open(words) reads a person's words as a shared link's are read; hooks.recordOf
// is the page's way to the core.
export function setUpPeople(hooks) {
  let people = [];
  // The words of the reading shown, or null.
  let shownWords = null;
  // Set when the storage holds what this page did not write: it is then never written,
  // except by 「すべて削除」, which the user asked for.
  let foreign = false;
  let editing = -1;
  byId('save-name').maxLength = NAME_LENGTH;

  const say = (text) => {
    const message = byId('people-message');
    message.textContent = text;
    message.hidden = text === '';
    if (text !== '') {
      message.scrollIntoView({ block: 'nearest' });
    }
  };

  // Reads the list again from the storage, and says what keeps it from being read.
  function load() {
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

  // Writes the list that would follow a change, and takes it only once it is stored.
  function store(next) {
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

  function todayLine(person, today) {
    const day = birthDayOf(person.words);
    const item = element('li');
    item.append(element('span', person.name, 'who'), ' ');
    if (day === null) {
      item.append(element('span', SAY.noBirthDay, 'none'));
      return item;
    }
    try {
      const { day: reading } = hooks.recordOf([`/d${day},${today}`]);
      item.append(element('span', `日霊数 ${reading.number}`, 'today-number'), element('span', reading.text, 'sentence'));
    } catch {
      item.append(element('span', SAY.noBirthDay, 'none'));
    }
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
            const next = people.map((p, i) => (i === index ? { ...p, name } : p));
            if (store(next)) {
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
        const open = button(person.name, () => hooks.open(person.words), `${person.name}の結果を開く`);
        open.classList.add('person');
        item.append(open, element('span', '', 'row'));
        item.lastChild.append(
          button('名前を変更', () => {
            editing = index;
            render();
          }, `${person.name}の名前を変更`),
          button('削除', () => {
            if (store(people.filter((_, i) => i !== index))) {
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
    // Today's list, once asked for, follows the list.
    if (none) {
      byId('today-list').hidden = true;
      byId('today-title').hidden = true;
    } else if (!byId('today-list').hidden) {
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
      if (store([...people.slice(0, index), person, ...people.slice(index)])) {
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

  function showToday() {
    const now = new Date();
    const today = now.getDate();
    byId('today-title').textContent = `今日（${now.getMonth() + 1} 月 ${today} 日）の日霊数`;
    byId('today-list').replaceChildren(...people.map((person) => todayLine(person, today)));
    byId('today-list').hidden = false;
    byId('today-title').hidden = false;
  }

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
    if (store([...people, { name, words }])) {
      render();
      say(`「${name}」を保存しました。`);
    }
  });

  byId('people-today').addEventListener('click', () => {
    showToday();
    byId('today-title').scrollIntoView({ block: 'nearest' });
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
    const known = new Set(people.map((p) => JSON.stringify(p)));
    const added = found.filter((p) => !known.has(JSON.stringify(p)));
    if (store([...people, ...added])) {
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
    if (store([])) {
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
    // Reads the storage for the first time: only once a shared link has been answered.
    start() {
      say(load());
      render();
    },
    // Offers to save the reading shown, under the name that the reading suggests.
    shown(words, suggestion) {
      shownWords = words;
      byId('save').hidden = words === null;
      byId('save-name').value = suggestion;
    },
  };
}
