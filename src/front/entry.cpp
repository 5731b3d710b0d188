// Decides what a run writes: the readings, the usage text or the version. A page is
// composed whole before any front writes it, so bad input never leaves a partial reading.
#include "entry.hpp"

#include "../readings/readings.hpp"

namespace vessarin {
namespace {

enum class Request { none, help, version, json };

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

// Whether the word starts as --help, -?, /?, --version and --json do: the one test that
// most words of a run fail, before any of them is compared whole.
bool may_be_request(const char* word)
{
    // The second byte is read only after a first that is not the NUL, so never past the end.
    return (word[0] == '-' && (word[1] == '-' || word[1] == '?')) || (word[0] == '/' && word[1] == '?');
}

Request request_of(const char* word)
{
    if (is_word(word, "--help") || is_word(word, "-?") || is_word(word, "/?")) {
        return Request::help;
    }
    if (is_word(word, "--version")) {
        return Request::version;
    }
    if (is_word(word, "--json")) {
        return Request::json;
    }
    return Request::none;
}

} // namespace

void compose_usage(Page& page)
{
    append(page, FIXED<"Vessarin Ver ">);
    append(page, VERSION);
    append(page, FIXED<"  By Osrel.Danvik\n"
                       "FM-TOWNS T-OSv1.1L30 Version By ぱらむ\n"
                       "使用法：vessarin /d誕生日,占う日 …… 日霊数\n"
                       "　　　　　　　　 /tYYYY,MM,DD (生年月日)…… 誕生数\n"
                       "　　　　　　　　 /sSEI,MEI (姓名) …… 姓名数\n"
                       "　例）加藤　純平 ⇒ KATOH JUNPEI（長音に注意）\n">);
}

// The words that the usage text does not show, one line each in its layout: the word
// under the options, then …… and what it gives.
void compose_help(Page& page)
{
    compose_usage(page);
    append(page, FIXED<"　　　　　　　　 --json …… 占いを JSON で出力 (UTF-8)\n"
                       "　　　　　　　　 --help …… この使用法を表示\n"
                       "　　　　　　　　 -? …… この使用法を表示\n"
                       "　　　　　　　　 /? …… この使用法を表示\n"
                       "　　　　　　　　 --version …… バージョンを表示\n">);
}

void compose_page(const Readings& readings, Page& page)
{
    if (readings.want_birth) {
        report_birth(readings.birth, page);
    }
    if (readings.want_name) {
        report_name(readings.name, page);
    }
    if (readings.want_day) {
        report_day(readings.day, page);
    }
}

// One pass over the words: a help word or --version ends it at once, --json is noted and
// passed over, and every other word is scanned until one is refused. After a refusal the
// words are still looked at, since a help word further on decides instead.
void decide_run(std::span<const char* const> words, RunRecord& run)
{
    run.json = false;
    RequestSet requests;
    Refusal refusal;
    bool refused = false;
    bool scanned = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const char* const word = words[i];
        if (word != nullptr && may_be_request(word)) {
            switch (request_of(word)) {
            case Request::help:
                run.shows = Shows::help;
                return;
            case Request::version:
                run.shows = Shows::version;
                return;
            case Request::json:
                run.json = true;
                continue;
            case Request::none:
                break;
            }
        }
        if (refused) {
            continue;
        }
        Field field = Field::none;
        if (word == nullptr || !parse_word(word, requests, field)) {
            refused = true;
            refusal = {static_cast<std::int32_t>(i), field};
            continue;
        }
        scanned = true;
    }
    if (refused || !scanned) {
        run.shows = Shows::usage;
        run.refusal = refusal;
        return;
    }
    run.shows = Shows::readings;
    read_all(requests, run.readings);
}

Outcome compose_run(const RunRecord& run, Page& page)
{
    switch (run.shows) {
    case Shows::help:
        compose_help(page);
        return {Stream::output, EXIT_READING};
    case Shows::version:
        append(page, FIXED<"vessarin ">);
        append(page, VERSION);
        append(page, FIXED<"\n">);
        return {Stream::output, EXIT_READING};
    case Shows::readings:
        if (run.json) {
            compose_json(run.readings, page);
            return {Stream::output, EXIT_READING, true};
        }
        compose_page(run.readings, page);
        return {Stream::output, EXIT_READING};
    case Shows::usage:
        break;
    }
    compose_usage(page);
    return {Stream::error, EXIT_USAGE};
}

Outcome compose_run(std::span<const char* const> words, Page& page)
{
    RunRecord run;
    decide_run(words, run);
    return compose_run(run, page);
}

} // namespace vessarin
