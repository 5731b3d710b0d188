// Decides what a run writes: the readings, the usage text or the version. A page is
// composed whole before any front writes it, so bad input never leaves a partial reading.
#include "entry.hpp"

#include "../readings/readings.hpp"

namespace vessarin {
namespace {

enum class Request { none, help, version };

// Whether the word is exactly the text, compared without measuring the word first: a word
// may be as long as the system allows, and every word of a run is looked at here.
bool is_word(const char* word, std::string_view text)
{
    // A shorter word differs from the text at its NUL, so it is never read past its end.
    std::size_t i = 0;
    while (i < text.size() && word[i] == text[i]) {
        ++i;
    }
    return i == text.size() && word[i] == '\0';
}

Request request_of(const char* word)
{
    if (word == nullptr) {
        return Request::none;
    }
    if (is_word(word, "--help") || is_word(word, "-?") || is_word(word, "/?")) {
        return Request::help;
    }
    if (is_word(word, "--version")) {
        return Request::version;
    }
    return Request::none;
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

Outcome compose_run(std::span<const char* const> words, Page& page)
{
    for (const char* word : words) {
        switch (request_of(word)) {
        case Request::help:
            compose_usage(page);
            return {Stream::output, EXIT_READING};
        case Request::version:
            append(page, "vessarin ");
            append(page, VERSION);
            append(page, "\n");
            return {Stream::output, EXIT_READING};
        case Request::none:
            break;
        }
    }
    if (compose_readings(words, page)) {
        return {Stream::output, EXIT_READING};
    }
    compose_usage(page);
    return {Stream::error, EXIT_USAGE};
}

} // namespace vessarin
