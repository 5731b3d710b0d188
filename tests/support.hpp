// Helpers shared by the test files: run the scanner and the readings in-process.
#pragma once

#include "front/entry.hpp"
#include "front/requests.hpp"

#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vessarin::testing {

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
