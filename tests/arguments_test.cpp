// Which argument words are accepted, what they store, and which are rejected.
#include "support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vessarin {
namespace {

using testing::parse;

struct NumberCase {
    const char* word;
    std::int16_t first;
    std::int16_t second;
    std::int16_t third; // unused for /d
};

TEST(ParseArguments, AcceptsBirthDates)
{
    constexpr NumberCase cases[] = {
        {"/t1990,5,3", 1990, 5, 3},   {"-T1990,5,3", 1990, 5, 3},     {"/t0,12,31", 0, 12, 31},
        {"/t1990,2,31", 1990, 2, 31}, {"/t1990,5,3,9", 1990, 5, 3},   {"/t19a0,5,3", 19, 5, 3},
        {"/t1990,5,3x", 1990, 5, 3},  {"/t32767,1,1", 32767, 1, 1},   {"/t000000000001990,05,03", 1990, 5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto requests = parse({c.word});
        ASSERT_TRUE(requests);
        EXPECT_EQ(requests->want_birth, 1);
        EXPECT_EQ(requests->want_name, 0);
        EXPECT_EQ(requests->want_day, 0);
        EXPECT_EQ(requests->birth.year, c.first);
        EXPECT_EQ(requests->birth.month, c.second);
        EXPECT_EQ(requests->birth.day, c.third);
    }
}

TEST(ParseArguments, AcceptsDays)
{
    constexpr NumberCase cases[] = {
        {"/d15,20", 15, 20, 0}, {"-D1,0", 1, 0, 0}, {"/d15,100", 15, 100, 0}, {"/d31,32767", 31, 32767, 0},
        {"/d3,20,7", 3, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto requests = parse({c.word});
        ASSERT_TRUE(requests);
        EXPECT_EQ(requests->want_day, 1);
        EXPECT_EQ(requests->want_birth, 0);
        EXPECT_EQ(requests->day.birth_day, c.first);
        EXPECT_EQ(requests->day.target_day, c.second);
    }
}

TEST(ParseArguments, RejectsMalformedWords)
{
    const std::vector<std::vector<const char*>> cases = {
        {"x"}, {"/x"}, {"/"}, {"-"}, {""}, {"t1990,5,3"}, {"/t"}, {"/d"},
        {"/t1987,13,1"}, {"/t1987,0,5"}, {"/t1987,12,32"}, {"/t1987,12,0"}, {"/t1987,5"}, {"/t1987,5,"},
        {"/t1987"}, {"/tabc"}, {"/t,5,3"}, {"/t1990,,3"}, {"/t1990, 5,3"},
        {"/d15"}, {"/d15,"}, {"/d0,5"}, {"/d32,5"}, {"/d,5"},
        // Numbers wider than 16 bits would wrap: 65537 would be read as January.
        {"/t32768,1,1"}, {"/t1990,65537,3"}, {"/t1990,5,65539"}, {"/d15,32768"}, {"/d65551,1"},
        {"/t99999999999999999999,1,1"},
        // The first bad word rejects the run, whatever was accepted before or comes after.
        {"/t1990,5,3", "x"}, {"x", "/t1990,5,3"}, {"/sKATOH", "/d15", "/t1990,5,3"},
    };
    for (const auto& words : cases) {
        std::string shown;
        for (const char* word : words) {
            shown += std::string("[") + word + "]";
        }
        SCOPED_TRACE(shown);
        RequestSet requests;
        EXPECT_FALSE(testing::parse_arguments(words, requests));
    }
}

// The refusal names the word that ended the scan and, where the scanner can tell, which
// field of it was wrong: a missing field is the one after the comma that is not there.
TEST(ParseArguments, NamesTheRefusedWordAndField)
{
    struct RefusalCase {
        std::vector<const char*> words;
        std::int32_t word;
        Field field;
    };
    const std::string long_surname = "/s" + std::string(51, 'A');
    const std::string long_given = "/sA," + std::string(50, 'B');
    const RefusalCase cases[] = {
        {{"x"}, 0, Field::none},
        {{"/x1990,5,3"}, 0, Field::none},
        {{"/"}, 0, Field::none},
        {{"/t"}, 0, Field::year},
        {{"/tabc,5,3"}, 0, Field::year},
        {{"/t32768,5,3"}, 0, Field::year},
        {{"/t1990"}, 0, Field::month},
        {{"/t1990,,3"}, 0, Field::month},
        {{"/t1990,13,3"}, 0, Field::month},
        {{"/t1990,0,31"}, 0, Field::month},
        {{"/t1990,5"}, 0, Field::day},
        {{"/t1990,5,x"}, 0, Field::day},
        {{"/t1990,5,32"}, 0, Field::day},
        // Both are out of range: the month is looked at first.
        {{"/t1990,13,32"}, 0, Field::month},
        {{"/d"}, 0, Field::birth_day},
        {{"/d0,5"}, 0, Field::birth_day},
        {{"/d32,5"}, 0, Field::birth_day},
        {{"/d15"}, 0, Field::target_day},
        {{"/d15,"}, 0, Field::target_day},
        {{"/d15,32768"}, 0, Field::target_day},
        {{long_surname.c_str()}, 0, Field::surname},
        {{long_given.c_str()}, 0, Field::given_name},
        // The first refused word is named, counted among all the words.
        {{"/t1990,5,3", "/sKATOH,JUNPEI", "/d3,40,", "/d40,3", "x"}, 3, Field::birth_day},
        {{"/sKATOH,", "/sJUNPEI", "-t1990,5"}, 2, Field::day},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        RequestSet requests;
        Refusal refusal;
        EXPECT_FALSE(testing::parse_arguments(c.words, requests, refusal));
        EXPECT_EQ(refusal.word, c.word);
        EXPECT_EQ(refusal.field, c.field);
    }
}

TEST(ParseArguments, LaterWordsOverwriteAndFlagsStaySet)
{
    const auto requests = parse({"/t1990,5,3", "/d3,20", "/T2000,1,2", "-d4,5"});
    ASSERT_TRUE(requests);
    EXPECT_EQ(requests->want_birth, 1);
    EXPECT_EQ(requests->want_day, 1);
    EXPECT_EQ(requests->birth.year, 2000);
    EXPECT_EQ(requests->birth.month, 1);
    EXPECT_EQ(requests->birth.day, 2);
    EXPECT_EQ(requests->day.birth_day, 4);
    EXPECT_EQ(requests->day.target_day, 5);
}

// The name as the readings see it: the surname letters, the given-name letters from slot 1,
// the values beside them as digits, and the part being filled.
struct StoredName {
    std::string surname;
    std::string given;
    std::string surname_values;
    std::string given_values;
    int part;
};

StoredName stored(const NameBuffer& name)
{
    StoredName result{{}, {}, {}, {}, name.part};
    for (int slot = 0; slot < name.count[0]; ++slot) {
        result.surname += name.letters[0][slot];
        result.surname_values += static_cast<char>('0' + name.values[0][slot]);
    }
    for (int slot = 1; slot < name.count[1]; ++slot) {
        result.given += name.letters[1][slot];
        result.given_values += static_cast<char>('0' + name.values[1][slot]);
    }
    return result;
}

TEST(ParseArguments, FillsTheNameBuffer)
{
    struct NameCase {
        std::vector<const char*> words;
        StoredName expected;
    };
    const NameCase cases[] = {
        {{"/sKATOH,JUNPEI"}, {"KATOH", "JUNPEI", "21475", "165851", 1}},
        {{"/skatoh,junpei"}, {"KATOH", "JUNPEI", "21475", "165851", 1}},
        {{"-SKATOH.JUNPEI"}, {"KATOH", "JUNPEI", "21475", "165851", 1}},
        {{"/sKATOH1JUNPEI"}, {"KATOH", "JUNPEI", "21475", "165851", 1}},
        {{"/sA,B,C"}, {"A", "B", "1", "2", 2}},
        {{"/sZz,zZ"}, {"ZZ", "ZZ", "77", "77", 1}},
        {{"/sKATOH,", "/sJUNPEI"}, {"KATOH", "JUNPEI", "21475", "165851", 1}},
        {{"/sKATOH", "/sJUNPEI"}, {"KATOHJUNPEI", "", "21475165851", "", 0}},
        {{"/s"}, {"", "", "", "", 0}},
        {{"/s,"}, {"", "", "", "", 1}},
        {{"/sKATOH"}, {"KATOH", "", "21475", "", 0}},
        // Shift-JIS and UTF-8 bytes are never letters: the first one closes the surname.
        {{"/s\x89\xC1\x93\xA1"}, {"", "", "", "", 2}},
        {{"/s\xE5\x8A\xA0\xE8\x97\xA4"}, {"", "", "", "", 2}},
        // Once the name is closed, later /s words are ignored.
        {{"/sA,B,", "/sCDE"}, {"A", "B", "1", "2", 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.front());
        RequestSet requests;
        ASSERT_TRUE(testing::parse_arguments(c.words, requests));
        EXPECT_EQ(requests.want_name, 1);
        const auto name = stored(requests.name);
        EXPECT_EQ(name.surname, c.expected.surname);
        EXPECT_EQ(name.given, c.expected.given);
        EXPECT_EQ(name.surname_values, c.expected.surname_values);
        EXPECT_EQ(name.given_values, c.expected.given_values);
        EXPECT_EQ(name.part, c.expected.part);
    }
}

TEST(ParseArguments, KeepsTheSeparatorInSlotZeroOfTheGivenName)
{
    const auto requests = parse({"/sKATOH.JUNPEI"});
    ASSERT_TRUE(requests);
    EXPECT_EQ(requests->name.letters[1][0], '.');
    EXPECT_EQ(requests->name.count[1], 7);
}

TEST(ParseArguments, LimitsTheNameToItsSlots)
{
    const std::string fifty(50, 'A');
    const std::string fifty_one(51, 'A');
    const std::string forty_nine(49, 'B');
    struct LimitCase {
        std::string word;
        bool accepted;
    };
    const LimitCase cases[] = {
        {"/s" + fifty, true},
        {"/s" + fifty_one, false},
        {"/s" + fifty + "," + forty_nine, true},
        {"/s" + fifty + "," + forty_nine + "B", false},
        {"/sA," + forty_nine + ",CCC", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word.size());
        const std::vector<const char*> words{c.word.c_str()};
        RequestSet requests;
        EXPECT_EQ(testing::parse_arguments(words, requests), c.accepted);
    }
    // A surname spread over two words meets the same limit.
    const std::string half = "/s" + std::string(25, 'A');
    const std::string rest = "/s" + std::string(26, 'A');
    RequestSet requests;
    EXPECT_FALSE(testing::parse_arguments(std::vector<const char*>{half.c_str(), rest.c_str()}, requests));
}

} // namespace
} // namespace vessarin

namespace vessarin {
namespace {

// Far longer than Linux lets a command line be; the scan must neither crash nor read past
// the end, and must stop early where the word is already decided.
TEST(ParseArguments, HandlesWordsOfSixteenMebibytes)
{
    constexpr std::size_t huge = std::size_t{16} << 20;
    struct HugeCase {
        std::string word;
        bool accepted;
    };
    const HugeCase cases[] = {
        {"/s" + std::string(huge, ','), true},
        {"/s" + std::string(huge, 'A'), false},
        {"/t1990,5,3," + std::string(huge, '\xFF'), true},
        {"/t" + std::string(huge, '0') + "1,1,1", true},
        {"/t" + std::string(huge, '9') + ",1,1", false},
        {"/d3," + std::string(huge, '2'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word.substr(0, 12));
        const std::vector<const char*> words{c.word.c_str()};
        RequestSet requests;
        EXPECT_EQ(testing::parse_arguments(words, requests), c.accepted);
    }
}

} // namespace
} // namespace vessarin
