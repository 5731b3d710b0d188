// The entry: no words at all, and the largest page the program can compose.
#include "support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vessarin {
namespace {

TEST(RunDeathTest, NoWordsAtAllIsTheUsageText)
{
    const char* const no_words[] = {nullptr};
    EXPECT_EXIT(run(0, no_words), ::testing::ExitedWithCode(EXIT_USAGE), "使用法：vessarin");
    const char* const program_only[] = {"vessarin", nullptr};
    EXPECT_EXIT(run(1, program_only), ::testing::ExitedWithCode(EXIT_USAGE), "Vessarin Ver 1.00");
}

TEST(ComposePage, TheLargestPageFits)
{
    // The longest name the buffer takes, with the longest rows of every table.
    const std::string name = "/s" + std::string(50, 'F') + "," + std::string(49, 'W');
    const std::vector<const char*> words{"/t32767,12,31", name.c_str(), "/d31,32767"};
    RequestSet requests;
    ASSERT_TRUE(parse_arguments(words, requests));
    Page page;
    compose_page(requests, page);
    EXPECT_FALSE(page.overflowed);
    EXPECT_LT(page.size, Page::CAPACITY / 2);
}

TEST(Append, RefusesWhatDoesNotFitAndSaysSo)
{
    Page page;
    append(page, std::string(Page::CAPACITY - 1, 'x'));
    EXPECT_FALSE(page.overflowed);
    append(page, "ab");
    EXPECT_TRUE(page.overflowed);
    EXPECT_EQ(page.size, Page::CAPACITY - 1);
}

TEST(AppendNumber, PadsOnTheLeftToTheWidth)
{
    struct NumberCase {
        int n;
        int width;
        const char* text;
    };
    constexpr NumberCase cases[] = {
        {0, 4, "   0"}, {5, 3, "  5"}, {1990, 4, "1990"}, {32767, 3, "32767"}, {7, 1, "7"}, {-12, 4, " -12"},
        {-2147483647 - 1, 1, "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Page page;
        append_number(page, c.n, c.width);
        EXPECT_EQ(page.text(), c.text);
    }
}

} // namespace
} // namespace vessarin
