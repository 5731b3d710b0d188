# The types of the vessarin package. The record's TypedDicts below are written from
# schema/readings.schema.json by src/platform/python/make_stubs.py; the rest is written by
# hand.
from typing import Literal, NamedTuple, Optional, TypedDict, TypeVar, Union, overload

__version__: str

# One argument word: a str, written to the core in UTF-8 (surrogateescape gives back the
# bytes of a word that os.fsdecode or sys.argv decoded), or the word's bytes, which need not
# be UTF-8. Neither may hold a NUL.
Word = Union[str, bytes]
# The words are a list or a tuple of them; a list of str alone, or of bytes, is one too.
_Word = TypeVar("_Word", bound=Word)

class Result(NamedTuple):
    """What the terminal program does with one command line."""

    # 0 with the readings, the help or the version on standard output; 1 for a rejected
    # command line, with the usage text on standard error; 2 when the page could not be
    # composed, with one line naming the cause on standard error.
    status: int
    stream: Literal["output", "error"]
    # The text, as the terminal program writes it in a UTF-8 console.
    text: str

RefusedField = Literal["year", "month", "day", "birth_day", "target_day", "surname", "given_name"]

class ReadingRefused(ValueError):
    """The words give no record; the message is the usage text."""

    # The refused word's position among the words, or None when no word is to blame.
    index: Optional[int]
    # The part of the refused word that was wrong, or None for the word as a whole.
    field: Optional[RefusedField]
    def __init__(self, message: str, index: Optional[int], field: Optional[RefusedField]) -> None: ...

@overload
def run(words: list[Word]) -> Result: ...
@overload
def run(words: Union[list[_Word], tuple[Word, ...]]) -> Result: ...
@overload
def read(words: list[Word]) -> Readings: ...
@overload
def read(words: Union[list[_Word], tuple[Word, ...]]) -> Readings: ...
def version() -> str: ...

# records: made by python3 src/platform/python/make_stubs.py from schema/readings.schema.json

MasterNumber = Literal[1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 22]

class _ReadingsRequired(TypedDict):
    # The `$id` of this schema, which ends with the version of the program that wrote the document: the document follows it.
    schema: Literal["urn:vessarin:readings:1.00"]
    # The page exactly as the program prints it in a UTF-8 terminal: every block, each ending with an empty line.
    page: str

class Readings(_ReadingsRequired, total=False):
    """What `vessarin --json` writes for an accepted command line: the id of the schema it follows, the readings that were asked for, each with the steps by which its numbers are reached, in UTF-8, and the page the program would print. A reading that was not asked for is absent. Every `text` is exactly the text the page shows for it; `items` are a list's entries, split at 、. The Japanese label of each field is the one the page prints beside it."""
    # The birth-date reading (/t), headed 《YYYY 年 MM 月 DD 日生まれの人の運勢》.
    birth: BirthReading
    # The name reading (/s), headed 《 SEI MEI さんの姓名数 》.
    name: NameReading
    # The day reading (/d), headed 《 B 日生まれの人の T 日の運勢》.
    day: DayReading

class BirthReading(TypedDict):
    """The birth-date reading (/t), headed 《YYYY 年 MM 月 DD 日生まれの人の運勢》."""
    # The year as typed (年).
    year: int
    # The month as typed (月).
    month: int
    # The day of the month as typed (日); it is not checked against the month.
    day: int
    # The birth number (誕生数): the folded year, month and day, added and folded again, keeping 11 and 22.
    number: MasterNumber
    # The birth number's title, shown between 〈 and 〉 after 誕生数.
    title: str
    # The strengths of the birth number (長所).
    strengths: List
    # The weaknesses of the birth number (短所).
    weaknesses: List
    # The sentence for the day of the month, the block's last line (no label).
    birthday_text: str
    # How the birth number is reached; every fold keeps 11 and 22.
    steps: BirthSteps

