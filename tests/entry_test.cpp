// The entry: what a run comes to for its words, the terminal's writes, and the largest
// page the program can compose.
#include "platform/terminal/run.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace vessarin {
namespace {

TEST(RunDeathTest, NoWordsAtAllIsTheUsageText)
{
    const char* const no_words[] = {nullptr};
    EXPECT_EXIT(run(0, no_words), ::testing::ExitedWithCode(EXIT_USAGE), "使用法：vessarin");
    const char* const program_only[] = {"vessarin", nullptr};
    EXPECT_EXIT(run(1, program_only), ::testing::ExitedWithCode(EXIT_USAGE), "Vessarin Ver 1.00");
}

std::string usage_text()
{
    Page page;
    compose_usage(page);
    return std::string(page.text());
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
    const std::string version = "vessarin 1.00\n";
    const RunCase cases[] = {
        {{"--help"}, Stream::output, EXIT_READING, usage},
        {{"-?"}, Stream::output, EXIT_READING, usage},
        {{"/?"}, Stream::output, EXIT_READING, usage},
        {{"--version"}, Stream::output, EXIT_READING, version},
        // Anywhere on the command line, even after a word that would be rejected.
        {{"x", "/t1990,5,3", "--help"}, Stream::output, EXIT_READING, usage},
        {{"/d3,20", "--version", "/q"}, Stream::output, EXIT_READING, version},
        // The first of them wins.
        {{"--version", "--help"}, Stream::output, EXIT_READING, version},
        {{"/?", "--version"}, Stream::output, EXIT_READING, usage},
        // Only the exact words: these are malformed option words like any other.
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
    // The longest name the buffer takes, with the longest rows of every table.
    const std::string name = "/s" + std::string(50, 'F') + "," + std::string(49, 'W');
    const std::vector<const char*> words{"/t32767,12,31", name.c_str(), "/d31,32767"};
    RequestSet requests;
    ASSERT_TRUE(parse_arguments(words, requests));
    Page page;
    compose_page(requests, page);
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
