// The page: reads the form or a shared link into argument words, asks the core for the
// record of the readings, lays each reading out from it, and keeps beside them the text the
// terminal program would print and the equivalent command line.
import {
  ASK_FOR_ONE,
  CUT_AT_NUL,
  FIELD_IDS,
  GROUPS,
  NEEDS_BIRTH_DAY,
  NO_COMMAND_LINE,
  OLD_BROWSER,
  REFUSALS,
  REJECTED,
  TOO_LONG,
  TOO_LONG_TO_JUDGE,
  commandLine,
  fieldText,
  fieldsOfQuery,
  fieldsOfQueryInTurns,
  groupText,
  paramsOf,
  queryOf,
  summaryOf,
  wordsOf,
} from './form.js';
import { noteFields, setUpEnter, setUpYearField, useKanaStep, yearFilledByLink, yearOfForm } from './entry.js';
import { loadModule } from './module.js';
import { keptHere, textsOf as textsOfPerson } from './people.js';
import { readingBlocks } from './readings.js';
import { recordOf } from './record.js';

const byId = (id) => document.getElementById(id);

// Until the module is inflated (and a shared link read) the result is marked busy and the
// form waits for it; a browser without DecompressionStream (before 2023) cannot read, and
// ready then stays false.
let ready = loadModule(byId('core').textContent).then(
  () => {
    ready = null;
  },
  () => {
    ready = false;
  },
);
const loaded = ready;
const form = byId('form');
const reading = byId('reading');

// A link's field longer than the module's whole input is too long to read, and stays so when
// it is cut to one character more than the input holds: the field then costs the browser a
// fraction of the time to lay out.
const LONGEST_FIELD = 256 * 1024 + 1;

// A command line longer than this is not laid out on the page, where its text would take
// the browser seconds to break into lines; its copy button still copies it whole.
const LONGEST_SHOWN = 2000;
let line = null;
// The record shown, which the share buttons and the save form take.
let shown = null;

// The people kept on this device open their words as a shared link's are read.
const KANA_IDS = ['s-surname-kana', 's-given-kana'];
// A person opened is read for today, from their birth day: the birth date's, which 誕生日
// then follows, or else the one their /d word gives.
const peopleHooks = {
  recordOf,
  open(words, { day, saved }) {
    const { values } = fieldsOfQuery(paramsOf(queryOf(textsOfPerson(words))), firstRefused);
    for (const id of [...GROUPS.flatMap((group) => group.fields), ...KANA_IDS]) {
      byId(id).value = values[id] ?? '';
    }
    byId('s-surname-spellings').hidden = true;
    byId('s-given-spellings').hidden = true;
    // The saved words carry the western year, as a link does.
    yearFilledByLink();
    byId('d-birth').value = day ?? '';
    byId('d-target').value = day === null ? '' : String(new Date().getDate());
    birthOwn = values['t-day'] === undefined && day !== null;
    noteBirth(saved !== null && day !== null && String(Number(saved)) !== day ? `保存した誕生日は ${saved} 日です。生年月日の ${day} 日で占います。` : undefined);
    setText('link-note', '');
    read(textsOfForm());
  },
};

// Whether 誕生日 holds what the user typed (or what a link's or a person's /d word gave)
// rather than the birth date's day, which the page put there and which follows it.
let birthOwn = false;

// Says under 誕生日 when it is not the birth date's day, with a button that takes that day,
// or says the text given. A day of more than a few characters, which no date has, is not
// repeated: a link's field of a quarter of a million would take seconds to lay out.
function noteBirth(text) {
  const day = fieldText(byId('t-day').value);
  const birth = fieldText(byId('d-birth').value);
  const differ = text === undefined && day !== '' && day.length <= 10 && birth !== ''
    && (/^\d+$/.test(day + birth) ? Number(day) !== Number(birth) : day !== birth);
  const note = text ?? (differ ? `生年月日では ${day} 日です` : '');
  if (byId('birth-note').textContent !== note) {
    byId('birth-note').textContent = note;
  }
  byId('birth-take').textContent = differ ? `${day} 日にする` : '';
  byId('birth-take').hidden = !differ;
}

