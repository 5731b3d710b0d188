// The record of what one run was asked for, filled from the argument words.
#pragma once

#include <array>
#include <cstdint>
#include <span>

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

// Fills the record from the argument words (without the program name). Returns false at the
// first malformed word; the caller then shows the usage text. Writes nothing anywhere.
bool parse_arguments(std::span<const char* const> words, RequestSet& requests);

} // namespace vessarin
