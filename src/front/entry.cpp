// Scans the command line, composes the page of readings and writes it in one piece, so
// that bad input can never leave a partial reading behind.
#include "entry.hpp"

#include "../readings/readings.hpp"
#include "console.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vessarin {
namespace {

// Converts a UTF-8 page for the console; UTF-8 consoles take it as it stands.
bool write_converted(int fd, const Page& page, Charset charset)
{
    if (page.overflowed) {
        errno = ENOBUFS;
        return false;
    }
    if (charset == Charset::utf8) {
        return write_all(fd, page.text());
    }
    Page converted;
    return recode(page.text(), "UTF-8", iconv_name(charset), converted) && write_all(fd, converted.text());
}

} // namespace

void compose_usage(Page& page)
{
    append(page, "Vessarin Ver ");
    append(page, VERSION);
    append(page, "  By Osrel.Danvik\n"
                 "FM-TOWNS T-OSv1.1L30 Version By ぱらむ\n"
                 "使用法：vessarin /d誕生日,占う日 …… 日霊数\n"
                 "　　　　　　　　 /tYYYY,MM,DD (生年月日)…… 誕生数\n"
                 "　　　　　　　　 /sSEI,MEI (姓名) …… 姓名数\n"
                 "　例）加藤　純平 ⇒ KATOH JUNPEI（長音に注意）\n");
}

void print_usage()
{
    Page page;
    compose_usage(page);
    // With standard error closed there is nobody to tell; the status still says it.
    write_converted(STDERR_FILENO, page, console_charset());
    std::exit(EXIT_USAGE);
}

void compose_page(const RequestSet& requests, Page& page)
{
    if (requests.want_birth != 0) {
        report_birth(requests, page);
    }
    if (requests.want_name != 0) {
        report_name(requests, page);
    }
    if (requests.want_day != 0) {
        report_day(requests, page);
    }
}

bool compose_readings(std::span<const char* const> words, Page& page)
{
    RequestSet requests;
    if (words.empty() || !parse_arguments(words, requests)) {
        return false;
    }
    compose_page(requests, page);
    return true;
}

int run(int argc, const char* const* argv)
{
    Page page;
    if (argc < 2 || !compose_readings({argv + 1, static_cast<std::size_t>(argc - 1)}, page)) {
        print_usage();
    }
    if (!write_converted(STDOUT_FILENO, page, console_charset())) {
        Page message;
        append(message, "vessarin: ");
        append(message, std::strerror(errno));
        append(message, "\n");
        write_all(STDERR_FILENO, message.text());
        return EXIT_OUTPUT_FAILED;
    }
    return EXIT_READING;
}

} // namespace vessarin