byId('t-day').addEventListener('input', () => {
  if (!birthOwn) {
    byId('d-birth').value = fieldText(byId('t-day').value);
  }
  noteBirth();
});
byId('d-birth').addEventListener('input', () => {
  birthOwn = byId('d-birth').value.trim() !== '';
  noteBirth();
  if (!byId('birth-take').hidden) {
    bringIntoView(byId('d-birth'), byId('birth-take'));
  }
});
byId('birth-take').addEventListener('click', () => {
  byId('d-birth').value = fieldText(byId('t-day').value);
  birthOwn = false;
  noteBirth();
  byId('d-birth').focus();
});

// The name the save form suggests for a reading: the kana as typed, or the romaji.
function suggestedName(record) {
  const kana = KANA_IDS.map((id) => byId(id).value.trim()).filter(Boolean).join(' ');
  const romaji = record?.name ? [record.name.surname, record.name.given_name].filter(Boolean).join(' ') : '';
  return kana || romaji;
}

function setText(id, text) {
  const element = byId(id);
  element.textContent = text;
  element.hidden = text === '';
}

// Brings a control and the message it caused into the window together, the control first:
// both whole when they fit, with the top of the control's group (its legend) when that fits
// too, and otherwise the control at the top. The window is what the on-screen keyboard
// leaves of it.
function bringIntoView(control, message) {
  const margin = 8;
  const height = window.visualViewport?.height ?? innerHeight;
  const said = message.getBoundingClientRect();
  const group = control.closest('fieldset')?.getBoundingClientRect();
  let box = control.getBoundingClientRect();
  if (group && Math.max(box.bottom, said.bottom) - group.top <= height - 2 * margin) {
    box = { top: group.top, bottom: box.bottom };
  }
  const top = Math.min(box.top, said.top);
  const bottom = Math.max(box.bottom, said.bottom);
  let by = 0;
  if (bottom - top > height - 2 * margin) {
    by = box.top - margin;
  } else if (top < margin) {
    by = top - margin;
  } else if (bottom > height - margin) {
    by = bottom - height + margin;
  }
  if (by !== 0) {
    scrollBy({ top: by, behavior: 'instant' });
  }
}

// Takes back every mark of an earlier refusal.
function clearRefusals() {
  for (const { letter, fields } of GROUPS) {
    byId(`group-${letter}`).classList.remove('refused');
    setText(`refusal-${letter}`, '');
    for (const id of fields) {
      byId(id).removeAttribute('aria-invalid');
      byId(id).removeAttribute('aria-describedby');
    }
  }
}

// Marks the one field that the core refused, ties what it accepts to it, and returns it.
function markRefused(letter, field, message) {
  const input = byId(field);
  byId(`group-${letter}`).classList.add('refused');
  setText(`refusal-${letter}`, message);
  input.setAttribute('aria-invalid', 'true');
  input.setAttribute('aria-describedby', `refusal-${letter}`);
  return input;
}

// The field that the core refuses in a group's word read alone, marked, or null when it
// accepts the word. A word too long for the core to name the field is blamed on the group's
// longest field.
function judgeGroup(group, text) {
  try {
    recordOf([`/${group.letter}${text}`]);
    return null;
  } catch (error) {
    if (!(error instanceof RangeError)) {
      throw error;
    }
    if (error.field === null) {
      const longest = group.fields.reduce((a, b) => (byId(b).value.length > byId(a).value.length ? b : a));
      return markRefused(group.letter, longest, error.tooLong ? TOO_LONG : TOO_LONG_TO_JUDGE);
    }
    return markRefused(group.letter, FIELD_IDS[error.field], REFUSALS[error.field]);
  }
}

