// libFuzzer target: arbitrary bytes become argument words (split at NUL bytes) and run
// through the whole program in memory: the help words, scanning, the three readings, the
// JSON document of --json, parsed back by nlohmann's JSON library, and the encoding in
// every output character set as the programs encode a page (from its fixed texts' bytes
// made while compiling, encode_pieces), which must give the very bytes of the encoder of
// any text, decoded back by the C library's iconv so that the check does not trust either.
#include "front/charset.hpp"
#include "front/entry.hpp"

#include "tests/support.hpp"
#include "tools/iconv.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using vessarin::Charset;
using vessarin::Page;

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The page must encode without loss and decode back to the same UTF-8 text, and the
// encoder of a page, which the terminal program and the library run, must give the same
// bytes as the encoder of any text.
void check_round_trip(const Page& page, Charset charset, const char* iconv_name)
{
    const std::string_view text(page.bytes.data(), page.size);
    Page as_text;
    check(vessarin::encode(text, charset, as_text));
    check(vessarin::testing::iconv_convert(as_text.text(), iconv_name, "UTF-8") == std::string(text));
    Page as_page;
    check(vessarin::encode(page, charset, as_page));
    check(!as_page.overflowed);
    check(std::string_view(as_page.bytes.data(), as_page.size) == std::string_view(as_text.bytes.data(), as_text.size));
}

std::size_t count_of(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Every fold of a reading's steps starts from the sum of its terms, passes from each value
// to the next by one step of folding, and ends where folding ends; the folds that give a
// number of the reading end at that number.
void check_fold(const nlohmann::json& fold)
{
    const auto& values = fold.at("values");
    const bool keep_master = fold.at("keep_master").get<bool>();
    check(!values.empty());
    int sum = 0;
    for (const auto& term : fold.at("terms")) {
        sum += term.get<int>();
    }
    check(values.front().get<int>() == sum);
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const int n = values[i].get<int>();
        check(n > 9 && !(keep_master && (n == 11 || n == 22)) && values[i + 1].get<int>() == n / 10 + n % 10);
    }
    const int last = values.back().get<int>();
    check(last <= 9 || (keep_master && (last == 11 || last == 22)));
}

void check_steps(const nlohmann::json& document)
{
    struct Explained {
        const char* reading;
        const char* fold;
        const char* number;
    };
    constexpr Explained explained[] = {
        {"birth", "number", "number"},
        {"name", "surname", "surname_number"},
        {"name", "given_name", "given_name_number"},
        {"name", "number", "number"},
        {"name", "consonant", "consonant_number"},
        {"name", "vowel", "vowel_number"},
        {"day", "number", "number"},
    };
    for (const char* reading : {"birth", "name", "day"}) {
        if (document.contains(reading)) {
            for (const auto& fold : document.at(reading).at("steps")) {
                check_fold(fold);
            }
        }
    }
    for (const auto& e : explained) {
        if (document.contains(e.reading)) {
            const auto& reading = document.at(e.reading);
            check(reading.at("steps").at(e.fold).at("values").back() == reading.at(e.number));
        }
    }
}

bool is_help_word(std::string_view word)
{
    return word == "--help" || word == "-?" || word == "/?" || word == "--version";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The words must be NUL-terminated, as the program's own arguments are.
    std::vector<char> bytes(data, data + size);
    bytes.push_back('\0');
    std::vector<const char*> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') {
            words.push_back(bytes.data() + start);
            start = i + 1;
        }
    }

    Page usage;
    vessarin::compose_usage(usage);
    Page help;
    vessarin::compose_help(help);
    Page page;
    const auto outcome = vessarin::compose_run(words, page);
    const std::string_view text = page.text();
    check(!page.overflowed);
    check_round_trip(page, Charset::cp932, "CP932");
    check_round_trip(page, Charset::euc_jp, "EUC-JP");
    // The input itself as a text: the encoder refuses it, or it decodes back to itself.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const auto& [charset, iconv_name] : {std::pair{Charset::cp932, "CP932"}, std::pair{Charset::euc_jp, "EUC-JP"}}) {
        Page encoded;
        if (vessarin::encode(input, charset, encoded)) {
            check(vessarin::testing::iconv_convert(encoded.text(), iconv_name, "UTF-8") == std::string(input));
        } else {
            check(encoded.size == 0);
        }
    }

    bool asked_for_help = false;
    for (const char* word : words) {
        asked_for_help = asked_for_help || is_help_word(word);
    }
    // --json is not scanned: the other words are, and decide alone whether the run is
    // accepted.
    std::vector<const char*> scanned;
    std::copy_if(words.begin(), words.end(), std::back_inserter(scanned),
                 [](const char* word) { return std::string_view(word) != "--json"; });
    const bool json = scanned.size() < words.size();
    Page readings;
    const bool accepted = vessarin::testing::compose_readings(scanned, readings);
    if (asked_for_help) {
        // A help or version word composes the help (the usage text and the words it does
        // not show) or the version line, never a reading.
        check(outcome.stream == vessarin::Stream::output && outcome.status == vessarin::EXIT_READING);
        check(text == help.text() || text == "vessarin 1.00\n");
        check(help.text().starts_with(usage.text()));
        return 0;
    }
    if (!accepted) {
        // A rejected command line composes no reading at all: the usage text alone.
        check(readings.size == 0 && !readings.overflowed);
        check(outcome.stream == vessarin::Stream::error && outcome.status == vessarin::EXIT_USAGE);
        check(text == usage.text());
        return 0;
    }
    check(outcome.stream == vessarin::Stream::output && outcome.status == vessarin::EXIT_READING);
    check(outcome.json == json);
    if (json) {
        // One document and a newline, which parses, and whose page is the page.
        check(text.ends_with("}\n") && text.find('\n') == text.size() - 1);
        const auto document = nlohmann::json::parse(text, nullptr, false);
        check(!document.is_discarded() && document.is_object());
        check(document.contains("page") && document["page"].get<std::string>() == readings.text());
        check(document.value("schema", "") == "urn:vessarin:readings:1.00");
        check_steps(document);
        return 0;
    }
    check(text == readings.text());
    // Every block ends with an empty line, and no block has an empty line inside it, so
    // the page holds one "\n\n" per requested reading and ends with one.
    vessarin::RequestSet requests;
    check(vessarin::testing::parse_arguments(scanned, requests));
    const auto count = static_cast<std::size_t>(requests.want_birth + requests.want_name + requests.want_day);
    check(count >= 1);
    check(text.ends_with("\n\n"));
    check(count_of(text, "\n\n") == count);
    return 0;
}
