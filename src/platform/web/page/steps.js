// How each number of a reading was reached, as the core folded it: the record's steps
// (terms added, then each value the folding passed through) written out behind a
// disclosure on the reading's card. The page adds nothing up itself: every number shown
// is one the core put in the record, and a folding step n → m is written as the core's
// step is made, the number that n's other digits form plus its last digit.

const MASTER = 'マスターナンバーなので、ここで止めます';

// One fold's parts: the sum, then each folding step, and the note on a master number
// where the fold stops at one ('' elsewhere).
function foldParts({ terms, values, keep_master: keepMaster }) {
  const parts = [];
  if (terms.length === 0) {
    parts.push(String(values[0]));
  } else if (terms.length > 1 || terms[0] !== values[0]) {
    parts.push(`${terms.join('+')} = ${values[0]}`);
  } else {
    parts.push(String(values[0]));
  }
  for (let i = 1; i < values.length; i += 1) {
    const digits = String(values[i - 1]);
    parts.push(`${digits.slice(0, -1)}+${digits.slice(-1)} = ${values[i]}`);
  }
  const last = values.at(-1);
  return { parts, note: keepMaster && (last === 11 || last === 22) ? `（${MASTER}）` : '' };
}

// One fold as a line: 1+9+9+0 = 19 → 1+9 = 10 → 1+0 = 1.
export function foldText(fold) {
  const { parts, note } = foldParts(fold);
  return parts.join(' → ') + note;
}

// The labelled folds of each reading, in the order the reading makes them.
const LABELS = {
  birth: [['year', '年'], ['month', '月'], ['day', '日'], ['number', '誕生数']],
  name: [['surname', '姓数'], ['given_name', '名数'], ['number', '姓名数'], ['consonant', '子音数'], ['vowel', '母音数']],
  day: [['birth_day', '誕生日'], ['target_day', '占う日'], ['number', '日霊数']],
};

// The disclosure for a reading's steps, or null when the record holds none.
export function stepsDisclosure(key, reading) {
  if (!reading.steps) {
    return null;
  }
  const details = document.createElement('details');
  details.className = 'steps';
  const summary = document.createElement('summary');
  summary.textContent = '計算のしかた';
  const list = document.createElement('dl');
  for (const [field, label] of LABELS[key]) {
    const fold = reading.steps[field];
    if (fold) {
      const term = document.createElement('dt');
      term.textContent = label;
      const line = document.createElement('dd');
      // Each folding step stays on one line; the sum of many terms may wrap.
      const { parts: [sum, ...folds], note } = foldParts(fold);
      line.append(sum, ...folds.flatMap((step) => {
        const part = document.createElement('span');
        part.textContent = step;
        return [' → ', part];
      }), note);
      list.append(term, line);
    }
  }
  details.append(summary, list);
  return details;
}

// Adds the steps to each card that readingBlocks laid out for the record.
export function addSteps(record, blocks) {
  for (const block of blocks) {
    const key = ['birth', 'name', 'day'].find((k) => block.classList.contains(k));
    const disclosure = key && record[key] ? stepsDisclosure(key, record[key]) : null;
    if (disclosure) {
      block.append(disclosure);
    }
  }
}
