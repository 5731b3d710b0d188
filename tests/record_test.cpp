// The record of the readings: what it holds for a run, and the list rows split into items.
#include "front/entry.hpp"
#include "readings/readings.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace vessarin {
namespace {

// Scans the words and reads them into one record. When a word is refused, read_all is skipped and
// the record comes back as constructed, so a test that relies on its contents should first assert
// the want_ flags, as the first test below does.
Readings record_of(std::initializer_list<const char*> words)
{
    const auto requests = testing::parse(words);
    Readings readings;
    if (requests) {
        read_all(*requests, readings);
    }
    return readings;
}

// Puts the items back together with "、" between them and none before the first or after the last.
// A list without items gives an empty string, so it can only match an empty row.
std::string joined(const ListText& list)
{
    std::string text;
    for (std::size_t i = 0; i < list.count(); ++i) {
        text += (i == 0 ? "" : "、") + std::string(testing::item(list, i));
    }
    return text;
}

TEST(Record, HoldsEveryNumberAndTextOfTheThreeReadings)
{
    // The words come in another order than the record's fields: each reading lands in its own part
    // whatever its place on the command line.
    const Readings r = record_of({"/d3,20", "/sKATOH,JUNPEI", "/t1990,5,3"});
    ASSERT_TRUE(r.want_birth && r.want_name && r.want_day);
    EXPECT_EQ(r.birth.date.year, 1990);
    EXPECT_EQ(r.birth.date.month, 5);
    EXPECT_EQ(r.birth.date.day, 3);
    // The year folds first, 1+9+9+0 = 19, then 10, then 1; adding month and day gives 1+5+3 = 9.
    EXPECT_EQ(r.birth.number, 9);
    EXPECT_EQ(r.birth.title, "深い人類愛と知恵の教師");
    // The counts are asserted, not just expected, because testing::item indexes the row's arrays
    // without a bounds check; a wrong count must end the test before items 0 and 8 are read.
    ASSERT_EQ(r.birth.strengths.count(), 9U);
    EXPECT_EQ(testing::item(r.birth.strengths, 0), "包容力");
    EXPECT_EQ(testing::item(r.birth.strengths, 8), "芸術的");
    ASSERT_EQ(r.birth.weaknesses.count(), 7U);
    EXPECT_EQ(testing::item(r.birth.weaknesses, 6), "不安定");
    EXPECT_EQ(r.birth.birthday_text, "熱狂的だが、きまぐれだ");

    EXPECT_EQ(r.name.surname.text(), "KATOH");
    EXPECT_EQ(r.name.given.text(), "JUNPEI");
    EXPECT_EQ(r.name.surname.digit_text(), "21475");
    EXPECT_EQ(r.name.given.digit_text(), "165851");
    // KATOH is 2+1+4+7+5 = 19, then 10, then 1. JUNPEI is 1+6+5+8+5+1 = 26, then 8. The name
    // number adds the two folded numbers, 1+8 = 9.
    EXPECT_EQ(r.name.surname_number, 1);
    EXPECT_EQ(r.name.given_number, 8);
    EXPECT_EQ(r.name.name_number, 9);
    EXPECT_EQ(r.name.consonant_number, 7);
    EXPECT_EQ(r.name.vowel_number, 2);
    EXPECT_EQ(r.name.first_vowel, 'U');
    EXPECT_EQ(r.name.first_consonant, 'J');
    EXPECT_EQ(r.name.vowel_text, LETTER_TEXT['U' - 'A']);
    EXPECT_EQ(r.name.consonant_text, LETTER_TEXT['J' - 'A']);
    // The outer desire is looked up by the consonant number and the inner one by the vowel number,
    // in the same table; swapping them would still give valid text, so both rows are pinned.
    EXPECT_EQ(r.name.outer_desire.text, DESIRE_TEXT[7]);
    EXPECT_EQ(r.name.inner_desire.text, DESIRE_TEXT[2]);

    EXPECT_EQ(r.day.days.birth_day, 3);
    EXPECT_EQ(r.day.days.target_day, 20);
    // The target day is folded before the sum: 20 becomes 2, and 3+2 = 5.
    EXPECT_EQ(r.day.number, 5);
    EXPECT_EQ(r.day.text, DAY_TEXT[5]);
}

TEST(Record, SaysWhichReadingsWereAskedFor)
{
    const Readings day = record_of({"/d3,20"});
    EXPECT_FALSE(day.want_birth);
    EXPECT_FALSE(day.want_name);
    EXPECT_TRUE(day.want_day);
    // A bare /s has no letters at all but still asks for the name reading.
    const Readings name = record_of({"/s"});
    EXPECT_FALSE(name.want_birth);
    EXPECT_TRUE(name.want_name);
    EXPECT_FALSE(name.want_day);
}

TEST(Record, TellsAGivenNameWithoutAVowelOrAConsonant)
{
    // The record marks a missing letter with '\0', while the page prints '[' or '\' in its place.
    // The texts for a missing vowel and a missing consonant are rows 26 and 27, just after the 26
    // letters.
    struct LetterCase {
        const char* word;
        char first_vowel;
        char first_consonant;
        std::string_view vowel_text;
        std::string_view consonant_text;
    };
    const LetterCase cases[] = {
        {"/sKATOH,BCD", '\0', 'B', LETTER_TEXT[26], LETTER_TEXT['B' - 'A']},
        {"/sKATOH,AEI", 'A', '\0', LETTER_TEXT['A' - 'A'], LETTER_TEXT[27]},
        // The surname's letters never count: only the given name's.
        {"/sAB,", '\0', '\0', LETTER_TEXT[26], LETTER_TEXT[27]},
        {"/sX,YO", 'O', 'Y', LETTER_TEXT['O' - 'A'], LETTER_TEXT['Y' - 'A']},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const Readings r = record_of({c.word});
        EXPECT_EQ(r.name.first_vowel, c.first_vowel);
        EXPECT_EQ(r.name.first_consonant, c.first_consonant);
        EXPECT_EQ(r.name.vowel_text, c.vowel_text);
        EXPECT_EQ(r.name.consonant_text, c.consonant_text);
    }
}

// Every row of the list tables, split into its items, makes up the row again, and no item
// is empty or holds the separator.
TEST(Record, SplitsEveryListRowIntoItsItems)
{
    // Pairs a table's rows with their item positions by the same index; the references avoid
    // copying the arrays, and the name only labels a failure.
    struct Table {
        const char* name;
        const std::array<std::string_view, 12>& rows;
        const std::array<ListRow, 12>& items;
    };
    const Table tables[] = {
        {"STRENGTH_TEXT", STRENGTH_TEXT, STRENGTH_ITEMS},
        {"WEAKNESS_TEXT", WEAKNESS_TEXT, WEAKNESS_ITEMS},
        {"DESIRE_TEXT", DESIRE_TEXT, DESIRE_ITEMS},
    };
    for (const auto& table : tables) {
        for (std::size_t row = 0; row < table.rows.size(); ++row) {
            SCOPED_TRACE(std::string(table.name) + " row " + std::to_string(row));
            const ListText list{table.rows[row], &table.items[row]};
            // This comparison catches wrong starts and sizes, since a lost or shifted byte changes
            // the joined text. The checks on single items below catch what joining would hide,
            // such as two items left as one.
            EXPECT_EQ(joined(list), table.rows[row]);
            for (std::size_t i = 0; i < list.count(); ++i) {
                EXPECT_FALSE(testing::item(list, i).empty());
                EXPECT_EQ(testing::item(list, i).find("、"), std::string_view::npos);
            }
        }
    }
    // Fixed counts guard against a split that is consistent but wrong. Row 0 of the desires is a
    // sentence with one "、", so it counts as two items, while row 0 of the strengths is empty and
    // has none.
    EXPECT_EQ(STRENGTH_ITEMS[8].count, 10U);
    EXPECT_EQ(DESIRE_ITEMS[0].count, 2U);
    EXPECT_EQ(STRENGTH_ITEMS[0].count, 0U);
}

// The JSON document copies the tables' rows without escaping them, so none may hold a
// quote, a backslash or a control character.
TEST(Record, NoTableRowHoldsAByteThatJsonEscapes)
{
    // Spans let tables of different lengths share one array.
    const std::span<const std::string_view> tables[] = {BIRTH_TITLE, STRENGTH_TEXT, WEAKNESS_TEXT, BIRTHDAY_TEXT,
                                                        NAME_TEXT,   DESIRE_TEXT,   LETTER_TEXT,   DAY_TEXT};
    for (const auto table : tables) {
        for (const auto row : table) {
            SCOPED_TRACE(std::string(row));
            // The cast matters where char is signed: the bytes of Japanese text in UTF-8 are 0x80
            // and above, would turn negative, and would wrongly count as control characters.
            EXPECT_TRUE(std::ranges::none_of(row, [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
            }));
        }
    }
}

// The record is composed into the same page as the words, and a RunRecord keeps the refusal.
TEST(RunRecord, DecidesTheReadingsOrTheRefusedWord)
{
    // One command line and the decision expected for it. A refused_word of -1 means that no word
    // was refused, which also holds for a usage page shown because no reading was asked for.
    struct DecideCase {
        std::vector<const char*> words;
        Shows shows;
        bool json;
        std::int32_t refused_word;
        Field refused_field;
    };
    // The option is matched in lower case only, so --JSON is refused as a word, with no field to
    // blame. A help word wins even after a word that would be refused, and then no refusal is
    // recorded.
    const DecideCase cases[] = {
        {{"/d3,20"}, Shows::readings, false, -1, Field::none},
        {{"--json", "/d3,20"}, Shows::readings, true, -1, Field::none},
        {{"/d3,20", "--json", "--json"}, Shows::readings, true, -1, Field::none},
        {{"--json"}, Shows::usage, true, -1, Field::none},
        {{}, Shows::usage, false, -1, Field::none},
        // The index counts --json among the words.
        {{"--json", "/t1990,13,3"}, Shows::usage, true, 1, Field::month},
        {{"/t1990,5,3", "--JSON"}, Shows::usage, false, 1, Field::none},
        {{"--json", "x", "--help"}, Shows::help, false, -1, Field::none},
        {{"--version", "--json"}, Shows::version, false, -1, Field::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        RunRecord run;
        decide_run(c.words, run);
        EXPECT_EQ(run.shows, c.shows);
        // For help and version the json flag is left unchecked, so the false in those two cases is
        // a filler and promises nothing.
        if (c.shows == Shows::readings || c.shows == Shows::usage) {
            EXPECT_EQ(run.json, c.json);
        }
        EXPECT_EQ(run.refusal.word, c.refused_word);
        EXPECT_EQ(run.refusal.field, c.refused_field);
    }
}

TEST(ComposeRun, JsonIsOneDocumentThatHoldsThePage)
{
    const std::vector<const char*> words{"--json", "/d3,20"};
    Page page;
    const Outcome outcome = compose_run(words, page);
    EXPECT_TRUE(outcome.json);
    EXPECT_EQ(outcome.stream, Stream::output);
    EXPECT_EQ(outcome.status, EXIT_READING);
    // The whole document is compared, so key order and spacing count as part of the format. Line
    // ends inside the page are escaped as \n, and one real line end follows the closing brace.
    EXPECT_EQ(page.text(), "{\"schema\":\"urn:vessarin:readings:1.00\","
                           "\"day\":{\"birth_day\":3,\"target_day\":20,\"number\":5,"
                           "\"text\":\"変化の激しい日だ。ハプニングも起こる。\","
                           "\"steps\":{\"birth_day\":{\"terms\":[3],\"values\":[3],\"keep_master\":false},"
                           "\"target_day\":{\"terms\":[20],\"values\":[20,2],\"keep_master\":false},"
                           "\"number\":{\"terms\":[3,2],\"values\":[5],\"keep_master\":false}}},"
                           "\"page\":\"《  3 日生まれの人の 20 日の運勢》\\n　日霊数：  5\\n"
                           "変化の激しい日だ。ハプニングも起こる。\\n\\n\"}\n");
    // The backslash that a name without a consonant shows is escaped in the page's text.
    const std::vector<const char*> no_consonant{"--json", "/sA,E"};
    Page escaped;
    compose_run(no_consonant, escaped);
    // Read without the C++ escapes, the text sought is two backslashes and then \n: the page's
    // single backslash and its line end, each escaped for JSON.
    EXPECT_NE(escaped.text().find("最初の子音 \\\\\\n"), std::string_view::npos) << escaped.text();
}

// Widens the span to a vector of int, which can be compared with a literal list and is printed
// whole when a test fails.
std::vector<int> list_of(std::span<const std::int16_t> numbers)
{
    return {numbers.begin(), numbers.end()};
}

// Each fold ends at the number of the record it explains, for names up to the longest and
// dates at the ends of their ranges; the arrays of a fold are never read past their counts.
TEST(Steps, EndAtTheNumbersOfTheRecord)
{
    std::string longest = "/s";
    longest.append(50, 'F').append(",").append(49, 'W');
    std::string vowels = "/s";
    vowels.append(50, 'U').append(",").append(49, 'O');
    // The cases hold pointers into longest and vowels, so neither string may be changed or
    // destroyed while they are in use.
    const std::vector<std::vector<const char*>> cases{
        {"/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20"}, {"/t2009,2,29", "/s,", "/d29,29"},
        {"/t32767,12,31", longest.c_str(), "/d31,32767"}, {"/t0,1,1", vowels.c_str(), "/d1,0"},
        {"/t22,11,22", "/sKK,VV", "/d11,22"},
    };
    for (const auto& words : cases) {
        SCOPED_TRACE(words[1]);
        RequestSet requests;
        ASSERT_TRUE(testing::parse_arguments(words, requests));
        Readings readings;
        read_all(requests, readings);
        ReadingSteps steps;
        fold_steps(readings, steps);
        EXPECT_EQ(steps.birth.number.number(), readings.birth.number);
        EXPECT_EQ(steps.name.surname.number(), readings.name.surname_number);
        EXPECT_EQ(steps.name.given.number(), readings.name.given_number);
        EXPECT_EQ(steps.name.number.number(), readings.name.name_number);
        EXPECT_EQ(steps.name.consonant.number(), readings.name.consonant_number);
        EXPECT_EQ(steps.name.vowel.number(), readings.name.vowel_number);
        EXPECT_EQ(steps.day.number.number(), readings.day.number);
        EXPECT_EQ(steps.name.surname.term_count, readings.name.surname.size);
        // Each letter is a term of exactly one of the two folds, so their term counts add up to
        // the letters of both names.
        EXPECT_EQ(steps.name.consonant.term_count + steps.name.vowel.term_count,
                  readings.name.surname.size + readings.name.given.size);
    }
    // The longest name's consonants fill the terms of a fold: 99 letters worth 8 and 6.
    const auto requests = testing::parse({longest.c_str()});
    ASSERT_TRUE(requests);
    Readings readings;
    read_all(*requests, readings);
    ReadingSteps steps;
    fold_steps(readings, steps);
    EXPECT_EQ(steps.name.consonant.term_count, Fold::TERMS);
    // 50 letters worth 8 and 49 worth 6 give 400+294 = 694. Each step then adds the last digit to
    // the rest: 69+4 = 73, 7+3 = 10, 1+0 = 1.
    EXPECT_EQ(list_of(steps.name.consonant.value_list()), (std::vector<int>{694, 73, 10, 1}));
    EXPECT_EQ(steps.name.vowel.term_count, 0);
    // A fold without terms still has one value, its sum 0, unlike a reading that was not asked
    // for, whose value_count stays 0.
    EXPECT_EQ(list_of(steps.name.vowel.value_list()), std::vector<int>{0});
}

// Only the readings asked for get steps: the others are left as they were.
TEST(Steps, OnlyForTheReadingsAskedFor)
{
    const auto requests = testing::parse({"/d3,20"});
    ASSERT_TRUE(requests);
    Readings readings;
    read_all(*requests, readings);
    ReadingSteps steps;
    fold_steps(readings, steps);
    EXPECT_EQ(steps.birth.number.value_count, 0);
    EXPECT_EQ(steps.name.number.value_count, 0);
    EXPECT_EQ(list_of(steps.day.target_day.value_list()), (std::vector<int>{20, 2}));
    // The terms are the already folded days, 3 and 2, not the 3 and 20 of the command line.
    EXPECT_EQ(list_of(steps.day.number.term_list()), (std::vector<int>{3, 2}));
}

// Takes all three readings at once, with 99 letters in the name and the largest year and target
// day that 16 bits hold, since long numbers and long lists of steps make the document grow.
TEST(ComposeRun, TheLargestJsonDocumentFits)
{
    // Built in steps: GCC 12 warns wrongly about a chain of + on short literals here.
    std::string name = "/s";
    name.append(50, 'F').append(",").append(49, 'W');
    const std::vector<const char*> words{"--json", "/t32767,12,31", name.c_str(), "/d31,32767"};
    Page page;
    const Outcome outcome = compose_run(words, page);
    EXPECT_TRUE(outcome.json);
    EXPECT_FALSE(page.overflowed);
    // Asks for more than a bare fit: at least a quarter of the page must stay free, so growing
    // texts fail here before they can overflow it.
    EXPECT_LT(page.size, Page::CAPACITY * 3 / 4);
}

} // namespace
} // namespace vessarin
