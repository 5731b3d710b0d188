// A web page's script that uses the package as its users do: tsc --strict type-checks it
// against the package's declarations, and bundled with esbuild it runs in a browser, where
// it shows what the package composes for the words in the page's fragment, a JSON array
// (consumer.html#["/d3,20"]).
import { run, version, type RunResult } from 'vessarin';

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

const result: RunResult = run(wordsOfPage());
const status: number = result.status;
const stream: 'output' | 'error' = result.stream;
show('status', String(status));
show('stream', stream);
show('text', result.text);
show('version', version);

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
  // @ts-expect-error a result has no such field
  console.log(result.stdout, named, newer);
}
