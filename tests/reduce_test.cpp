// Digit folding with and without master numbers, the folding of a year, and the letter tables.
#include "numerology/reduce.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vessarin::numerology {
namespace {

struct FoldCase {
    std::int16_t n;
    std::int16_t with_masters;
    std::int16_t without_masters;
};

// The three-digit cases show that a step adds the last digit to the rest, not all digits.
constexpr FoldCase FOLD_CASES[] = {
    {0, 0, 0},     {9, 9, 9},     {10, 1, 1},    {11, 11, 2},   {22, 22, 4},     {29, 11, 2},
    {38, 11, 2},   {101, 11, 2},  {110, 11, 2},  {119, 2, 2},   {128, 2, 2},     {209, 11, 2},
    {499, 4, 4},   {1990, 1, 1},  {32767, 7, 7}, {-5, -5, -5},
};

TEST(DigitReduce, FoldsWithAndWithoutMasters)
{
    for (const auto& c : FOLD_CASES) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(digit_reduce(c.n, true), c.with_masters);
        EXPECT_EQ(digit_reduce(c.n, false), c.without_masters);
    }
}

// The record keeps at most FOLD_VALUES values of a fold, so no sum a reading can make may
// pass through more: every value from 0 to 32767 is tried, both ways.
TEST(FoldLength, NoValueOfSixteenBitsPassesThroughMoreThanFoldValues)
{
    int longest = 0;
    for (int n = 0; n <= 32767; ++n) {
        const auto value = static_cast<std::int16_t>(n);
        for (const bool keep_master : {true, false}) {
            int length = 1;
            auto folded = value;
            while (!fold_ends_at(folded, keep_master)) {
                EXPECT_NE(fold_once(folded), folded) << n;
                folded = fold_once(folded);
                ++length;
            }
            ASSERT_EQ(folded, digit_reduce(value, keep_master)) << n;
            ASSERT_EQ(fold_length(value, keep_master), length) << n;
            longest = std::max(longest, length);
        }
    }
    EXPECT_EQ(longest, FOLD_VALUES);
}

TEST(YearReduce, AddsTheFourPlacesThenFolds)
{
    struct YearCase {
        std::int16_t year;
        std::int16_t folded;
    };
    constexpr YearCase cases[] = {
        {1990, 1}, {2009, 11}, {1984, 22}, {1999, 1}, {12345, 6}, {0, 0}, {29, 11}, {11, 11}, {22, 22}, {1991, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(year_reduce(c.year, true), c.folded);
    }
    // Without masters the years 11 and 22 are folded like any other.
    EXPECT_EQ(year_reduce(11, false), 2);
    EXPECT_EQ(year_reduce(2009, false), 2);
}

TEST(MasterIndex, MovesOnlyTheMasterNumbers)
{
    EXPECT_EQ(master_index(11), 10);
    EXPECT_EQ(master_index(22), 11);
    for (std::int16_t n = 0; n <= 9; ++n) {
        EXPECT_EQ(master_index(n), n);
    }
}

TEST(LetterTables, ValuesAndClassesByLetter)
{
    constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr std::string_view values = "12345835112345781234666617";
    constexpr std::string_view classes = "01110111011111011111011111";
    for (std::size_t i = 0; i < letters.size(); ++i) {
        SCOPED_TRACE(letters[i]);
        EXPECT_EQ(LETTER_VALUE[i], values[i] - '0');
        EXPECT_EQ(LETTER_CLASS[i], classes[i] - '0');
    }
}

} // namespace
} // namespace vessarin::numerology