// A count with a comma between each three digits, as Japanese writes it: the browser's own
// number formatting would first load its locale data, which takes tens of milliseconds.
function grouped(count) {
  return String(count).replace(/\B(?=(\d{3})+$)/g, ',');
}

function showCommandLine(words) {
  line = words.length === 0 ? null : commandLine(words);
  const long = line !== null && line.length > LONGEST_SHOWN;
  byId('command').textContent = line === null || long ? '' : line;
  byId('command').hidden = long;
  byId('command-label').textContent = long
    ? `コマンドラインは ${grouped(line.length)} 文字と長いので、ここには示しません。コピーはできます。`
    : 'コマンドラインでは：';
  const details = byId('command-line');
  details.hidden = line === null;
  details.open &&= !details.hidden;
  setText('command-notice', '');
  setText('command-withheld', words.length > 0 && line === null ? NO_COMMAND_LINE : '');
}

// Shows a reading's record, or nothing, with the message or the short summary that the
// live region announces once.
function show(record, message) {
  setText('notice', '');
  setText('status', message);
  setText('summary', record === null ? '' : summaryOf(record) || '結果をテキストで示します。');
  const blocks = record === null ? [] : readingBlocks(record);
  shown = record;
  byId('readings').replaceChildren(...blocks);
  reading.textContent = record === null ? '' : record.page;
  const text = byId('text');
  text.hidden = record === null;
  // A page too long for its record is shown as the terminal's text alone.
  text.open = record !== null && blocks.length === 0;
  byId('actions').hidden = record === null;
  byId('result-title').hidden = record === null;
  byId('no-reading').hidden = record !== null;
}

// Reads the groups' texts (null for a group not asked for), shows the result, brings it
// into view, and makes the address a link to it. A year past its era's end (yearRefusal
// says so) has no word: the line is refused before the core is asked, and the address and
// the command line are left alone.
function read(texts, yearRefusal = null) {
  const words = wordsOf(yearRefusal === null ? texts : { ...texts, t: null });
  clearRefusals();
  let record = null;
  let refused = yearRefusal === null ? null : markRefused('t', 't-year', yearRefusal);
  let tooLong = false;
  try {
    record = words.length === 0 || refused !== null ? null : recordOf(words);
  } catch (error) {
    if (!(error instanceof RangeError)) {
      throw error;
    }
    tooLong = error.tooLong === true;
  }
  if (record === null) {
    // The core stops at the first refused word; each group's word is judged alone, so
    // that every group that needs mending is marked.
    for (const group of GROUPS) {
      const input = texts[group.letter] == null || (yearRefusal !== null && group.letter === 't') ? null : judgeGroup(group, texts[group.letter]);
      refused ??= input;
    }
  }
  // What the reading made of a field is said beside it, and again under the first reading's
  // subject, since that reading is what is brought into view; kana that cannot be read, and
  // nothing else to read, bring the first such field and its note into view instead of
  // asking for a group.
  const notes = noteFields(record);
  show(record, words.length === 0 && refused === null ? (notes.length > 0 ? '' : ASK_FOR_ONE) : record === null ? REJECTED : '');
  byId('readings').firstElementChild?.querySelector('.subject').after(...notes.map(([, note]) => Object.assign(document.createElement('p'), { className: 'note', textContent: note.textContent })));
  offered = [record === null ? null : words, suggestedName(record)];
  people?.shown(...offered);
  updateMonth?.();
  showCommandLine(yearRefusal === null ? words : []);
  if (refused) {
    // The caret goes to the start: a field of a hundred thousand characters would
    // otherwise be laid out to its end.
    refused.setSelectionRange(0, 0);
    refused.focus({ preventScroll: true });
    bringIntoView(refused, byId(refused.getAttribute('aria-describedby')));
  } else if (words.length === 0) {
    const [field, note] = notes[0] ?? [byId('submit'), byId('status')];
    if (notes[0]) {
      field.focus({ preventScroll: true });
    }
    bringIntoView(field, note);
  } else if (record !== null) {
    (byId('readings').firstElementChild ?? byId('text')).scrollIntoView({ block: 'start' });
  }
  // Words that do not fit the module are not written into the address either: a browser
  // takes seconds over an address of a megabyte.
  try {
    if (!tooLong && yearRefusal === null) {
      history.replaceState(null, '', queryOf(texts) || location.pathname);
    }
  } catch {
    // Some browsers refuse to change a file:// address; the reading is shown all the same.
  }
}

