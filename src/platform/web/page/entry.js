// The name and year fields as a person types in them: the kana fields fill the romaji and
// offer its other spellings, a whole name typed into one kana field is split between the
// two, and a birth year may be given in its Japanese era.
import { westernYear } from './era.js';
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

// Fills a part's romaji from its kana; text that is not all kana (a phone's keyboard turns
// さとう into 佐藤 by itself) leaves the romaji as it was, and the note beside the field,
// a live region, says why.
function convert(kanaId, romajiId) {
  const kana = byId(kanaId);
  const found = kanaSpellings(kana.value);
  const note = byId(`${kanaId}-note`);
  const message = found === null ? `${kana.labels[0].firstChild.textContent}は、かなで入れてください（漢字は読めません）。` : '';
  if (note.textContent !== message) {
    note.textContent = message;
  }
  kana.setAttribute('aria-describedby', found === null ? `hint-kana ${note.id}` : 'hint-kana');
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
// why the year is refused, or null.
export function yearOfForm() {
  const text = byId('t-year').value;
  const found = yearFromLink ? null : westernYear(text, byId('t-era').value);
  return { text: found?.year === undefined ? text : String(found.year), refusal: found?.refusal ?? null };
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
