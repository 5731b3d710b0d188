// Shared by the JavaScript test files, as harness.sh is by the shell ones: one case at a
// time, the first difference of two texts, and the closing "NAME: N passed, M failed" line
// that tests/run.sh counts.
let passed = 0;
let failed = 0;

// Runs one test case; a thrown error or a returned message fails it.
export async function check(name, body) {
  try {
    const problem = await body();
    if (problem) {
      throw new Error(problem);
    }
    passed += 1;
  } catch (error) {
    failed += 1;
    console.log(`FAIL: ${name}: ${error.message}`);
  }
}

// Shows the first difference of two texts, for a failure message.
export function differ(want, got) {
  if (want === got) {
    return '';
  }
  let at = 0;
  while (at < want.length && want[at] === got[at]) {
    at += 1;
  }
  return `differs at ${at}: expected ${JSON.stringify(want.slice(at, at + 40))}, got ${JSON.stringify(got.slice(at, at + 40))}`;
}

export function finish(name) {
  console.log(`${name}: ${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
}
