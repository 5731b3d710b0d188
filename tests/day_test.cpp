// The day reading, as whole pages.
#include "readings/readings.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

namespace vessarin {
namespace {

using testing::page_for;

TEST(ReportDay, WritesTheWorkedExample)
{
    // The day number is the digit sum of both days: 3 + 2 + 0 = 5, which picks the text on the
    // third line.
    EXPECT_EQ(page_for({"/d3,20"}), "《  3 日生まれの人の 20 日の運勢》\n"
                                     "　日霊数：  5\n"
                                     "変化の激しい日だ。ハプニングも起こる。\n"
                                     "\n");
}

TEST(ReportDay, NeverKeepsMasterNumbers)
{
    struct DayCase {
        const char* word;
        const char* header;
        int number;
    };
    // Digits are summed until one is left: 29 and 11 give 2 + 9 + 1 + 1 = 13, then 4. The headers
    // also pin the padding: each day is right-aligned to three columns, and 32767 widens its field
    // instead of being cut.
    constexpr DayCase cases[] = {
        {"/d15,20", "《 15 日生まれの人の 20 日の運勢》\n", 8},
        {"/d29,11", "《 29 日生まれの人の 11 日の運勢》\n", 4},
        {"/d1,0", "《  1 日生まれの人の  0 日の運勢》\n", 1},
        {"/d15,100", "《 15 日生まれの人の100 日の運勢》\n", 7},
        {"/d31,31", "《 31 日生まれの人の 31 日の運勢》\n", 8},
        {"/d11,11", "《 11 日生まれの人の 11 日の運勢》\n", 4},
        {"/d9,9", "《  9 日生まれの人の  9 日の運勢》\n", 9},
        {"/d2,32767", "《  2 日生まれの人の32767 日の運勢》\n", 9},
        // 3 + 8 = 11 folds on to 2, and so does a birth day of 22 (4 + 7): the table ends at 9.
        {"/d3,8", "《  3 日生まれの人の  8 日の運勢》\n", 2},
        {"/d22,7", "《 22 日生まれの人の  7 日の運勢》\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Two literal spaces are enough padding here because every expected number has a single
        // digit.
        const std::string expected = std::string(c.header) + "　日霊数：  " + std::to_string(c.number) + "\n" +
                                     std::string(DAY_TEXT[c.number]) + "。\n\n";
        EXPECT_EQ(page_for({c.word}), expected);
    }
}

TEST(DayText, HasARowForEveryDayNumber)
{
    // Row 0 is an empty filler, so a day number indexes its own row without an offset.
    EXPECT_EQ(DAY_TEXT[0], "");
    for (std::size_t n = 1; n < DAY_TEXT.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(DAY_TEXT[n].empty());
        // The page adds the closing 。 itself, so a row that ended with one would print it twice.
        EXPECT_FALSE(DAY_TEXT[n].ends_with("。"));
    }
    EXPECT_EQ(DAY_TEXT[1], "初めて何かを体験する。新境地を開く日");
    EXPECT_EQ(DAY_TEXT[8], "仕事は疲れるわりに効果なし。遊ぶにはよい日");
    EXPECT_EQ(DAY_TEXT[9], "活気にあふれた日。やりかけの仕事が完成する");
}

} // namespace
} // namespace vessarin