// The groups' texts, with the western year for a year given in an era.
function textsOfForm() {
  const texts = {};
  for (const { letter, fields } of GROUPS) {
    texts[letter] = groupText(fields.map((id) => (id === 't-year' ? yearOfForm().text : byId(id).value)));
  }
  // 誕生日 as the page filled it asks for no day reading alone.
  if (!birthOwn && fieldText(byId('d-target').value) === '') {
    texts.d = null;
  }
  return texts;
}

form.addEventListener('submit', async (event) => {
  event.preventDefault();
  if (ready) {
    await ready;
  }
  if (ready === false) {
    setText('status', OLD_BROWSER);
    bringIntoView(byId('submit'), byId('status'));
    return;
  }
  setText('link-note', '');
  read(textsOfForm(), yearOfForm().refusal);
});

// Today's day reading in one tap (明日, tomorrow's): that day of the month as the day to
// read, the birth date's day as the birthday when none is given, and the form read. Without
// any birthday there is no day reading, and the birthday field says so and takes the focus.
const readDay = (ahead) => {
  const date = new Date();
  date.setDate(date.getDate() + ahead);
  byId('d-target').value = String(date.getDate());
  const birthDay = byId('d-birth');
  if (fieldText(birthDay.value) === '') {
    birthDay.value = fieldText(byId('t-day').value);
  }
  if (birthDay.value === '') {
    setText('refusal-d', NEEDS_BIRTH_DAY);
    birthDay.setAttribute('aria-describedby', 'refusal-d');
    birthDay.focus({ preventScroll: true });
    bringIntoView(birthDay, byId('refusal-d'));
    return;
  }
  form.requestSubmit();
};
byId('today').addEventListener('click', () => readDay(0));
byId('tomorrow').addEventListener('click', () => readDay(1));

// Copies a text byte for byte and says so in the notice next to the button pressed, brought
// into view with it; where the clipboard cannot be written to, the browser's copy command
// copies it from a selected text area instead.
async function copy(text, done, button, notice = 'notice') {
  setText(notice, await copied(text) ? done : 'コピーできませんでした。');
  bringIntoView(button, byId(notice));
}

async function copied(text) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.className = 'offscreen';
    document.body.append(area);
    area.select();
    const done = document.execCommand('copy');
    area.remove();
    return done;
  }
  return true;
}

byId('copy-reading').addEventListener('click', (event) =>
  copy(reading.textContent, 'テキストをコピーしました。', event.currentTarget));
byId('copy-command').addEventListener('click', (event) =>
  copy(line ?? '', 'コマンドラインをコピーしました。', event.currentTarget, 'command-notice'));
const shareHooks = {
  record: () => shown,
  copy: (text, done) => copy(text, done, byId('share')),
  say(text) {
    setText('notice', text);
    bringIntoView(byId('share'), byId('notice'));
  },
};

setUpYearField();
setUpEnter(form);

