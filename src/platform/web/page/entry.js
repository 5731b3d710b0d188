// The name and year fields as a person types in them: the kana fields fill the romaji and
// offer its other spellings, a whole name typed into one kana field is split between the
// two, a birth year may be given in its Japanese era, and Enter moves on to the next field.
// Once the form is read, each field says beside it what the reading made of it.
import { eraDateNote, westernYear } from './era.js';
import { kanaSpellings, splitName } from './kana.js';

const byId = (id) => document.getElementById(id);

// Scrolls as little as it takes to show a name part from the field being typed in down to
// its last spelling button within what the on-screen keyboard leaves of the window, the
// field first when the part does not fit.
function keepInView(part, field) {
  const view = window.visualViewport ?? { offsetTop: 0, height: innerHeight };
  const margin = 8;
  const top = field.getBoundingClientRect().top - view.offsetTop - margin;
  const below = part.getBoundingClientRect().bottom - view.offsetTop - view.height + margin;
  const by = Math.min(below, top);
  if (by > 0) {
    scrollBy(0, by);
  }
}

// Offers a name part's spellings as buttons, the one in the romaji field pressed. They are
// made again only when the spellings change, so that a tapped one keeps the focus.
function offerSpellings(romajiId, spellings) {
  const group = byId(`${romajiId}-spellings`);
  if ([...group.children].map((button) => button.textContent).join() !== spellings.join()) {
    group.replaceChildren(
      ...spellings.map((spelling) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'small';
        button.textContent = spelling;
        button.addEventListener('click', () => {
          byId(romajiId).value = spelling;
          offerSpellings(romajiId, spellings);
        });
        return button;
      }),
    );
  }
  const current = byId(romajiId).value;
  for (const button of group.children) {
    button.setAttribute('aria-pressed', String(button.textContent === current));
  }
  group.hidden = spellings.length < 2;
}

const PARTS = [['s-surname-kana', 's-surname'], ['s-given-kana', 's-given']];
const spellingsOf = {};

// Says a text (or nothing) beside a field in the note under it, a live region, and ties the
// note to the field while it says something; gives the field and the note when it does.
function note(field, id, text) {
  const said = byId(id);
  if (said.textContent !== text) {
    said.textContent = text;
  }
  const described = [...(field.getAttribute('aria-describedby') ?? '').split(' ').filter((other) => other && other !== id), ...(text ? [id] : [])];
  if (described.length > 0) {
    field.setAttribute('aria-describedby', described.join(' '));
  } else {
    field.removeAttribute('aria-describedby');
  }
  return text ? [field, said] : null;
}

// The kana step (kana.js and WanaKana) comes with the page's second script, which hands it
// over through useKanaStep: the reading's own script, which notes the fields too, stays
// small. Until then no kana can have been typed, so none is said to be wrong.
let spellingsOfKana = () => [];
export function useKanaStep(spellings) {
  spellingsOfKana = spellings;
}

// What a kana field says of a text that is not all kana, naming the field, or ''.
function kanaNote(kana, found = spellingsOfKana(kana.value)) {
  const what = /\p{sc=Han}/u.test(kana.value) ? '漢字' : 'かなでない文字';
  return found ? '' : `${kana.labels[0].firstChild.textContent}に${what}があります。かなかローマ字で入れてください。`;
}

// Fills a part's romaji from its kana; text that is not all kana (a phone's keyboard turns
// さとう into 佐藤 by itself) leaves the romaji as it was, and the note beside the field says
// why.
function convert(kanaId, romajiId) {
  const kana = byId(kanaId);
  const found = kanaSpellings(kana.value);
  note(kana, `${kanaId}-note`, kanaNote(kana, found));
  if (found !== null) {
    spellingsOf[romajiId] = found;
    byId(romajiId).value = found[0];
    offerSpellings(romajiId, found);
  }
  keepInView(kana.closest('.part'), kana);
}

export function setUpNameFields() {
  const [surname, given] = PARTS.map(([kanaId]) => byId(kanaId));
  for (const [kanaId, romajiId] of PARTS) {
    const read = (event) => {
      if (event.isComposing) {
        return;
      }
      // A whole name typed or pasted into 姓 while 名 is empty is both, and the typing goes
      // on in 名.
      const whole = kanaId === surname.id && given.value === '' ? splitName(surname.value) : null;
      if (whole === null) {
        convert(kanaId, romajiId);
        return;
      }
      [surname.value, given.value] = whole;
      convert(...PARTS[0]);
      given.focus();
      given.setSelectionRange(given.value.length, given.value.length);
      convert(...PARTS[1]);
    };
    byId(kanaId).addEventListener('input', read);
    byId(kanaId).addEventListener('compositionend', read);
    byId(romajiId).addEventListener('input', () => offerSpellings(romajiId, spellingsOf[romajiId] ?? []));
  }
  // The keyboard coming up leaves less of the window: the part being typed in stays shown.
  window.visualViewport?.addEventListener('resize', () => {
    const part = document.activeElement?.closest('#group-s .part');
    if (part) {
      keepInView(part, document.activeElement);
    }
  });
}

