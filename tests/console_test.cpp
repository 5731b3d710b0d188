// Choosing the console's character set and converting the texts for it.
#include "front/console.hpp"
#include "front/entry.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vessarin {
namespace {

TEST(CharsetFromName, IgnoresCaseHyphensAndUnderscores)
{
    struct NameCase {
        const char* name;
        Charset charset;
    };
    constexpr NameCase cases[] = {
        {"SJIS", Charset::cp932},        {"sjis", Charset::cp932},       {"Shift_JIS", Charset::cp932},
        {"SHIFT-JIS", Charset::cp932},   {"CP932", Charset::cp932},      {"Windows-31J", Charset::cp932},
        {"MS932", Charset::cp932},       {"EUC-JP", Charset::euc_jp},    {"eucJP", Charset::euc_jp},
        {"ujis", Charset::euc_jp},       {"UTF-8", Charset::utf8},       {"utf8", Charset::utf8},
        {"ANSI_X3.4-1968", Charset::utf8}, {"ISO-8859-1", Charset::utf8}, {"", Charset::utf8},
        {"SJISX", Charset::utf8},        {"EUC", Charset::utf8},         {"EUC-JP-MS", Charset::utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(charset_from_name(c.name), c.charset);
    }
}

TEST(CodesetOfLocaleName, TakesTheTextAfterTheDotUpToTheAt)
{
    EXPECT_EQ(codeset_of_locale_name("ja_JP.SJIS"), "SJIS");
    EXPECT_EQ(codeset_of_locale_name("ja_JP.eucJP@modifier"), "eucJP");
    EXPECT_EQ(codeset_of_locale_name("ja_JP"), "");
    EXPECT_EQ(codeset_of_locale_name("ja_JP@x.y"), "");
    EXPECT_EQ(codeset_of_locale_name("C.UTF-8"), "UTF-8");
}

// Sets the three locale variables for one case and restores them afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : NAMES) {
            const char* value = std::getenv(name);
            saved_.emplace_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < NAMES.size(); ++i) {
            set(NAMES[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        }
    }
    static void set(const char* name, const char* value)
    {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    static constexpr std::array<const char*, 3> NAMES{"LC_ALL", "LC_CTYPE", "LANG"};

private:
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, ConsoleCharsetFollowsTheFirstNonEmptyVariable)
{
    struct EnvCase {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        Charset charset;
    };
    // The Japanese locales are normally not installed; their names decide then.
    constexpr EnvCase cases[] = {
        {"ja_JP.SJIS", nullptr, nullptr, Charset::cp932},
        {nullptr, "ja_JP.eucJP", "C.UTF-8", Charset::euc_jp},
        {"", "", "ja_JP.Shift_JIS", Charset::cp932},
        {"C.UTF-8", "ja_JP.SJIS", nullptr, Charset::utf8},
        {"C", nullptr, "ja_JP.SJIS", Charset::utf8},
        {"POSIX", nullptr, nullptr, Charset::utf8},
        {nullptr, nullptr, nullptr, Charset::utf8},
        {"ja_JP", nullptr, nullptr, Charset::utf8},
        {"ja_JP.ujis@variant", nullptr, nullptr, Charset::euc_jp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_ctype ? c.lc_ctype : "-") + " " +
                     (c.lang ? c.lang : "-"));
        set("LC_ALL", c.lc_all);
        set("LC_CTYPE", c.lc_ctype);
        set("LANG", c.lang);
        EXPECT_EQ(console_charset(), c.charset);
    }
}

std::string recoded(std::string_view text, Charset to)
{
    Page out;
    if (!recode(text, "UTF-8", iconv_name(to), out)) {
        return "<failed>";
    }
    return std::string(out.text());
}

TEST(Recode, WritesCodePage932AndEucJp)
{
    EXPECT_EQ(recoded("《　…⇒》。", Charset::cp932), "\x81\x73\x81\x40\x81\x63\x81\xCB\x81\x74\x81\x42");
    EXPECT_EQ(recoded("《　…⇒》。", Charset::euc_jp), "\xA1\xD4\xA1\xA1\xA1\xC4\xA2\xCD\xA1\xD5\xA1\xA3");
    // The backslash printed for a name without consonants stays one byte.
    EXPECT_EQ(recoded("子音 \\", Charset::cp932), "\x8E\x71\x89\xB9 \\");
    EXPECT_EQ(recoded("子音 \\", Charset::euc_jp), "\xBB\xD2\xB2\xBB \\");
    EXPECT_EQ(recoded("[\\]", Charset::utf8), "[\\]");
}

TEST(Recode, FailsRatherThanWritingPartOfTheText)
{
    Page out;
    EXPECT_FALSE(recode("\xE2\x82", "UTF-8", "CP932", out));   // cut off inside a character
    EXPECT_FALSE(recode("\xF0\x9F\x98\x80", "UTF-8", "CP932", out)); // no such character in CP932
    EXPECT_FALSE(recode("abc", "UTF-8", "NO-SUCH-CHARSET", out));
}

TEST(Usage, IsTheSixLinesInEveryCharset)
{
    Page page;
    compose_usage(page);
    const std::string_view usage = page.text();
    EXPECT_TRUE(usage.starts_with("Vessarin Ver 1.00  By Osrel.Danvik\nFM-TOWNS T-OSv1.1L30 Version By ぱらむ\n"));
    EXPECT_TRUE(usage.ends_with("\n　例）加藤　純平 ⇒ KATOH JUNPEI（長音に注意）\n"));
    EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 6);
    const std::string cp932 = recoded(usage, Charset::cp932);
    EXPECT_TRUE(cp932.starts_with("Vessarin Ver 1.00  By Osrel.Danvik\n"
                                  "FM-TOWNS T-OSv1.1L30 Version By \x82\xCF\x82\xE7\x82\xDE\n"));
    // Eight full-width spaces, then one ASCII space, indent the /t and /s lines.
    EXPECT_NE(cp932.find("\n\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40 /tYYYY,MM,DD ("),
              std::string::npos);
    EXPECT_NE(recoded(usage, Charset::euc_jp), "<failed>");
}

} // namespace
} // namespace vessarin
