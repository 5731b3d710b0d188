// libFuzzer target: arbitrary bytes become argument words (split at NUL bytes) and run
// through the whole program in memory: scanning, the three readings, and the conversion
// to every output character set.
#include "front/console.hpp"
#include "front/entry.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// The page must convert without loss and decode back to the same UTF-8 text.
void check_round_trip(std::string_view text, Charset charset)
{
    Page encoded;
    check(vessarin::recode(text, "UTF-8", vessarin::iconv_name(charset), encoded));
    Page decoded;
    check(vessarin::recode(encoded.text(), vessarin::iconv_name(charset), "UTF-8", decoded));
    check(decoded.text() == text);
}

std::size_t count_of(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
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

    Page page;
    if (!vessarin::compose_readings(words, page)) {
        check(page.size == 0 && !page.overflowed);
        return 0;
    }
    const std::string_view text = page.text();
    check(!page.overflowed);
    // Every block ends with an empty line, and no block has an empty line inside it, so
    // the page holds one "\n\n" per requested reading and ends with one.
    vessarin::RequestSet requests;
    check(vessarin::parse_arguments(words, requests));
    const auto readings = static_cast<std::size_t>(requests.want_birth + requests.want_name + requests.want_day);
    check(readings >= 1);
    check(text.ends_with("\n\n"));
    check(count_of(text, "\n\n") == readings);
    check_round_trip(text, Charset::cp932);
    check_round_trip(text, Charset::euc_jp);
    return 0;
}
