// The readings of vessarin, a numerology fortune teller with Japanese output, composed by
// the same core as the terminal program, compiled to WebAssembly and inlined in the module.

/** What the terminal program does with one command line. */
export interface RunResult {
  /**
   * The exit status: 0 when the readings, or what a help word asked for, are on standard
   * output; 1 when the command line was rejected and the usage text is on standard error;
   * 2 when the readings could not be composed, with one line `vessarin: ` and the cause
   * on standard error.
   */
  status: number;
  /** The stream the terminal program writes the text to. */
  stream: "output" | "error";
  /** The text, exactly as the terminal program writes it in a UTF-8 console. */
  text: string;
}

/**
 * Composes what the terminal program prints for these argument words (without the program's
 * name): the readings, the usage text, or the version.
 *
 * Words beyond the module's input capacity (256 KiB of UTF-8 with one more byte a word, or
 * 32,768 words) give status 2 and `vessarin: Argument list too long`.
 *
 * @throws {TypeError} when a word is not a string or holds a NUL character, which no
 * argument word can.
 */
export function run(words: readonly string[]): RunResult;

/** The program's version. */
export const version: "1.00";
