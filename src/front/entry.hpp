// The program's entry: scan the words, compose the requested readings, write them once.
#pragma once

#include "../readings/page.hpp"
#include "requests.hpp"

namespace vessarin {

inline constexpr std::string_view VERSION = "1.00";

// Exit statuses: a reading was written, the usage text was shown, the output failed.
inline constexpr int EXIT_READING = 0;
inline constexpr int EXIT_USAGE = 1;
inline constexpr int EXIT_OUTPUT_FAILED = 2;

// Appends the six lines of the usage text, in UTF-8.
void compose_usage(Page& page);

// Writes the usage text to standard error in the console's character set and ends the
// process with status 1.
[[noreturn]] void print_usage();

// Appends the requested readings in their fixed order, birth date, name and day, whatever
// the order of the words.
void compose_page(const RequestSet& requests, Page& page);

// Scans the words and, when every one is accepted, composes their readings. Returns false
// for a rejected command line, and then the page is left as it was: nothing is composed.
bool compose_readings(std::span<const char* const> words, Page& page);

// Runs the whole program on main's arguments and returns the exit status, unless the
// usage text ends the process first.
int run(int argc, const char* const* argv);

} // namespace vessarin
