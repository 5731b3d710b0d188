// The readings of vessarin, a numerology fortune teller with Japanese output, composed by
// the same core as the terminal program, compiled to WebAssembly and inlined in the module.

/**
 * One argument word: a string, written to the core as UTF-8, or the word's bytes as a
 * system hands them over, which may be any bytes but zero (a Linux command line's bytes
 * need not be UTF-8).
 */
export type Word = string | Uint8Array;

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
export function run(words: readonly Word[]): RunResult;

/**
 * Reads these words as `vessarin --json WORDS` does and returns its record: the readings
 * that were asked for, and the page the program would print for them.
 *
 * @throws {ReadingRefused} a RangeError whose message is the usage text, when the words give
 * no record: when they are rejected (with the refused word and field of the record), when
 * a help word asks for no reading (the first one is named), and when they are beyond the
 * module's input capacity (the first word that does not fit is named).
 * @throws {TypeError} when a word is not a string or holds a NUL character.
 */
export function read(words: readonly Word[]): Readings;

/** The program's version. */
export const version: "1.00";

/**
 * Whether a thrown value is the refusal of `read`: narrows the `unknown` of a catch clause
 * to `ReadingRefused`.
 */
export function isReadingRefused(error: unknown): error is ReadingRefused;

/** The error of `read` for words that give no record. Its message is the usage text. */
export interface ReadingRefused extends RangeError {
  /** The index of the refused word among the words, or -1 when no word is to blame. */
  index: number;
  /** The part of the refused word that was wrong, or null for the word as a whole. */
  field: RefusedField | null;
}

/** A number field of /t (year, month, day) or /d (birth_day, target_day), or a name part too long. */
export type RefusedField = "year" | "month" | "day" | "birth_day" | "target_day" | "surname" | "given_name";

// The record, as schema/readings.schema.json describes it, and is written
// from it by python3 tools/make_field_tables.py: edit the schema, not these lines. A reading
// that was not asked for is absent.

/**
 * What `vessarin --json` writes for an accepted command line: the id of the schema it follows,
 * the readings that were asked for, each with the steps by which its numbers are reached, in
 * UTF-8, and the page the program would print. A reading that was not asked for is absent.
 * Every `text` is exactly the text the page shows for it; `items` are a list's entries, split
 * at 、. The Japanese label of each field is the one the page prints beside it.
 */
export interface Readings {
  /**
   * The `$id` of this schema, which ends with the version of the program that wrote the
   * document: the document follows it.
   */
  schema: "urn:vessarin:readings:1.00";
  /** The birth-date reading (/t), headed 《YYYY 年 MM 月 DD 日生まれの人の運勢》. */
  birth?: BirthReading;
  /** The name reading (/s), headed 《 SEI MEI さんの姓名数 》. */
  name?: NameReading;
  /** The day reading (/d), headed 《 B 日生まれの人の T 日の運勢》. */
  day?: DayReading;
  /**
   * The page exactly as the program prints it in a UTF-8 terminal: every block, each ending
   * with an empty line.
   */
  page: string;
}

/** The birth-date reading (/t), headed 《YYYY 年 MM 月 DD 日生まれの人の運勢》. */
export interface BirthReading {
  /** The year as typed (年). */
  year: number;
  /** The month as typed (月). */
  month: number;
  /** The day of the month as typed (日); it is not checked against the month. */
  day: number;
  /**
   * The birth number (誕生数): the folded year, month and day, added and folded again, keeping 11
   * and 22.
   */
  number: MasterNumber;
  /** The birth number's title, shown between 〈 and 〉 after 誕生数. */
  title: string;
  /** The strengths of the birth number (長所). */
  strengths: List;
  /** The weaknesses of the birth number (短所). */
  weaknesses: List;
  /** The sentence for the day of the month, the block's last line (no label). */
  birthday_text: string;
  /** How the birth number is reached; every fold keeps 11 and 22. */
  steps: BirthSteps;
}

