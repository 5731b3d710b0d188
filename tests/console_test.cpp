// Choosing the terminal's character set from the locale.
#include "platform/terminal/console.hpp"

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
    // The codeset runs from the first dot to the first at sign.
    EXPECT_EQ(codeset_of_locale_name("ja_JP.SJIS@a@b"), "SJIS");
    EXPECT_EQ(codeset_of_locale_name("ja_JP.x.SJIS"), "x.SJIS");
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
        {"ja_JP.SJIS@a@b", nullptr, nullptr, Charset::cp932},
        {"ja_JP.x.SJIS", nullptr, nullptr, Charset::utf8},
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

} // namespace
} // namespace vessarin
