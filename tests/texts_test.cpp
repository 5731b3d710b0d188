// Every row of every text table, each reached by a command line and found whole on its page.
#include "front/entry.hpp"
#include "support.hpp"
#include "text_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vessarin {
namespace {

// The pieces of text between the separators, the last one included when it is not empty.
std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    while (!text.empty()) {
        const auto end = text.find(separator);
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return pieces;
}

// Whether some command line reaches each row of the table from first to last: a row left
// out of TEXT_ROWS stops the build.
constexpr bool reaches(std::string_view table, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (std::ranges::none_of(TEXT_ROWS, [&](const TextRow& r) { return r.table == table && r.row == row; })) {
            return false;
        }
    }
    return true;
}
static_assert(reaches("BIRTH_TITLE", 1, 11) && reaches("STRENGTH_TEXT", 1, 11) && reaches("WEAKNESS_TEXT", 1, 11));
static_assert(reaches("BIRTHDAY_TEXT", 1, 31));
static_assert(reaches("NAME_TEXT", 0, 11) && reaches("DESIRE_TEXT", 0, 11) && reaches("LETTER_TEXT", 0, 27));
static_assert(reaches("DAY_TEXT", 1, 9));

TEST(TextTables, EveryRowIsWrittenInPlace)
{
    for (const auto& row : TEXT_ROWS) {
        SCOPED_TRACE(std::string(row.table) + " row " + std::to_string(row.row) + ": " + row.words);
        const auto words = split(row.words, ' ');
        std::vector<const char*> pointers;
        for (const auto& word : words) {
            pointers.push_back(word.c_str());
        }
        Page page;
        ASSERT_TRUE(testing::compose_readings(pointers, page));
        const std::string text(page.text());
        const auto lines = split(text, '\n');
        EXPECT_NE(std::ranges::find(lines, row.line), lines.end())
            << "expected the line\n" << row.line << "\nin the page\n" << text;
    }
}

} // namespace
} // namespace vessarin
