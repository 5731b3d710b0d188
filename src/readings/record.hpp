// The record of everything the three readings show, computed before a line of the page is
// composed, so that the page, a JSON document and a caller's own layout all read one source.
#pragma once

#include "../front/requests.hpp"
#include "../numerology/reduce.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vessarin {

// The items of every row of a list table, split at 、 at compile time. Each item is kept as
// its byte offset and length in the row rather than as a view: a table of views would need
// one relocation per item each time the program is loaded, which costs more than the rest
// of the record. A row holds at most ITEMS items: a longer one would store past the arrays,
// which no constant expression may do, so such a table fails to compile.
struct ListRow {
    static constexpr std::size_t ITEMS = 12;
    std::array<std::uint16_t, ITEMS> start{};
    std::array<std::uint16_t, ITEMS> size{};
    std::uint16_t count = 0;
};

template <std::size_t N>
constexpr std::array<ListRow, N> list_rows(const std::array<std::string_view, N>& table)
{
    constexpr std::string_view comma = "、";
    std::array<ListRow, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::string_view row = table[i];
        std::size_t at = 0;
        while (at < row.size()) {
            const auto end = std::min(row.find(comma, at), row.size());
            rows[i].start[rows[i].count] = static_cast<std::uint16_t>(at);
            rows[i].size[rows[i].count] = static_cast<std::uint16_t>(end - at);
            ++rows[i].count;
            at = end + comma.size();
        }
    }
    return rows;
}

// A row of a table that lists qualities or wishes: the text as the page shows it, and its
// items. Both are constant data.
struct ListText {
    std::string_view text;
    const ListRow* row = nullptr;

    std::size_t count() const { return row == nullptr ? 0 : row->count; }
};

struct BirthReading {
    BirthDate date;
    std::int16_t number = 0;
    std::string_view title;
    ListText strengths;
    ListText weaknesses;
    // The sentence for the day of the month, without the full stop the page adds.
    std::string_view birthday_text;
};

// One part of the name as the reading shows it: its letters and beside each its value as
// one digit. Held in the record itself, so that the record outlives the words it came from.
struct NamePart {
    std::array<char, NameBuffer::SLOTS> letters{};
    std::array<char, NameBuffer::SLOTS> digits{};
    std::int16_t size = 0;

    std::string_view text() const { return {letters.data(), static_cast<std::size_t>(size)}; }
    std::string_view digit_text() const { return {digits.data(), static_cast<std::size_t>(size)}; }
};

struct NameReading {
    NamePart surname;
    NamePart given;
    std::int16_t surname_number = 0;
    std::int16_t given_number = 0;
    std::int16_t name_number = 0;
    std::int16_t consonant_number = 0;
    std::int16_t vowel_number = 0;
    // The first vowel and the first consonant of the given name, or '\0' when it has none.
    char first_vowel = '\0';
    char first_consonant = '\0';
    // The sentences, each without the full stop the page adds.
    std::string_view name_text;
    std::string_view vowel_text;
    std::string_view consonant_text;
    ListText outer_desire;
    ListText inner_desire;
};

struct DayReading {
    DayPair days;
    std::int16_t number = 0;
    // Without the full stop the page adds.
    std::string_view text;
};

// Which readings were asked for, and each one's content. A reading that was not asked for
// keeps its default values.
struct Readings {
    bool want_birth = false;
    bool want_name = false;
    bool want_day = false;
    BirthReading birth;
    NameReading name;
    DayReading day;
};

// How one number of a reading is reached, for a document that shows the arithmetic: the
// numbers that are added, in order, then their sum and every value the fold passes through,
// the last being the number itself. Only the first term_count terms and value_count values
// are set; the arrays are left uninitialised, since a document reads only those.
struct Fold {
    // The most terms one fold adds: the consonants, or the vowels, of both parts of the
    // longest name.
    static constexpr std::size_t TERMS = 2 * NameBuffer::SLOTS - 1;
    // A sum from 0 to 32767 passes through at most this many values, itself included.
    static constexpr std::size_t VALUES = numerology::FOLD_VALUES;

    std::array<std::int16_t, TERMS> terms;
    std::array<std::int16_t, VALUES> values;
    std::uint8_t term_count = 0;
    std::uint8_t value_count = 0;
    bool keep_master = false;

    std::span<const std::int16_t> term_list() const { return {terms.data(), term_count}; }
    std::span<const std::int16_t> value_list() const { return {values.data(), value_count}; }
    // The number the fold ends at.
    std::int16_t number() const { return values[value_count - 1U]; }
};

// The year is split into its thousands, hundreds, tens and units, or kept whole when it is
// itself a master number; the month and the day are each one term; the birth number adds
// the three folded numbers.
struct BirthSteps {
    Fold year;
    Fold month;
    Fold day;
    Fold number;
};

// Each part adds its letters' values; the name number adds the two part numbers; the
// consonant and vowel numbers add the values of their letters of both parts, surname first.
struct NameSteps {
    Fold surname;
    Fold given;
    Fold number;
    Fold consonant;
    Fold vowel;
};

// Both days are folded on their own and their sum again, none keeping a master number.
struct DaySteps {
    Fold birth_day;
    Fold target_day;
    Fold number;
};

// The steps of every reading of a record. They are derived from the record only when a
// document is asked for: the page never shows them, and a page's run does not pay for them.
struct ReadingSteps {
    BirthSteps birth;
    NameSteps name;
    DaySteps day;
};

// Fill the record from the requests: pure arithmetic and table look-ups, no I/O and no
// allocation.
void read_birth(const RequestSet& requests, BirthReading& reading);
void read_name(const RequestSet& requests, NameReading& reading);
void read_day(const RequestSet& requests, DayReading& reading);
void read_all(const RequestSet& requests, Readings& readings);

// Derives the steps of the readings that the record holds from the record alone; the steps
// of a reading that was not asked for are left as they were.
void fold_steps(const Readings& readings, ReadingSteps& steps);

} // namespace vessarin
