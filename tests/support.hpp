// Helpers shared by the test files: run the scanner and the readings in-process.
#pragma once

#include "front/entry.hpp"
#include "front/requests.hpp"
#include "readings/readings.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vessarin::testing {

// The scanner's loop as the tests use it: the words taken left to right by parse_word into
// one RequestSet, up to the first refused word, which ends the scan. The program's own loop
// is decide_run's, which also looks for the help words; these leave those out, so that the
// scanner's rules are checked one word at a time.
inline bool parse_arguments(std::span<const char* const> words, RequestSet& requests, Refusal& refusal)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        Field refused = Field::none;
        if (words[i] == nullptr || !parse_word(words[i], requests, refused)) {
            refusal = {static_cast<std::int32_t>(i), refused};
            return false;
        }
    }
    return true;
}

inline bool parse_arguments(std::span<const char* const> words, RequestSet& requests)
{
    Refusal refusal;
    return parse_arguments(words, requests, refusal);
}

// Appends the readings of the requests, as compose_run does for the record it read.
inline void compose_page(const RequestSet& requests, Page& page)
{
    Readings readings;
    read_all(requests, readings);
    vessarin::compose_page(readings, page);
}

// Scans the words and, when every one is accepted, composes their readings. Returns false
// for a rejected command line, and then the page is left as it was.
inline bool compose_readings(std::span<const char* const> words, Page& page)
{
    RequestSet requests;
    if (words.empty() || !parse_arguments(words, requests)) {
        return false;
    }
    compose_page(requests, page);
    return true;
}

// Item i of a list, as a document's items give it.
inline std::string_view item(const ListText& list, std::size_t i)
{
    return {list.text.data() + list.row->start[i], list.row->size[i]};
}

// The RequestSet for the words, or nothing when the scanner rejects them.
inline std::optional<RequestSet> parse(std::initializer_list<const char*> words)
{
    const std::vector<const char*> list(words);
    RequestSet requests;
    if (!parse_arguments(list, requests)) {
        return std::nullopt;
    }
    return requests;
}

// The UTF-8 page that the program composes for accepted words.
inline std::string page_for(std::initializer_list<const char*> words)
{
    const auto requests = parse(words);
    if (!requests) {
        return "<rejected>";
    }
    Page page;
    compose_page(*requests, page);
    return std::string(page.text());
}

// Words written as one line, split at its spaces, and pointers to them as main receives its
// arguments; the pointers live as long as the Words.
struct Words {
    std::vector<std::string> words;
    std::vector<const char*> pointers;

    explicit Words(const char* line)
    {
        std::istringstream split(line);
        words.assign(std::istream_iterator<std::string>(split), {});
        for (const auto& word : words) {
            pointers.push_back(word.c_str());
        }
    }
};

} // namespace vessarin::testing
