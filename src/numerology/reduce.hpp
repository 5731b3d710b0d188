// Folds numbers down to one digit, keeping the master numbers 11 and 22, and maps romaji
// letters to their numerological values and to vowels or consonants.
#pragma once

#include <array>
#include <cstdint>

namespace vessarin::numerology {

// One step of the fold: the last decimal digit added to the number formed by the other
// digits. This is not a full digit sum: 128 becomes 20, not 11.
constexpr std::int16_t fold_once(std::int16_t n)
{
    return static_cast<std::int16_t>(n / 10 + n % 10);
}

// Whether a fold ends at n: at one digit (or a negative value), and, when the master numbers
// are kept, at 11 or 22.
constexpr bool fold_ends_at(std::int16_t n, bool keep_master)
{
    return n <= 9 || (keep_master && (n == 11 || n == 22));
}

static_assert(fold_once(128) == 20 && fold_once(1990) == 199 && fold_once(10009) == 1009);
static_assert(fold_ends_at(9, false) && fold_ends_at(-3, false) && !fold_ends_at(10, true));
static_assert(fold_ends_at(11, true) && fold_ends_at(22, true) && !fold_ends_at(22, false));

// Folds n step by step until it ends; only the values it passes through are tested for 11
// and 22. Values of 9 and less, and negative values, come back unchanged.
constexpr std::int16_t digit_reduce(std::int16_t n, bool keep_master)
{
    while (!fold_ends_at(n, keep_master)) {
        n = fold_once(n);
    }
    return n;
}

static_assert(digit_reduce(9, true) == 9);
static_assert(digit_reduce(29, true) == 11 && digit_reduce(29, false) == 2);
static_assert(digit_reduce(128, true) == 2);  // 128 -> 20 -> 2, although 1 + 2 + 8 is 11.
static_assert(digit_reduce(209, true) == 11); // 209 -> 29 -> 11.
static_assert(digit_reduce(22, false) == 4);

// How many values a fold of n shows: n itself, then each value it passes through. No value
// from 0 to 32767 shows more than FOLD_VALUES (10009 -> 1009 -> 109 -> 19 -> 10 -> 1); the
// tests check every one.
constexpr int fold_length(std::int16_t n, bool keep_master)
{
    int length = 1;
    while (!fold_ends_at(n, keep_master)) {
        n = fold_once(n);
        ++length;
    }
    return length;
}

inline constexpr int FOLD_VALUES = 6;

static_assert(fold_length(10009, false) == FOLD_VALUES && fold_length(1990, true) == 5);
static_assert(fold_length(29, true) == 2 && fold_length(29, false) == 3 && fold_length(7, true) == 1);

// A year is first split into the terms its fold adds: its thousands, hundreds, tens and
// units. The thousands term is not taken mod 10, so 12345 gives 12, 3, 4 and 5.
constexpr std::array<std::int16_t, 4> year_terms(std::int16_t year)
{
    return {static_cast<std::int16_t>(year / 1000), static_cast<std::int16_t>(year / 100 % 10),
            static_cast<std::int16_t>(year / 10 % 10), static_cast<std::int16_t>(year % 10)};
}

// Whether a year is kept whole, unsplit: the years 11 and 22, when master numbers are kept.
constexpr bool year_kept_whole(std::int16_t year, bool keep_master)
{
    return keep_master && (year == 11 || year == 22);
}

static_assert(year_terms(1990) == std::array<std::int16_t, 4>{1, 9, 9, 0});
static_assert(year_terms(12345) == std::array<std::int16_t, 4>{12, 3, 4, 5});
static_assert(year_kept_whole(22, true) && !year_kept_whole(22, false) && !year_kept_whole(29, true));

constexpr std::int16_t year_reduce(std::int16_t year, bool keep_master)
{
    if (year_kept_whole(year, keep_master)) {
        return year;
    }
    const auto terms = year_terms(year);
    const auto sum = static_cast<std::int16_t>(terms[0] + terms[1] + terms[2] + terms[3]);
    return digit_reduce(sum, keep_master);
}

static_assert(year_reduce(1990, true) == 1);
static_assert(year_reduce(2009, true) == 11);
static_assert(year_reduce(1984, true) == 22);
static_assert(year_reduce(12345, true) == 6);
static_assert(year_reduce(29, true) == 11 && year_reduce(11, true) == 11);

// Text tables that a master number can index have twelve rows: row 10 serves 11 and
// row 11 serves 22.
constexpr std::int16_t master_index(std::int16_t n)
{
    if (n == 11) {
        return 10;
    }
    if (n == 22) {
        return 11;
    }
    return n;
}

static_assert(master_index(11) == 10 && master_index(22) == 11 && master_index(9) == 9);

// Indexed by letter - 'A'. No letter is worth 9, and X is worth 6.
constexpr std::array<std::int16_t, 26> LETTER_VALUE{
    1, 2, 3, 4, 5, 8, 3, 5, 1, 1, 2, 3, 4, // A .. M
    5, 7, 8, 1, 2, 3, 4, 6, 6, 6, 6, 1, 7, // N .. Z
};

constexpr std::int16_t VOWEL = 0;
constexpr std::int16_t CONSONANT = 1;

// Indexed by letter - 'A'. A, E, I, O and U are vowels; Y counts as a consonant.
constexpr std::array<std::int16_t, 26> LETTER_CLASS{
    0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, // A .. M
    1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, // N .. Z
};

} // namespace vessarin::numerology
