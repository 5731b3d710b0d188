// The parts of the page that a reading does not need, bundled into a second script that the
// page's own runs once the reading's frame is drawn (main.js): the kana step with WanaKana,
// the people, sharing and the image, and the month. They reach the core only through what
// main.js hands them.
export { setUpNameFields } from './entry.js';
export { setUpPeople } from './people.js';
export { setUpShare } from './share.js';
export { setUpCalendar } from './calendar.js';
