// The record that the page lays out, from the npm package's read.
import { read, run } from '../../npm/vessarin.js';

// The record of the readings that these words ask for. Words that fit the module's input
// only without the word --json, which read refuses naming no field, are run as the terminal
// runs them, and the record then holds the page alone; when they are refused, or do not fit
// at all (tooLong), the RangeError names no field either.
export function recordOf(words) {
  try {
    return read(words);
  } catch (error) {
    if (!(error instanceof RangeError) || error.field !== null) {
      throw error;
    }
    const outcome = run(words);
    if (outcome.status === 0 && outcome.stream === 'output') {
      return { page: outcome.text };
    }
    throw Object.assign(new RangeError(error.message), { index: error.index, field: null, tooLong: outcome.status !== 1 });
  }
}