// The parts a reading does not need (late.js) come in a second script, which this one runs
// once the reading's frame is drawn: a shared link's first frame waits for the reading's code
// alone. Until then the save form's offer waits in offered; the month is busy until its code
// is in, and so until everything is.
let people = null;
let offered = [null, ''];
let updateMonth = null;
// Listened for at once after a long address, as people.js listens once it is in: a listener
// has the browser open the storage now, where after an address of megabytes the first read
// would wait for it. A short address leaves the browser free at once, and the listener, which
// takes milliseconds on a slow phone, waits for people.js, after the reading's frame.
const longAddress = location.search.length > 10000;
if (longAddress) {
  addEventListener('storage', () => {});
}
function setUpLate() {
  if (people !== null) {
    return;
  }
  const script = document.createElement('script');
  script.textContent = byId('late-script').textContent;
  document.body.append(script);
  const { kanaSpellings, setUpCalendar, setUpNameFields, setUpPeople, setUpShare } = window.vessarinLate;
  useKanaStep(kanaSpellings);
  people = setUpPeople(peopleHooks);
  people.shown(...offered);
  setUpShare(shareHooks);
  setUpNameFields();
  // The month and the people's numbers need the core, and so wait for it.
  loaded.then(() => {
    if (ready !== false) {
      updateMonth = setUpCalendar({ recordOf });
      // The people kept on this device are read only once a link has been answered, once the
      // browser is idle or 200 ms after, whichever comes first: after an address of
      // megabytes, the first look at the storage waits hundreds of milliseconds for the
      // browser's own process, and a busy browser may not be idle for seconds.
      const start = () => people.start(false);
      window.requestIdleCallback?.(start);
      setTimeout(start, 200);
    }
    byId('month').removeAttribute('aria-busy');
  });
}

// The index of the first of these words that the core refuses, or -1: the core stops at the
// first word it refuses and names it, so that a link of a hundred thousand parameters costs
// a few calls, not one a parameter (fieldsOfQuery hands over a batch at a time).
function firstRefused(words) {
  try {
    recordOf(words);
  } catch (error) {
    if (!(error instanceof RangeError)) {
      throw error;
    }
    return Math.max(error.index, 0);
  }
  return -1;
}

// Lets the browser run whatever waits, then goes on: a message to itself comes back as a
// task of its own, without the clamp that the browser puts on a chain of timers.
function pause() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

// A shared link fills the form, which is then read as the button reads it, so that what
// the fields show is what is read. Its page is held back from the screen until its reading
// is laid out and in view, so that nothing moves once it is shown.
const params = paramsOf(location.search);
const opening = params.asked;
// With no link and people kept here, the page opens on today's list, drawn before the page
// is shown, so that nothing moves under it: the parts that keep them come at once. Anywhere
// else they come after the first frame, as after a link. An address of megabytes that asks
// for nothing is no link, but the first look at the storage after it waits hundreds of
// milliseconds for the browser's own process: its people are read as a link's are, once
// the page has answered.
const todayFirst = !opening && !longAddress && keptHere();
if (todayFirst) {
  setUpLate();
}
document.documentElement.classList.toggle('opening', opening || todayFirst);
ready.then(async () => {
  if (todayFirst && ready !== false) {
    people.start(true);
  }
  // A long link is read in turns, so that the page never stops answering for long.
  const link = ready === false || !opening ? null : await fieldsOfQueryInTurns(params, firstRefused, pause);
  // Shown again in the same task as the reading, before the next frame: a hidden field
  // cannot take the focus.
  document.documentElement.classList.remove('opening');
  if (ready === false) {
    setText('status', OLD_BROWSER);
  } else if (opening) {
    const { values, cut } = link;
    for (const [id, value] of Object.entries(values)) {
      byId(id).value = value.length > LONGEST_FIELD ? value.slice(0, LONGEST_FIELD) : value;
    }
    yearFilledByLink();
    birthOwn = byId('d-birth').value !== '';
    noteBirth();
    read(textsOfForm());
    setText('link-note', cut ? CUT_AT_NUL : '');
  }
  byId('result').removeAttribute('aria-busy');
  // A message posted from the frame's animation callback comes back once that frame is drawn;
  // one more lets whatever else waited on that frame run first. A page in the background
  // draws no frame, and is given the rest after a while.
  requestAnimationFrame(() => pause().then(pause).then(setUpLate));
  setTimeout(setUpLate, 500);
});
