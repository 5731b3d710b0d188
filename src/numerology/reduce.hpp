// Folds numbers down to one digit, keeping the master numbers 11 and 22, and maps romaji
// letters to their numerological values and to vowels or consonants.
#pragma once

#include <array>
#include <cstdint>

namespace vessarin::numerology {

// Each step adds the last decimal digit to the number formed by the other digits; this is
// not a full digit sum, and only the intermediate values are tested for 11 and 22.
// Values of 9 and less, and negative values, come back unchanged.
constexpr std::int16_t digit_reduce(std::int16_t n, bool keep_master)
{
    while (n > 9) {
        if (keep_master && (n == 11 || n == 22)) {
            break;
        }
        n = static_cast<std::int16_t>(n / 10 + n % 10);
    }
    return n;
}

static_assert(digit_reduce(9, true) == 9);
static_assert(digit_reduce(29, true) == 11 && digit_reduce(29, false) == 2);
static_assert(digit_reduce(128, true) == 2);  // 128 -> 20 -> 2, although 1 + 2 + 8 is 11.
static_assert(digit_reduce(209, true) == 11); // 209 -> 29 -> 11.
static_assert(digit_reduce(22, false) == 4);

// A year is first split into its thousands, hundreds, tens and units; the thousands term
// is not taken mod 10, so 12345 gives 12 + 3 + 4 + 5.
constexpr std::int16_t year_reduce(std::int16_t year, bool keep_master)
{
    if (keep_master && (year == 11 || year == 22)) {
        return year;
    }
    const auto sum = static_cast<std::int16_t>(year / 1000 + year / 100 % 10 + year / 10 % 10 + year % 10);
    return digit_reduce(sum, keep_master);
}

static_assert(year_reduce(1990, true) == 1);
static_assert(year_reduce(2009, true) == 11);
static_assert(year_reduce(12345, true) == 6);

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
