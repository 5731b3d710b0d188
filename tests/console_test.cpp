// Choosing the terminal's character set from the locale, and taking a failed write back.
#include "platform/posix/console.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>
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

// A failed write of the page, stopped after some of its bytes, with what another writer may
// have done between the write and the take-back: the file must end as it was before, or
// keep what the other writer left after the page, and the offset stand where the page began.
TEST(TakeBack, LeavesTheFileAsItWasUnlessAnotherWriterExtendedIt)
{
    struct WriteCase {
        const char* name;
        int flags;          // how the descriptor is opened, besides O_CREAT
        const char* old;    // the file before the run
        off_t offset;       // where the descriptor stands when the page is written
        const char* went;   // the page's bytes that went out before the write failed
        const char* other;  // what another writer appended after them, before the take-back
        const char* after;  // the file after the take-back
        off_t offset_after; // and where the descriptor then stands
    };
    const WriteCase cases[] = {
        {"extended", O_WRONLY, "old", 3, "PAGE", "", "old", 3},
        {"extended, then another writer", O_WRONLY, "old", 3, "PAGE", "other", "oldPAGEother", 7},
        {"appended", O_WRONLY | O_APPEND, "old", 0, "PAGE", "", "old", 3},
        {"appended, then another writer", O_WRONLY | O_APPEND, "old", 0, "PAGE", "+", "oldPAGE+", 7},
        {"over its start", O_RDWR, "0123456789", 0, "ABCD", "", "0123456789", 0},
        {"over its end", O_RDWR, "0123456789", 8, "ABCD", "", "0123456789", 8},
        {"over the whole of it", O_RDWR, "0123", 0, "ABCDEFG", "", "0123", 0},
        {"over its end, then another writer", O_RDWR, "0123456789", 8, "ABCD", "+", "01234567ABCD+", 12},
        // A descriptor that cannot read the old bytes leaves the file unmarked and uncut.
        {"over its start, written only", O_WRONLY, "0123456789", 0, "ABCD", "", "ABCD456789", 4},
        {"nothing went out", O_RDWR, "0123456789", 2, "", "", "0123456789", 2},
    };
    const std::string path = (std::filesystem::temp_directory_path() / "vessarin-take-back").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        {
            const int setup = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(setup, 0);
            ASSERT_TRUE(write_all(setup, c.old));
            close(setup);
        }
        const int fd = open(path.c_str(), c.flags);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(lseek(fd, c.offset, SEEK_SET), c.offset);
        const std::string_view went = c.went;
        FileMark mark;
        // The page is longer than what went out, as for a write that failed partway.
        const bool marked = mark_file(fd, went.size() + 100, mark);
        ASSERT_TRUE(write_all(fd, went));
        if (*c.other != '\0') {
            const int other = open(path.c_str(), O_WRONLY | O_APPEND);
            ASSERT_GE(other, 0);
            ASSERT_TRUE(write_all(other, c.other));
            close(other);
        }
        errno = EFBIG;
        if (marked) {
            take_back(fd, mark, went.size());
        }
        EXPECT_EQ(errno, EFBIG);
        EXPECT_EQ(lseek(fd, 0, SEEK_CUR), c.offset_after);
        close(fd);
        std::string after(64, '\0');
        const int reader = open(path.c_str(), O_RDONLY);
        ASSERT_GE(reader, 0);
        const ssize_t size = read(reader, after.data(), after.size());
        close(reader);
        ASSERT_GE(size, 0);
        after.resize(static_cast<std::size_t>(size));
        EXPECT_EQ(after, c.after);
    }
    std::filesystem::remove(path);
}

// A file is marked only when it is a regular file, whatever it is written through.
TEST(MarkFile, MarksRegularFilesOnly)
{
    FileMark mark;
    const int null = open("/dev/null", O_WRONLY);
    ASSERT_GE(null, 0);
    EXPECT_FALSE(mark_file(null, 10, mark));
    close(null);
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(pipe(pipe_ends.data()), 0);
    EXPECT_FALSE(mark_file(pipe_ends[1], 10, mark));
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

} // namespace
} // namespace vessarin
