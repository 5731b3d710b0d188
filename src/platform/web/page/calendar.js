// A month at a glance: for the birth day that the form gives, each day of a month with its
// 日霊数 in a table of weeks from 日 to 土, today marked, and the sentence of the day tapped.
// Every number is the core's, one day reading a day.
import { fieldText } from './form.js';

const WEEKDAYS = [...'日月火水木金土'];
const byId = (id) => document.getElementById(id);

// The birth day the form gives: the birth date's day where one is typed, else 誕生日's.
export function birthDayOfForm() {
  return fieldText(byId('t-day').value) || fieldText(byId('d-birth').value);
}

// The weeks of a month (month 0 is January), each seven days from Sunday, with null for the
// days of the months before and after.
export function weeksOf(year, month) {
  const first = new Date(year, month, 1).getDay();
  const length = new Date(year, month + 1, 0).getDate();
  const days = [...Array(first).fill(null), ...Array.from({ length }, (_, i) => i + 1)];
  const weeks = [];
  for (let at = 0; at < days.length; at += 7) {
    weeks.push([...days.slice(at, at + 7), ...Array(Math.max(0, at + 7 - days.length)).fill(null)]);
  }
  return weeks;
}

// hooks.recordOf is the page's way to the core. Returns update(), which draws the month
// again once the form's birth day has changed; the form's typing calls it too.
export function setUpCalendar({ recordOf }) {
  const now = new Date();
  let year = now.getFullYear();
  let month = now.getMonth();
  let drawn = null;
  // The day tapped, whose sentence is said: only a tap says one, so that typing a birth day
  // announces nothing but the reading.
  let chosen = null;

  const say = (day, weekday, reading) =>
    `${month + 1} 月 ${day} 日（${WEEKDAYS[weekday]}） 日霊数 ${reading.number}`;

  let drawnBirth = null;
  function draw() {
    const birth = birthDayOfForm();
    if (birth !== drawnBirth) {
      chosen = null;
      drawnBirth = birth;
    }
    const today = new Date();
    let readings = null;
    if (birth !== '') {
      try {
        readings = weeksOf(year, month).map((week) => week.map((day) => day && recordOf([`/d${birth},${day}`]).day));
      } catch (error) {
        if (!(error instanceof RangeError)) {
          throw error;
        }
      }
    }
    drawn = `${birth}/${year}/${month}/${today.toDateString()}`;
    byId('month-none').hidden = readings !== null;
    byId('month-view').hidden = readings === null;
    if (readings === null) {
      return;
    }
    const thisMonth = today.getFullYear() === year && today.getMonth() === month;
    byId('month-caption').textContent = `${year} 年 ${month + 1} 月（${birth} 日生まれ）`;
    let sentence = '';
    byId('month-days').replaceChildren(...readings.map((week) => {
      const row = document.createElement('tr');
      row.append(...week.map((reading, weekday) => {
        const cell = document.createElement('td');
        if (reading) {
          const day = reading.target_day;
          const button = document.createElement('button');
          button.type = 'button';
          button.setAttribute('aria-label', say(day, weekday, reading));
          button.setAttribute('aria-pressed', String(day === chosen));
          if (thisMonth && day === today.getDate()) {
            button.setAttribute('aria-current', 'date');
          }
          const date = document.createElement('span');
          date.textContent = day;
          const number = document.createElement('span');
          number.className = 'number';
          number.textContent = reading.number;
          button.append(date, number);
          const text = `${say(day, weekday, reading)}：${reading.text}`;
          // The table is not drawn again, so that the day tapped keeps the focus.
          button.addEventListener('click', () => {
            chosen = day;
            for (const other of byId('month-days').querySelectorAll('button')) {
              other.setAttribute('aria-pressed', String(other === button));
            }
            byId('month-day').textContent = text;
          });
          cell.append(button);
          if (day === chosen) {
            sentence = text;
          }
        }
        return cell;
      }));
      return row;
    }));
    if (byId('month-day').textContent !== sentence) {
      byId('month-day').textContent = sentence;
    }
  }

  const move = (by) => {
    month += by;
    year += Math.floor(month / 12);
    month = ((month % 12) + 12) % 12;
    chosen = null;
    draw();
  };
  byId('month-previous').addEventListener('click', () => move(-1));
  byId('month-next').addEventListener('click', () => move(1));

  // Redrawn only when the birth day, the month or the date has changed since.
  const update = () => {
    if (drawn !== `${birthDayOfForm()}/${year}/${month}/${new Date().toDateString()}`) {
      draw();
    }
  };
  byId('form').addEventListener('input', update);
  document.addEventListener('visibilitychange', update);
  draw();
  return update;
}
