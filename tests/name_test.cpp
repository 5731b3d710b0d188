// The name reading, as whole pages.
#include "numerology/reduce.hpp"
#include "readings/readings.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vessarin {
namespace {

using testing::page_for;

const std::string WORKED_EXAMPLE = "《 KATOH JUNPEI さんの姓名数 》\n"
                                   " 　21475 165851 …… 数値化\n"
                                   "姓数  1　　名数  8　　姓名数  9\n"
                                   "子音数   7　　母音数  2\n"
                                   "最初の母音 U　最初の子音 J\n"
                                   "　よくわからない人物。他人を感化する才能がある。教師や牧師等に向く。\n"
                                   "　柔和でやさしい。粘り強い忍耐力がある。\n"
                                   "　リーダーの素質があり、野心的で楽天的。\n"
                                   "外的願望　価値のあるものを創造したい、精神的愛を広めたい。\n"
                                   "内的願望　愛されたい、安全でいたい、守ってもらいたい、隠れていたい。\n"
                                   "\n";

TEST(ReportName, WritesTheWorkedExampleHoweverTheNameIsSplit)
{
    // A name split over two words, or with another separator, reads the same.
    EXPECT_EQ(page_for({"/sKATOH,JUNPEI"}), WORKED_EXAMPLE);
    EXPECT_EQ(page_for({"/skatoh.junpei"}), WORKED_EXAMPLE);
    EXPECT_EQ(page_for({"/sKATOH,", "/sJUNPEI"}), WORKED_EXAMPLE);
    EXPECT_EQ(page_for({"-SKATOH JUNPEI"}), WORKED_EXAMPLE);
}

TEST(ReportName, WithoutAGivenName)
{
    // The surname's vowels and consonants count in the sums but not as first letters.
    EXPECT_EQ(page_for({"/sKATOH"}), "《 KATOH  さんの姓名数 》\n"
                                      " 　21475  …… 数値化\n"
                                      "姓数  1　　名数  0　　姓名数  1\n"
                                      "子音数  11　　母音数  8\n"
                                      "最初の母音 [　最初の子音 \\\n"
                                      "　男性的でたくましい。リーダーの才能がある。哲学、物理学などに向く。\n"
                                      "　名前に母音がありません。どう発音するのやら。\n"
                                      "　名前に子音がありません。珍しいお名前ですな。\n"
                                      "外的願望　理想を実現したい、能力を限りなく発揮したい。\n"
                                      "内的願望　物質的に豊かになりたい、支配したい、攻撃したい。\n"
                                      "\n");
}

const std::string EMPTY_NAME = "《   さんの姓名数 》\n"
                               " 　  …… 数値化\n"
                               "姓数  0　　名数  0　　姓名数  0\n"
                               "子音数   0　　母音数  0\n"
                               "最初の母音 [　最初の子音 \\\n"
                               "　ローマ字で入力してもらえないと、占えません。\n"
                               "　名前に母音がありません。どう発音するのやら。\n"
                               "　名前に子音がありません。珍しいお名前ですな。\n"
                               "外的願望　ローマ字で入力してもらえないと、どんな願望かわかりません。\n"
                               "内的願望　ローマ字で入力してもらえないと、どんな願望かわかりません。\n"
                               "\n";

TEST(ReportName, WithoutLettersReadsRowZero)
{
    EXPECT_EQ(page_for({"/s"}), EMPTY_NAME);
    EXPECT_EQ(page_for({"/s,"}), EMPTY_NAME);
    // A name in kana or kanji is not an error: its first byte closes the empty surname.
    EXPECT_EQ(page_for({"/s加藤"}), EMPTY_NAME);
    EXPECT_EQ(page_for({"/s\x89\xC1\x93\xA1"}), EMPTY_NAME);
}

struct NameCase {
    const char* word;
    const char* letters;  // surname, space, given name
    const char* digits;   // surname digits, space, given-name digits
    int surname_number, given_number, name_number, consonant_number, vowel_number;
    char first_vowel, first_consonant; // '[' and '\\' for none
};

std::string padded(int n, int width)
{
    std::string text = std::to_string(n);
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string page_of(const NameCase& c)
{
    using numerology::master_index;
    const auto row = [](int n) { return master_index(static_cast<std::int16_t>(n)); };
    return std::string("《 ") + c.letters + " さんの姓名数 》\n 　" + c.digits + " …… 数値化\n" +
           "姓数 " + padded(c.surname_number, 2) + "　　名数 " + padded(c.given_number, 2) + "　　姓名数 " +
           padded(c.name_number, 2) + "\n子音数 " + padded(c.consonant_number, 3) + "　　母音数 " +
           padded(c.vowel_number, 2) + "\n最初の母音 " + c.first_vowel + "　最初の子音 " + c.first_consonant + "\n" +
           "　" + std::string(NAME_TEXT[row(c.name_number)]) + "。\n" +
           "　" + std::string(LETTER_TEXT[c.first_vowel - 'A']) + "。\n" +
           "　" + std::string(LETTER_TEXT[c.first_consonant - 'A']) + "。\n" +
           "外的願望　" + std::string(DESIRE_TEXT[row(c.consonant_number)]) + "。\n" +
           "内的願望　" + std::string(DESIRE_TEXT[row(c.vowel_number)]) + "。\n\n";
}

TEST(ReportName, NumbersAndFirstLetters)
{
    constexpr NameCase cases[] = {
        // No vowels: the inner desire and the first-vowel text are rows 0 and 26.
        {"/sBCD,FGH", "BCD FGH", "234 835", 9, 7, 7, 7, 0, '[', 'F'},
        // No consonants: the outer desire and the first-consonant text are rows 0 and 27;
        // 9 + 2 gives the master number 11 and the vowels 38 fold to 11.
        {"/sAEIOU,EOU", "AEIOU EOU", "15176 576", 2, 9, 11, 0, 11, 'E', '\\'},
        // 101 folds to 11 twice, and 11 + 11 is the master number 22.
        {"/sFFFFFFFFFFFFE,FFFFFFFFFFFFE", "FFFFFFFFFFFFE FFFFFFFFFFFFE", "8888888888885 8888888888885", 11, 11, 22,
         3, 1, 'E', 'F'},
        // Y is a consonant and X is worth 6.
        {"/sXY,YX", "XY YX", "61 16", 7, 7, 5, 5, 0, '[', 'Y'},
        // The first vowel and consonant come from the given name, never the surname.
        {"/sOTA,KEI", "OTA KEI", "741 251", 3, 8, 11, 6, 5, 'E', 'K'},
        // Z is a letter in either case, the last one of the alphabet.
        {"/ssuzuki,taro", "SUZUKI TARO", "367621 4127", 7, 5, 3, 9, 3, 'A', 'T'},
        {"/sSUZUKI,TARO", "SUZUKI TARO", "367621 4127", 7, 5, 3, 9, 3, 'A', 'T'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(page_for({c.word}), page_of(c));
    }
}

TEST(NameTables, EveryRowInPlace)
{
    for (const auto table : {std::span<const std::string_view>(NAME_TEXT), std::span<const std::string_view>(DESIRE_TEXT),
                             std::span<const std::string_view>(LETTER_TEXT)}) {
        for (std::size_t row = 0; row < table.size(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_FALSE(table[row].empty());
            EXPECT_FALSE(table[row].ends_with("。"));
        }
    }
    EXPECT_EQ(NAME_TEXT[0], "ローマ字で入力してもらえないと、占えません");
    EXPECT_EQ(NAME_TEXT[10], "抜群に頭がいい。鋭敏な感性を持つ。直感というより霊感に近い");
    EXPECT_EQ(NAME_TEXT[11], "ユニークで極端。強大な才能とカリスマ性を持つ");
    EXPECT_EQ(DESIRE_TEXT[1], "認められたい、尊敬されたい、新しいものを創造したい");
    EXPECT_EQ(DESIRE_TEXT[11], "尊敬されたい、何か大きなことをやりとげたい");
    EXPECT_EQ(LETTER_TEXT['A' - 'A'], "明るく陽気。社交上手で情熱家。やや短気");
    EXPECT_EQ(LETTER_TEXT['M' - 'A'], "努力家。温和で上品。親しみやすい");
    EXPECT_EQ(LETTER_TEXT['Z' - 'A'], "情熱と強い意志を持つ。人を感化する才能がある");
    EXPECT_EQ(LETTER_TEXT[27], "名前に子音がありません。珍しいお名前ですな");
}

} // namespace
} // namespace vessarin
