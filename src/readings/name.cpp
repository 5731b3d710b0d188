// The name reading: the surname, given-name and name numbers, the consonant and vowel
// numbers, the first vowel and first consonant of the given name, and the sentences for them.
#include "readings.hpp"

#include "../numerology/reduce.hpp"

#include <algorithm>

namespace vessarin {

constexpr std::array<ListRow, 12> DESIRE_ITEMS = list_rows(DESIRE_TEXT);

namespace {

// The rows of LETTER_TEXT for a given name without a vowel or without a consonant; the
// page prints the codes after 'Z' for them.
constexpr std::int16_t NO_VOWEL = 26;
constexpr std::int16_t NO_CONSONANT = 27;

struct NameSums {
    std::int16_t surname = 0;
    std::int16_t given = 0;
    std::array<std::int16_t, 2> by_class{}; // indexed by LETTER_CLASS: vowels, consonants
};

// Copies one part of the name into the record with the value of every letter as one digit,
// and adds them up. The given name starts at slot 1, since its slot 0 holds the separator
// that ended the surname.
std::int16_t read_part(const NameBuffer& name, std::int16_t part, NamePart& out, NameSums& sums)
{
    std::int16_t sum = 0;
    for (std::int16_t slot = part; slot < name.count[part]; ++slot) {
        const char letter = name.letters[part][slot];
        const auto value = name.values[part][slot];
        const auto letter_class = numerology::LETTER_CLASS[letter - 'A'];
        out.letters[out.size] = letter;
        out.digits[out.size] = static_cast<char>('0' + value);
        ++out.size;
        sum = static_cast<std::int16_t>(sum + value);
        sums.by_class[letter_class] = static_cast<std::int16_t>(sums.by_class[letter_class] + value);
    }
    return sum;
}

// The first letter of the part in the class, or '\0'.
char first_of_class(const NamePart& part, std::int16_t letter_class)
{
    const std::string_view letters = part.text();
    const auto* const found = std::find_if(letters.begin(), letters.end(), [letter_class](char letter) {
        return numerology::LETTER_CLASS[letter - 'A'] == letter_class;
    });
    return found == letters.end() ? '\0' : *found;
}

// The row of DESIRE_TEXT for a consonant or vowel number.
std::size_t desire_row(std::int16_t number)
{
    return static_cast<std::size_t>(numerology::master_index(number));
}

ListText desire(std::int16_t number)
{
    const std::size_t row = desire_row(number);
    return {text_row<DESIRE_TEXT>(row), &DESIRE_ITEMS[row]};
}

// The row of LETTER_TEXT for a first vowel or consonant, or for none.
std::size_t letter_row(char letter, std::int16_t none)
{
    return static_cast<std::size_t>(letter == '\0' ? none : letter - 'A');
}

// Without a vowel or a consonant the codes after 'Z' are printed: '[' and the backslash,
// which a Shift-JIS console shows as a yen sign.
char shown_letter(char letter, std::int16_t none)
{
    return letter == '\0' ? static_cast<char>('A' + none) : letter;
}

} // namespace

void read_name(const RequestSet& requests, NameReading& reading)
{
    using numerology::digit_reduce;
    const NameBuffer& name = requests.name;
    NameSums sums;
    sums.surname = read_part(name, NameBuffer::SURNAME, reading.surname, sums);
    sums.given = read_part(name, NameBuffer::GIVEN, reading.given, sums);

    reading.surname_number = digit_reduce(sums.surname, true);
    reading.given_number = digit_reduce(sums.given, true);
    reading.name_number =
        digit_reduce(static_cast<std::int16_t>(reading.surname_number + reading.given_number), true);
    reading.consonant_number = digit_reduce(sums.by_class[numerology::CONSONANT], true);
    reading.vowel_number = digit_reduce(sums.by_class[numerology::VOWEL], true);
    reading.first_vowel = first_of_class(reading.given, numerology::VOWEL);
    reading.first_consonant = first_of_class(reading.given, numerology::CONSONANT);

    const auto name_row = static_cast<std::size_t>(numerology::master_index(reading.name_number));
    reading.name_text = text_row<NAME_TEXT>(name_row);
    reading.vowel_text = text_row<LETTER_TEXT>(letter_row(reading.first_vowel, NO_VOWEL));
    reading.consonant_text = text_row<LETTER_TEXT>(letter_row(reading.first_consonant, NO_CONSONANT));
    // The outer desire comes from the consonants, the inner desire from the vowels.
    reading.outer_desire = desire(reading.consonant_number);
    reading.inner_desire = desire(reading.vowel_number);
}

// The sentences come from the rows that the record's numbers and letters pick, which are the
// texts of the record, each with its bytes in the Japanese sets.
void report_name(const NameReading& reading, Page& page)
{
    append(page, FIXED<"《 ">);
    append(page, reading.surname.text());
    append(page, FIXED<" ">);
    append(page, reading.given.text());
    append(page, FIXED<" さんの姓名数 》\n 　">);
    append(page, reading.surname.digit_text());
    append(page, FIXED<" ">);
    append(page, reading.given.digit_text());
    append(page, FIXED<" …… 数値化\n姓数 ">);
    append_number(page, reading.surname_number, 2);
    append(page, FIXED<"　　名数 ">);
    append_number(page, reading.given_number, 2);
    append(page, FIXED<"　　姓名数 ">);
    append_number(page, reading.name_number, 2);
    append(page, FIXED<"\n子音数 ">);
    append_number(page, reading.consonant_number, 3);
    append(page, FIXED<"　　母音数 ">);
    append_number(page, reading.vowel_number, 2);
    append(page, FIXED<"\n最初の母音 ">);
    append_char(page, shown_letter(reading.first_vowel, NO_VOWEL));
    append(page, FIXED<"　最初の子音 ">);
    append_char(page, shown_letter(reading.first_consonant, NO_CONSONANT));

    // Each sentence's full stop and newline and the next one's lead are one fixed text.
    const auto name_row = static_cast<std::size_t>(numerology::master_index(reading.name_number));
    append(page, FIXED<"\n　">);
    append(page, fixed_row<NAME_TEXT>(name_row));
    append(page, FIXED<"。\n　">);
    append(page, fixed_row<LETTER_TEXT>(letter_row(reading.first_vowel, NO_VOWEL)));
    append(page, FIXED<"。\n　">);
    append(page, fixed_row<LETTER_TEXT>(letter_row(reading.first_consonant, NO_CONSONANT)));
    append(page, FIXED<"。\n外的願望　">);
    append(page, fixed_row<DESIRE_TEXT>(desire_row(reading.consonant_number)));
    append(page, FIXED<"。\n内的願望　">);
    append(page, fixed_row<DESIRE_TEXT>(desire_row(reading.vowel_number)));
    append(page, FIXED<"。\n\n">);
}

} // namespace vessarin
