// The parts of the page that a reading does not need, bundled into a second script that the
// page's own runs once the reading's frame is drawn (main.js): the kana step with WanaKana,
// the people, sharing and the image, and the month. They reach the core only through what
// main.js hands them.
import { setUpCalendar } from './calendar.js';
import { setUpNameFields } from './entry.js';
import { kanaSpellings } from './kana.js';
import { setUpPeople } from './people.js';
import { setUpShare } from './share.js';

window.vessarinLate = { kanaSpellings, setUpCalendar, setUpNameFields, setUpPeople, setUpShare };
