// libFuzzer target: arbitrary bytes become argument words (split at NUL bytes) and run
// through the whole program in memory: the help words, scanning, the three readings, the
// JSON document of --json, parsed back by nlohmann's JSON library, and the encoding in
// every output character set, decoded back by the C library's iconv so that the check
// does not trust the encoder.
#include "front/charset.hpp"
#include "front/entry.hpp"

#include "tools/iconv.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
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

// The page must encode without loss and decode back to the same UTF-8 text.
void check_round_trip(std::string_view text, Charset charset, const char* iconv_name)
{
    Page encoded;
    check(vessarin::encode(text, charset, encoded));
    check(vessarin::testing::iconv_convert(encoded.text(), iconv_name, "UTF-8") == std::string(text));
}

std::size_t count_of(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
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
    Page page;
    const auto outcome = vessarin::compose_run(words, page);
    const std::string_view text = page.text();
    check(!page.overflowed);
    check_round_trip(text, Charset::cp932, "CP932");
    check_round_trip(text, Charset::euc_jp, "EUC-JP");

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
    const bool accepted = vessarin::compose_readings(scanned, readings);
    if (asked_for_help) {
        // A help or version word composes the usage text or the version line, never a reading.
        check(outcome.stream == vessarin::Stream::output && outcome.status == vessarin::EXIT_READING);
        check(text == usage.text() || text == "vessarin 1.00\n");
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
        return 0;
    }
    check(text == readings.text());
    // Every block ends with an empty line, and no block has an empty line inside it, so
    // the page holds one "\n\n" per requested reading and ends with one.
    vessarin::RequestSet requests;
    check(vessarin::parse_arguments(scanned, requests));
    const auto count = static_cast<std::size_t>(requests.want_birth + requests.want_name + requests.want_day);
    check(count >= 1);
    check(text.ends_with("\n\n"));
    check(count_of(text, "\n\n") == count);
    return 0;
}
