// The page: reads the form or a shared link into argument words, asks the core for the
// page the terminal program would print, and shows it with the equivalent command line.
import { loadCore } from './core.js';
import {
  ASK_FOR_ONE,
  GROUPS,
  NO_COMMAND_LINE,
  REFUSALS,
  REJECTED,
  commandLine,
  fieldsOf,
  groupText,
  queryOf,
  textsOfQuery,
  wordsOf,
} from './form.js';
import { kanaToRomaji } from './kana.js';

const byId = (id) => document.getElementById(id);

// Browsers of 2025 on decode base64 natively, in a few microseconds where the loop takes
// milliseconds; the loop stays for older ones.
function decodeBase64(text) {
  if (Uint8Array.fromBase64) {
    return Uint8Array.fromBase64(text.trim());
  }
  const binary = atob(text.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) {
    bytes[i] = binary.charCodeAt(i);
  }
  return bytes;
}

const core = loadCore(decodeBase64(byId('core').textContent));
const form = byId('form');
const reading = byId('reading');
const status = byId('status');
const command = byId('command');

function markGroup(letter, refused) {
  const group = byId(`group-${letter}`);
  const refusal = byId(`refusal-${letter}`);
  group.classList.toggle('refused', refused);
  refusal.textContent = refused ? REFUSALS[letter] : '';
  refusal.hidden = !refused;
  for (const id of GROUPS.find((g) => g.letter === letter).fields) {
    const field = byId(id);
    if (refused) {
      field.setAttribute('aria-invalid', 'true');
    } else {
      field.removeAttribute('aria-invalid');
    }
  }
}

function show(message, page, words) {
  status.textContent = message;
  status.hidden = message === '';
  reading.textContent = page;
  reading.hidden = page === '';
  const line = words.length === 0 ? '' : commandLine(words);
  command.textContent = line ?? '';
  byId('command-line').hidden = words.length === 0 || line === null;
  const withheld = byId('command-withheld');
  withheld.textContent = line === null ? NO_COMMAND_LINE : '';
  withheld.hidden = line !== null;
}

// Reads the groups' texts (null for a group not asked for), shows the result and makes the
// address a link to it.
function read(texts) {
  const words = wordsOf(texts);
  const outcome = words.length === 0 ? null : core.run(words);
  const accepted = outcome !== null && outcome.status === 0 && outcome.stream === 'output';
  // Only a rejected command line needs each group's word asked about alone.
  for (const { letter } of GROUPS) {
    markGroup(letter, !accepted && texts[letter] != null && !core.accepts([`/${letter}${texts[letter]}`]));
  }
  if (outcome === null) {
    show(ASK_FOR_ONE, '', words);
  } else if (accepted) {
    show('', outcome.text, words);
  } else {
    show(REJECTED, '', words);
    form.querySelector('[aria-invalid="true"]')?.focus();
  }
  try {
    history.replaceState(null, '', queryOf(texts) || location.pathname);
  } catch {
    // Some browsers refuse to change a file:// address; the reading is shown all the same.
  }
}

function textsOfForm() {
  const texts = {};
  for (const { letter, fields } of GROUPS) {
    texts[letter] = groupText(fields.map((id) => byId(id).value));
  }
  return texts;
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  read(textsOfForm());
});

// The kana fields fill the romaji fields, which stay editable; text that is not all kana
// leaves the romaji as it was and says why.
for (const [kanaId, romajiId] of [['s-surname-kana', 's-surname'], ['s-given-kana', 's-given']]) {
  const kana = byId(kanaId);
  const convert = (event) => {
    if (event.isComposing) {
      return;
    }
    const romaji = kanaToRomaji(kana.value);
    byId(`${kanaId}-note`).hidden = romaji !== null;
    if (romaji !== null) {
      byId(romajiId).value = romaji;
    }
  };
  kana.addEventListener('input', convert);
  kana.addEventListener('compositionend', convert);
}

// A shared link fills the form and is read at once.
const shared = textsOfQuery(location.search);
if (GROUPS.some(({ letter }) => shared[letter] != null)) {
  for (const { letter, fields } of GROUPS) {
    if (shared[letter] != null) {
      fieldsOf(letter, shared[letter]).forEach((text, i) => {
        byId(fields[i]).value = text;
      });
    }
  }
  read(shared);
}
