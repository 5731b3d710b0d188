// What one run of the program comes to, for every front: the page to write, the stream it
// goes to and the status that ends the run. Nothing here reads or writes anything.
#pragma once

#include "../readings/page.hpp"
#include "requests.hpp"

#include <span>
#include <string_view>

namespace vessarin {

inline constexpr std::string_view VERSION = "1.00";

// Exit statuses: a reading was written, the usage text was shown, the output failed.
inline constexpr int EXIT_READING = 0;
inline constexpr int EXIT_USAGE = 1;
inline constexpr int EXIT_OUTPUT_FAILED = 2;

enum class Stream { output, error };

struct Outcome {
    Stream stream = Stream::output;
    int status = EXIT_READING;
};

// Appends the six lines of the usage text, in UTF-8.
void compose_usage(Page& page);

// Appends the requested readings in their fixed order, birth date, name and day, whatever
// the order of the words.
void compose_page(const RequestSet& requests, Page& page);

// Scans the words and, when every one is accepted, composes their readings. Returns false
// for a rejected command line, and then the page is left as it was: nothing is composed.
bool compose_readings(std::span<const char* const> words, Page& page);

// Composes what the words ask for and says where it goes. A word that is exactly --help,
// -? or /? anywhere on the command line asks for the usage text on standard output, and
// --version for the version line; the first such word decides before any word is scanned.
// Otherwise the readings go to standard output, or, for a rejected command line or none
// at all, the usage text to standard error with status 1.
Outcome compose_run(std::span<const char* const> words, Page& page);

} // namespace vessarin