// Whether the year field holds what a link put there, which is read as the command line
// reads its words, with no era.
let yearFromLink = false;

// The year's text as it goes into the /t word, the western year where an era applies, and
// why the year is refused, or null; found is the era's year, as westernYear gives it.
export function yearOfForm() {
  const text = byId('t-year').value;
  const found = yearFromLink ? null : westernYear(text, byId('t-era').value);
  return { text: found?.year === undefined ? text : String(found.year), refusal: found?.refusal ?? null, found };
}

// A link has filled the form: its year is a western one.
export function yearFilledByLink() {
  yearFromLink = true;
  byId('t-era').value = '';
  byId('t-western').textContent = '';
}

// The era chosen or typed (平成2, H2) shows the western year beside the field, and the
// selector follows an era typed into the field.
export function setUpYearField() {
  const show = () => {
    yearFromLink = false;
    const found = westernYear(byId('t-year').value, byId('t-era').value);
    if (found !== null) {
      byId('t-era').value = found.era;
    }
    const western = found?.year === undefined ? '' : `（西暦 ${found.year} 年）`;
    if (byId('t-western').textContent !== western) {
      byId('t-western').textContent = western;
    }
  };
  byId('t-year').addEventListener('input', show);
  byId('t-era').addEventListener('change', show);
}

// Enter goes on to the next field a person types into, as a phone's keyboard offers it
// (enterkeyhint="next"): the romaji fields, which the kana fill, are passed over, and Enter
// in the last field reads the form. An Enter that ends a kana conversion only ends it: it
// comes while the text is composed, or as key 229 after it (Safari).
const ENTER_ORDER = ['t-year', 't-month', 't-day', 's-surname-kana', 's-given-kana', 'd-birth', 'd-target'];
export function setUpEnter(form) {
  form.addEventListener('keydown', (event) => {
    // A romaji field (s-surname, s-given) goes on as its kana field does.
    const at = ENTER_ORDER.indexOf(event.target.id.replace(/^(s-\w+)$/, '$1-kana'));
    if (event.key !== 'Enter' || at < 0 || event.isComposing || event.keyCode === 229) {
      return;
    }
    event.preventDefault();
    if (at === ENTER_ORDER.length - 1) {
      form.requestSubmit();
    } else {
      byId(ENTER_ORDER[at + 1]).focus();
    }
  });
}

// The days of each month; February has 29 in a leap year.
const MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

// Why a birth date that /t reads is no day a person was born on, or '': a day its month
// lacks, a day outside its era, a day still to come.
function dateNote({ year, month, day }) {
  const leap = month === 2 && year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0);
  if (day > MONTH_DAYS[month - 1] + leap) {
    // 2月29日 is a day of some years: the year is named with it.
    return `${day === 29 ? `${year} 年 ` : ''}${month} 月 ${day} 日は暦にない日付です`;
  }
  const today = new Date();
  const later = (year * 100 + month) * 100 + day > (today.getFullYear() * 100 + today.getMonth() + 1) * 100 + today.getDate();
  return eraDateNote(yearOfForm().found, month, day) || (later ? '今日より後の日付です' : '');
}

// Says beside each field what the reading of this record (null for none) made of it: a birth
// date that is no day, a name part left empty while the other is read, and kana that cannot
// be read. Gives each field and its note that the reading should repeat: kana count there
// only while their romaji is empty, since otherwise the romaji was read.
export function noteFields(record) {
  const birth = record?.birth;
  const notes = [note(byId('t-day'), 'note-t', birth ? dateNote(birth) : '')];
  const parts = [record?.name?.surname, record?.name?.given_name];
  PARTS.forEach(([kanaId, romajiId], i) => {
    const kana = byId(kanaId);
    const kanji = kanaNote(kana);
    const empty = parts[i] === '' && parts[1 - i] ? `${'姓名'[i]}が空です（${'名姓'[i]}だけで占いました）` : '';
    const said = note(kana, `${kanaId}-note`, kanji || empty);
    notes.push(!kanji || byId(romajiId).value.trim() === '' ? said : null);
  });
  return notes.filter(Boolean);
}
