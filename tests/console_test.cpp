// Choosing the terminal's character set from the locale.
#include "platform/posix/console.hpp"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

TEST(KnownCharset, KnowsTheJapaneseSetsAndUtf8Only)
{
    struct NameCase {
        const char* name;
        std::optional<Charset> charset;
    };
    const NameCase cases[] = {
        {"Shift_JIS", Charset::cp932}, {"eucJP", Charset::euc_jp}, {"UTF-8", Charset::utf8},
        {"utf8", Charset::utf8},       {"", std::nullopt},        {"euc", std::nullopt},
        {"ISO-8859-1", std::nullopt},  {"x.SJIS", std::nullopt},  {"UTF-16", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(known_charset(c.name), c.charset);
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

// Sets the locale variables for one case and restores them afterwards. LOCPATH names a
// folder of the suite's own, which glibc searches first and in place of its archive, so
// that a name the test asks of the installed locale finds the locale the suite built,
// whichever locales the machine has. localedef builds ja_JP.eucJP and ja_JP.SJIS there,
// the targets of the aliases "ja_JP", "japanese", "japanese.euc" and "japanese.sjis" in
// glibc's locale.alias.
class LocaleEnvironment : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "vessarin-locales-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) {
            return;
        }
        locales_ = folder;
        const std::string source = "/usr/share/i18n/locales/ja_JP";
        if (!std::filesystem::exists(source)) {
            return;
        }
        const std::string build = "localedef --no-warnings=ascii -i ja_JP -f ";
        built_ = std::system((build + "EUC-JP " + folder + "/ja_JP.eucJP 2>/dev/null").c_str()) == 0 &&
                 std::system((build + "SHIFT_JIS " + folder + "/ja_JP.SJIS 2>/dev/null").c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        if (!locales_.empty()) {
            std::filesystem::remove_all(locales_);
        }
    }
    void SetUp() override
    {
        ASSERT_FALSE(locales_.empty()) << "no folder for the test's locales";
        for (const char* name : NAMES) {
            const char* value = std::getenv(name);
            saved_.emplace_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        set("LOCPATH", locales_.c_str());
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            set(NAMES[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        }
        std::setlocale(LC_CTYPE, "C");
    }
    static void set(const char* name, const char* value)
    {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    struct EnvCase {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        Charset charset;
    };
    static void expect_charsets(std::span<const EnvCase> cases)
    {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_ctype ? c.lc_ctype : "-") + " " +
                         (c.lang ? c.lang : "-"));
            set("LC_ALL", c.lc_all);
            set("LC_CTYPE", c.lc_ctype);
            set("LANG", c.lang);
            EXPECT_EQ(console_charset(), c.charset);
        }
    }

    static constexpr std::array<const char*, 4> NAMES{"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"};
    static inline std::string locales_;
    static inline bool built_ = false;

private:
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, ConsoleCharsetFollowsTheFirstNonEmptyVariable)
{
    // A name that states a codeset the program knows decides without the locale being
    // loaded. The names in xx are of no locale on any machine: asked of the installed
    // locale, they give UTF-8.
    constexpr EnvCase cases[] = {
        {"ja_JP.SJIS", nullptr, nullptr, Charset::cp932},
        {nullptr, "ja_JP.eucJP", "C.UTF-8", Charset::euc_jp},
        {"", "", "ja_JP.Shift_JIS", Charset::cp932},
        {"C.UTF-8", "ja_JP.SJIS", nullptr, Charset::utf8},
        {"C", nullptr, "ja_JP.SJIS", Charset::utf8},
        {"POSIX", nullptr, nullptr, Charset::utf8},
        {nullptr, nullptr, nullptr, Charset::utf8},
        {"ja_JP.ujis@variant", nullptr, nullptr, Charset::euc_jp},
        {"ja_JP.SJIS@a@b", nullptr, nullptr, Charset::cp932},
        {nullptr, "ja_JP.UTF-8", "ja_JP.eucJP", Charset::utf8},
        {"xx_XX", nullptr, "ja_JP.SJIS", Charset::utf8},
        {"xx_XX.x.SJIS", nullptr, nullptr, Charset::utf8},
        {nullptr, "xx_XX.euc", "ja_JP.eucJP", Charset::utf8},
    };
    expect_charsets(cases);
}

TEST_F(LocaleEnvironment, ConsoleCharsetAsksTheInstalledLocaleWhatTheNameDoesNotState)
{
    if (!built_) {
        GTEST_SKIP() << "localedef could not build ja_JP.eucJP and ja_JP.SJIS from /usr/share/i18n/locales/ja_JP";
    }
    // No codeset, or one the program does not know ("euc"): the installed locale that
    // glibc finds for the name decides.
    constexpr EnvCase cases[] = {
        {"ja_JP", nullptr, nullptr, Charset::euc_jp},
        {nullptr, "japanese", "ja_JP.SJIS", Charset::euc_jp},
        {nullptr, nullptr, "japanese.euc", Charset::euc_jp},
        {"japanese.sjis", nullptr, nullptr, Charset::cp932},
    };
    expect_charsets(cases);
}

} // namespace
} // namespace vessarin
