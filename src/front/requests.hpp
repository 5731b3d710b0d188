// The record of what one run was asked for, filled from the argument words.
#pragma once

#include <array>
#include <cstdint>

namespace vessarin {

struct BirthDate {
    std::int16_t year = 0;
    std::int16_t month = 0;
    std::int16_t day = 0;
};

struct DayPair {
    std::int16_t birth_day = 0;
    std::int16_t target_day = 0;
};

// Row SURNAME holds the surname; row GIVEN holds in slot 0 the separator that ended the
// surname and the given-name letters from slot 1 on, so the given name has at most 49 letters.
struct NameBuffer {
    static constexpr std::int16_t SLOTS = 50;
    static constexpr std::int16_t SURNAME = 0;
    static constexpr std::int16_t GIVEN = 1;
    static constexpr std::int16_t CLOSED = 2;

    std::array<std::array<char, SLOTS>, 2> letters{};
    std::array<std::array<std::int16_t, SLOTS>, 2> values{};
    std::array<std::int16_t, 2> count{};
    std::int16_t part = SURNAME;
};

struct RequestSet {
    std::int16_t want_birth = 0;
    std::int16_t want_name = 0;
    std::int16_t want_day = 0;
    BirthDate birth;
    DayPair day;
    NameBuffer name;
};

// The part of a refused word that the scanner found wrong, where it can tell: a number field
// of /t or /d that is missing, does not start with a digit or is out of its range, or a name
// part with more letters than its slots. none is for the word as a whole (no option, an
// unknown option letter), and for a command line without a word to blame.
enum class Field : std::int8_t { none, year, month, day, birth_day, target_day, surname, given_name };

struct Refusal {
    // The index of the refused word among the words, or -1 when no word is to blame.
    std::int32_t word = -1;
    Field field = Field::none;
};

// Takes one argument word, which ends in a NUL byte as the command line's words do, into the
// record, read in place without measuring it first. Returns false, with the field that was
// wrong where it can tell, when the word is refused; the entry's decide_run scans the words
// with it, left to right, and writes nothing anywhere.
bool parse_word(const char* word, RequestSet& requests, Field& refused);

} // namespace vessarin
