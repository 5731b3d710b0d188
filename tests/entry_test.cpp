// The entry: what a run comes to for its words, the terminal's writes, and the largest
// page the program can compose.
#include "front/charset.hpp"
#include "platform/posix/console.hpp"
#include "platform/terminal/run.hpp"
#include "support.hpp"
#include "tools/iconv.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace vessarin {
namespace {

std::string usage_text()
{
    Page page;
    compose_usage(page);
    return std::string(page.text());
}

TEST(RunDeathTest, NoWordsAtAllIsTheUsageText)
{
    // run returns the status and main ends the process with it, as here; the usage text on
    // standard error is the one the core composed, whole.
    const char* const no_words[] = {nullptr};
    EXPECT_EXIT(_exit(run(0, no_words)), ::testing::ExitedWithCode(EXIT_USAGE), ::testing::Eq(usage_text()));
    const char* const program_only[] = {"vessarin", nullptr};
    EXPECT_EXIT(_exit(run(1, program_only)), ::testing::ExitedWithCode(EXIT_USAGE), ::testing::Eq(usage_text()));
}

std::string help_text()
{
    Page page;
    compose_help(page);
    return std::string(page.text());
}

// The help is the usage text and then, in its layout, one line for each word that the usage
// text does not show, and every character of it can be written in each console's set.
TEST(ComposeHelp, IsTheUsageTextThenALineForEachWordItDoesNotShow)
{
    const std::string usage = usage_text();
    const std::string help = help_text();
    ASSERT_TRUE(help.starts_with(usage));
    std::istringstream rest(help.substr(usage.size()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(rest, line);) {
        lines.push_back(line);
    }
    const std::vector<std::string> words{"--json", "--help", "-?", "/?", "--version"};
    ASSERT_EQ(lines.size(), words.size());
    EXPECT_TRUE(help.ends_with("\n"));
    for (std::size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i]);
        EXPECT_EQ(usage.find(words[i]), std::string::npos);
        // Under the options of the usage text, then …… and what the word gives.
        std::string lead = "　　　　　　　　 ";
        lead.append(words[i]).append(" …… ");
        EXPECT_TRUE(lines[i].starts_with(lead)) << lines[i];
        EXPECT_GT(lines[i].size(), lead.size());
    }
    for (const auto& [charset, name] : {std::pair{Charset::cp932, "CP932"}, std::pair{Charset::euc_jp, "EUC-JP"}}) {
        SCOPED_TRACE(name);
        Page encoded;
        ASSERT_TRUE(encode(help, charset, encoded));
        EXPECT_EQ(testing::iconv_convert(help, "UTF-8", name), std::string(encoded.text()));
    }
}

TEST(ComposeRun, HelpAndVersionWordsDecideBeforeAnyWordIsScanned)
{
    struct RunCase {
        std::vector<const char*> words;
        Stream stream;
        int status;
        std::string page;
    };
    const std::string usage = usage_text();
    const std::string help = help_text();
    const std::string version = "vessarin 1.00\n";
    const RunCase cases[] = {
        {{"--help"}, Stream::output, EXIT_READING, help},
        {{"-?"}, Stream::output, EXIT_READING, help},
        {{"/?"}, Stream::output, EXIT_READING, help},
        {{"--version"}, Stream::output, EXIT_READING, version},
        // Anywhere on the command line, even after a word that would be rejected.
        {{"x", "/t1990,5,3", "--help"}, Stream::output, EXIT_READING, help},
        {{"--json", "-?"}, Stream::output, EXIT_READING, help},
        {{"/d3,20", "--version", "/q"}, Stream::output, EXIT_READING, version},
        // The first of them wins.
        {{"--version", "--help"}, Stream::output, EXIT_READING, version},
        {{"/?", "--version"}, Stream::output, EXIT_READING, help},
        // Only the exact words: these are malformed option words like any other, and a
        // rejected command line gives the usage text alone.
        {{"-h"}, Stream::error, EXIT_USAGE, usage},
        {{"/h"}, Stream::error, EXIT_USAGE, usage},
        {{"--HELP"}, Stream::error, EXIT_USAGE, usage},
        {{"-?x"}, Stream::error, EXIT_USAGE, usage},
        {{"--version=1"}, Stream::error, EXIT_USAGE, usage},
        {{"--"}, Stream::error, EXIT_USAGE, usage},
        {{}, Stream::error, EXIT_USAGE, usage},
        {{"/d3,20"}, Stream::output, EXIT_READING, testing::page_for({"/d3,20"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        Page page;
        const Outcome outcome = compose_run(c.words, page);
        EXPECT_EQ(outcome.stream, c.stream);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(page.text(), c.page);
    }
}

TEST(WritePage, RefusesACharacterOutsideTheTexts)
{
    Page page;
    append(page, "《\xF0\x9F\x98\x80》\n");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    for (const Charset charset : {Charset::cp932, Charset::euc_jp}) {
        errno = 0;
        EXPECT_FALSE(write_page(fds[1], page, charset));
        EXPECT_EQ(errno, EILSEQ);
    }
    close(fds[1]);
    char byte = 0;
    EXPECT_EQ(read(fds[0], &byte, 1), 0) << "nothing was written";
    close(fds[0]);
}

// A full pipe that does not block would make a loop that retries spin for ever; the run
// ends with status 2 at once instead. The alarm turns a spin into a failed test.
TEST(RunDeathTest, AFullNonBlockingPipeIsAFailedWrite)
{
    const char* const words[] = {"vessarin", "/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20", nullptr};
    EXPECT_EXIT(
        {
            int fds[2];
            if (pipe(fds) != 0 || fcntl(fds[1], F_SETFL, O_NONBLOCK) != 0) {
                std::_Exit(100);
            }
            const std::string block(4096, 'x');
            while (write(fds[1], block.data(), block.size()) > 0) {
            }
            while (write(fds[1], block.data(), 1) > 0) {
            }
            dup2(fds[1], STDOUT_FILENO);
            alarm(10);
            std::_Exit(run(4, words));
        },
        ::testing::ExitedWithCode(EXIT_OUTPUT_FAILED), "^vessarin: Resource temporarily unavailable\n$");
}

TEST(ComposePage, TheLargestPageFits)
{
    // The longest name the buffer takes, with the longest rows of every table. Built in
    // steps: GCC 12 warns wrongly about a chain of + on short literals here.
    std::string name = "/s";
    name.append(50, 'F').append(",").append(49, 'W');
    const std::vector<const char*> words{"/t32767,12,31", name.c_str(), "/d31,32767"};
    RequestSet requests;
    ASSERT_TRUE(testing::parse_arguments(words, requests));
    Page page;
    testing::compose_page(requests, page);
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
