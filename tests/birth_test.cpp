// The birth-date reading, as whole pages.
#include "numerology/reduce.hpp"
#include "readings/readings.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vessarin {
namespace {

using testing::page_for;

TEST(ReportBirth, WritesTheWorkedExample)
{
    EXPECT_EQ(page_for({"/t1990,5,3"}), "《1990 年  5 月  3 日生まれの人の運勢》\n"
                                         "誕生数：  9　　〈 深い人類愛と知恵の教師 〉\n"
                                         "長所：包容力、奉仕、同情、自己犠牲的、情緒的、正義感、博識、敏感、芸術的\n"
                                         "短所：複雑、分裂的、利己主義、虚栄心、強情、感傷的、不安定\n"
                                         "　熱狂的だが、きまぐれだ。\n"
                                         "\n");
}

TEST(ReportBirth, MasterNumberTwentyTwoFromTheSum)
{
    EXPECT_EQ(page_for({"/t2009,2,9"}), "《2009 年  2 月  9 日生まれの人の運勢》\n"
                                         "誕生数： 22　　〈 物質世界を改造する巨人 〉\n"
                                         "長所：有能、卓越した才能、理想主義、力強い実行力\n"
                                         "短所：自己中心、神経過敏、短気、変わり者\n"
                                         "　神秘的で個性豊かである。\n"
                                         "\n");
}

TEST(ReportBirth, MasterNumberElevenFromTheSum)
{
    EXPECT_EQ(page_for({"/t1991,1,8"}), "《1991 年  1 月  8 日生まれの人の運勢》\n"
                                         "誕生数： 11　　〈 霊界と現界を結ぶ魔術師 〉\n"
                                         "長所：有能、卓越した才能、豊かな霊感、理想主義、目的達成への強い意志\n"
                                         "短所：非現実的、神経過敏、不安定、内面的苦悩、自己中心\n"
                                         "　穏やかそうだが自己の信念に厚い。\n"
                                         "\n");
}

// The page of a birth number, built from the tables, for cases whose point is the number.
std::string page_of(const char* header, int number, int day)
{
    const auto row = numerology::master_index(static_cast<std::int16_t>(number));
    std::string number_text = std::to_string(number);
    number_text.insert(0, 3 - number_text.size(), ' ');
    return std::string(header) + "誕生数：" + number_text + "　　〈 " + std::string(BIRTH_TITLE[row]) + " 〉\n" +
           "長所：" + std::string(STRENGTH_TEXT[row]) + "\n" + "短所：" + std::string(WEAKNESS_TEXT[row]) + "\n" +
           "　" + std::string(BIRTHDAY_TEXT[day]) + "。\n\n";
}

TEST(ReportBirth, FoldsTheMonthAndDayOnTheirOwnAndKeepsMasters)
{
    struct BirthCase {
        const char* word;
        const char* header;
        int number;
        int day;
    };
    constexpr BirthCase cases[] = {
        // A master month and day are kept before they are added: 1 + 11 + 22 = 34 -> 7.
        {"/t1999,11,22", "《1999 年 11 月 22 日生まれの人の運勢》\n", 7, 22},
        {"/t1990,11,9", "《1990 年 11 月  9 日生まれの人の運勢》\n", 3, 9},
        // Year 0 is printed as three spaces and 0; 12 folds to 3 and 31 to 4.
        {"/t0,12,31", "《   0 年 12 月 31 日生まれの人の運勢》\n", 7, 31},
        // The day text uses the day as typed: 29 has its own row although it folds to 11.
        {"/t2000,1,29", "《2000 年  1 月 29 日生まれの人の運勢》\n", 5, 29},
        // The thousands are not taken mod 10: 32 + 7 + 6 + 7 = 52 -> 7, plus 2 and 2.
        {"/t32767,2,2", "《32767 年  2 月  2 日生まれの人の運勢》\n", 11, 2},
        // A master month or day stays 11 in the sum: 1 + 11 + 8 = 20 -> 2, where 1 + 2 + 8 is 11.
        {"/t1990,11,8", "《1990 年 11 月  8 日生まれの人の運勢》\n", 2, 8},
        {"/t1990,8,11", "《1990 年  8 月 11 日生まれの人の運勢》\n", 2, 11},
        // A month or day of two digits is folded before the sum: 1 + 3 + 7 = 11, where 1 + 12 + 7
        // would fold to 2.
        {"/t1990,12,7", "《1990 年 12 月  7 日生まれの人の運勢》\n", 11, 7},
        {"/t1990,1,18", "《1990 年  1 月 18 日生まれの人の運勢》\n", 11, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(page_for({c.word}), page_of(c.header, c.number, c.day));
    }
}

TEST(BirthTables, EveryRowInPlace)
{
    // Row 0 is never used; each other row must be filled and must not carry its full stop.
    const auto check_rows = [](std::span<const std::string_view> table) {
        EXPECT_EQ(table[0], "");
        for (std::size_t row = 1; row < table.size(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_FALSE(table[row].empty());
            EXPECT_FALSE(table[row].ends_with("。"));
        }
    };
    check_rows(BIRTH_TITLE);
    check_rows(STRENGTH_TEXT);
    check_rows(WEAKNESS_TEXT);
    check_rows(BIRTHDAY_TEXT);
    EXPECT_EQ(BIRTH_TITLE[1], "天地創造を司る栄光の王");
    EXPECT_EQ(BIRTH_TITLE[10], "霊界と現界を結ぶ魔術師");
    EXPECT_EQ(BIRTH_TITLE[11], "物質世界を改造する巨人");
    EXPECT_EQ(STRENGTH_TEXT[5], "機敏、器用、活動性、雄弁、適応力、柔軟性、多才、軽快、知性的、新鮮さ");
    EXPECT_EQ(WEAKNESS_TEXT[7], "神経過敏、強情、頑固、反逆者、変わり者、孤独、冷酷、分裂的、皮肉屋");
    EXPECT_EQ(BIRTHDAY_TEXT[1], "野心家で独立心に富んでいる");
    EXPECT_EQ(BIRTHDAY_TEXT[15], "頑固なほど自分の信念に忠実である");
    EXPECT_EQ(BIRTHDAY_TEXT[31], "独立心があり、誠実でまじめだ");
}

} // namespace
} // namespace vessarin