class NameReading(TypedDict):
    """The name reading (/s), headed 《 SEI MEI さんの姓名数 》."""
    # The surname's letters as read, in upper case (姓); may be empty.
    surname: str
    # The given name's letters as read, in upper case (名); may be empty.
    given_name: str
    # The value of each letter of the surname, one digit a letter (the first group before …… 数値化).
    surname_digits: str
    # The value of each letter of the given name, one digit a letter (the second group before …… 数値化).
    given_name_digits: str
    # The surname number (姓数).
    surname_number: Literal[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 22]
    # The given-name number (名数).
    given_name_number: Literal[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 22]
    # The name number (姓名数): the surname and given-name numbers added and folded.
    number: Literal[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 22]
    # The consonant number (子音数), from the consonants of both parts, Y included.
    consonant_number: Literal[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 22]
    # The vowel number (母音数), from the vowels A E I O U of both parts.
    vowel_number: Literal[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 22]
    # The first vowel of the given name (最初の母音), or null when it has none (the page then shows [).
    first_vowel: Optional[str]
    # The first consonant of the given name (最初の子音), or null when it has none (the page then shows \, a yen sign in Shift-JIS).
    first_consonant: Optional[str]
    # The sentence for the name number, the first line after 最初の母音 (no label).
    text: str
    # The sentence for the first vowel, or for a given name without one (no label).
    first_vowel_text: str
    # The sentence for the first consonant, or for a given name without one (no label).
    first_consonant_text: str
    # The outer desire (外的願望), from the consonant number; its text ends with 。.
    outer_desire: List
    # The inner desire (内的願望), from the vowel number; its text ends with 。.
    inner_desire: List
    # How the name's numbers are reached; every fold keeps 11 and 22. A fold of no letters has no terms and the value 0.
    steps: NameSteps

class DayReading(TypedDict):
    """The day reading (/d), headed 《 B 日生まれの人の T 日の運勢》."""
    # The day of the month of the birth, as typed (日生まれ).
    birth_day: int
    # The day whose fortune is told, as typed (日の運勢).
    target_day: int
    # The day number (日霊数): both days and their sum folded to one digit, no master numbers.
    number: int
    # The sentence for the day number, the block's last line (no label).
    text: str
    # How the day number is reached; no fold keeps a master number.
    steps: DaySteps

class List(TypedDict):
    """A list as the page shows it, and its entries split at 、."""
    # The list as the page shows it.
    text: str
    # The list's entries, split at 、, without a final 。.
    items: list[str]

class BirthSteps(TypedDict):
    """How the birth number is reached; every fold keeps 11 and 22."""
    # The year's thousands (not taken mod 10), hundreds, tens and units, folded: 1990 gives the terms 1, 9, 9, 0 and the values 19, 10, 1. The years 11 and 22 are kept whole, a term of their own.
    year: Fold
    # The month, its one term, folded.
    month: Fold
    # The day of the month, its one term, folded.
    day: Fold
    # The folded year, month and day added and folded to the birth number.
    number: Fold

class NameSteps(TypedDict):
    """How the name's numbers are reached; every fold keeps 11 and 22. A fold of no letters has no terms and the value 0."""
    # The surname's letter values, in order, folded to the surname number (姓数).
    surname: Fold
    # The given name's letter values, in order, folded to the given-name number (名数).
    given_name: Fold
    # The surname and given-name numbers added and folded to the name number (姓名数).
    number: Fold
    # The values of the consonants of both parts, Y included, surname first and in order, folded to the consonant number (子音数).
    consonant: Fold
    # The values of the vowels A E I O U of both parts, surname first and in order, folded to the vowel number (母音数).
    vowel: Fold

class DaySteps(TypedDict):
    """How the day number is reached; no fold keeps a master number."""
    # The day of the birth, its one term, folded.
    birth_day: Fold
    # The day whose fortune is told, its one term, folded.
    target_day: Fold
    # The two folded days added and folded to the day number (日霊数).
    number: Fold

class Fold(TypedDict):
    """How one number is reached: the terms are added, and their sum is folded by adding its last digit to the number its other digits form (128 gives 20, not 11), until one digit is left or, when master numbers are kept, 11 or 22."""
    # The numbers that are added, in order.
    terms: list[int]
    # The sum of the terms, then each value the fold passes through; the last is the number the fold gives, the field of the reading that it explains.
    values: list[int]
    # Whether the fold stops at the master numbers 11 and 22.
    keep_master: bool

# end of records