/** The name reading (/s), headed 《 SEI MEI さんの姓名数 》. */
export interface NameReading {
  /** The surname's letters as read, in upper case (姓); may be empty. */
  surname: string;
  /** The given name's letters as read, in upper case (名); may be empty. */
  given_name: string;
  /**
   * The value of each letter of the surname, one digit a letter (the first group before ……
   * 数値化).
   */
  surname_digits: string;
  /**
   * The value of each letter of the given name, one digit a letter (the second group before ……
   * 数値化).
   */
  given_name_digits: string;
  /** The surname number (姓数). */
  surname_number: MasterNumber | 0;
  /** The given-name number (名数). */
  given_name_number: MasterNumber | 0;
  /** The name number (姓名数): the surname and given-name numbers added and folded. */
  number: MasterNumber | 0;
  /** The consonant number (子音数), from the consonants of both parts, Y included. */
  consonant_number: MasterNumber | 0;
  /** The vowel number (母音数), from the vowels A E I O U of both parts. */
  vowel_number: MasterNumber | 0;
  /**
   * The first vowel of the given name (最初の母音), or null when it has none (the page then shows
   * [).
   */
  first_vowel: string | null;
  /**
   * The first consonant of the given name (最初の子音), or null when it has none (the page then
   * shows \, a yen sign in Shift-JIS).
   */
  first_consonant: string | null;
  /** The sentence for the name number, the first line after 最初の母音 (no label). */
  text: string;
  /** The sentence for the first vowel, or for a given name without one (no label). */
  first_vowel_text: string;
  /** The sentence for the first consonant, or for a given name without one (no label). */
  first_consonant_text: string;
  /** The outer desire (外的願望), from the consonant number; its text ends with 。. */
  outer_desire: List;
  /** The inner desire (内的願望), from the vowel number; its text ends with 。. */
  inner_desire: List;
  /**
   * How the name's numbers are reached; every fold keeps 11 and 22. A fold of no letters has no
   * terms and the value 0.
   */
  steps: NameSteps;
}

/** The day reading (/d), headed 《 B 日生まれの人の T 日の運勢》. */
export interface DayReading {
  /** The day of the month of the birth, as typed (日生まれ). */
  birth_day: number;
  /** The day whose fortune is told, as typed (日の運勢). */
  target_day: number;
  /** The day number (日霊数): both days and their sum folded to one digit, no master numbers. */
  number: number;
  /** The sentence for the day number, the block's last line (no label). */
  text: string;
  /** How the day number is reached; no fold keeps a master number. */
  steps: DaySteps;
}

/** A number folded digit by digit, keeping the master numbers 11 and 22. */
export type MasterNumber = 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 11 | 22;

/** A list as the page shows it, and its entries split at 、. */
export interface List {
  /** The list as the page shows it. */
  text: string;
  /** The list's entries, split at 、, without a final 。. */
  items: string[];
}

/** How the birth number is reached; every fold keeps 11 and 22. */
export interface BirthSteps {
  /**
   * The year's thousands (not taken mod 10), hundreds, tens and units, folded: 1990 gives the
   * terms 1, 9, 9, 0 and the values 19, 10, 1. The years 11 and 22 are kept whole, a term of
   * their own.
   */
  year: Fold;
  /** The month, its one term, folded. */
  month: Fold;
  /** The day of the month, its one term, folded. */
  day: Fold;
  /** The folded year, month and day added and folded to the birth number. */
  number: Fold;
}

/**
 * How the name's numbers are reached; every fold keeps 11 and 22. A fold of no letters has no
 * terms and the value 0.
 */
export interface NameSteps {
  /** The surname's letter values, in order, folded to the surname number (姓数). */
  surname: Fold;
  /** The given name's letter values, in order, folded to the given-name number (名数). */
  given_name: Fold;
  /** The surname and given-name numbers added and folded to the name number (姓名数). */
  number: Fold;
  /**
   * The values of the consonants of both parts, Y included, surname first and in order, folded
   * to the consonant number (子音数).
   */
  consonant: Fold;
  /**
   * The values of the vowels A E I O U of both parts, surname first and in order, folded to the
   * vowel number (母音数).
   */
  vowel: Fold;
}

/** How the day number is reached; no fold keeps a master number. */
export interface DaySteps {
  /** The day of the birth, its one term, folded. */
  birth_day: Fold;
  /** The day whose fortune is told, its one term, folded. */
  target_day: Fold;
  /** The two folded days added and folded to the day number (日霊数). */
  number: Fold;
}

/**
 * How one number is reached: the terms are added, and their sum is folded by adding its last
 * digit to the number its other digits form (128 gives 20, not 11), until one digit is left or,
 * when master numbers are kept, 11 or 22.
 */
export interface Fold {
  /** The numbers that are added, in order. */
  terms: number[];
  /**
   * The sum of the terms, then each value the fold passes through; the last is the number the
   * fold gives, the field of the reading that it explains.
   */
  values: number[];
  /** Whether the fold stops at the master numbers 11 and 22. */
  keep_master: boolean;
}
