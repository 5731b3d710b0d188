// A web page's script that uses the package as its users do: tsc --strict type-checks it
// against the package's declarations, and bundled with esbuild it runs in a browser, where
// it shows what run and read give for the words in the page's fragment, a JSON array
// (consumer.html#["/d3,20"]).
import { read, run, version, type Fold, type ReadingRefused, type Readings, type RefusedField, type RunResult } from 'vessarin';

function wordsOfPage(): string[] {
  const fragment = decodeURIComponent(location.hash.slice(1));
  const words: unknown = fragment === '' ? [] : JSON.parse(fragment);
  if (!Array.isArray(words) || !words.every((word): word is string => typeof word === 'string')) {
    throw new TypeError('the fragment is not a JSON array of strings');
  }
  return words;
}

function show(id: string, text: string): void {
  const element = document.getElementById(id);
  if (element === null) {
    throw new Error(`the page has no #${id}`);
  }
  element.textContent = text;
}

// The record as JSON, or which word and field read refused.
function recordOf(words: readonly string[]): string {
  try {
    const readings: Readings = read(words);
    // Each reading's values have the types of the record.
    const birthNumber: 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 11 | 22 | undefined = readings.birth?.number;
    const firstVowel: string | null | undefined = readings.name?.first_vowel;
    const items: string[] | undefined = readings.name?.inner_desire.items;
    // The steps of each number: the terms added, the values folded, the last the number.
    const yearSteps: Fold | undefined = readings.birth?.steps.year;
    const folded: number[] | undefined = readings.name?.steps.consonant.values;
    const kept: boolean | undefined = readings.day?.steps.number.keep_master;
    const schema: 'urn:vessarin:readings:1.00' = readings.schema;
    return JSON.stringify(readings);
  } catch (error) {
    if (!(error instanceof RangeError)) {
      throw error;
    }
    const refused = error as ReadingRefused;
    const field: RefusedField | null = refused.field;
    return `refused ${refused.index} ${field ?? 'null'}`;
  }
}

const result: RunResult = run(wordsOfPage());
const status: number = result.status;
const stream: 'output' | 'error' = result.stream;
show('status', String(status));
show('stream', stream);
show('text', result.text);
show('version', version);
show('record', recordOf(wordsOfPage()));

// The declarations are exact, not `any`: tsc must refuse each line below. The function is
// never called; it is there for the type checker alone.
export function mistakes(): void {
  // @ts-expect-error a stream is "output" or "error"
  const named: 'stdout' = result.stream;
  // @ts-expect-error the words are strings
  run([1990, 5, 3]);
  // @ts-expect-error run takes the words as one array
  run('/d3,20');
  // @ts-expect-error the version is "1.00"
  const newer: '2.00' = version;
  const readings = read(['/d3,20']);
  // @ts-expect-error a reading that was not asked for is absent
  const day: number = readings.day.number;
  // @ts-expect-error the page is always there
  const page: undefined = readings.page;
  // @ts-expect-error a name reading's numbers are master numbers or 0
  const surnameNumber: 10 = readings.name!.surname_number;
  // @ts-expect-error the given name's steps are given_name, as its field is
  const given: Fold = readings.name!.steps.given;
  // @ts-expect-error a fold's values are numbers
  const first: string = readings.day!.steps.number.values[0];
  // @ts-expect-error the document names its schema
  const unnamed: undefined = readings.schema;
  // @ts-expect-error the fields are those of the record
  const field: RefusedField = 'name';
  // @ts-expect-error a result has no such field
  console.log(result.stdout, named, newer, day, page, surnameNumber, given, first, unnamed, field);
}
