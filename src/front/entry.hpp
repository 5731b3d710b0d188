// What one run of the program comes to, for every platform program: what the words ask
// for, the text to write, the stream it goes to and the status that ends the run. Nothing
// here reads or writes anything.
#pragma once

#include "../readings/page.hpp"
#include "../readings/record.hpp"
#include "requests.hpp"

#include <span>
#include <string_view>

namespace vessarin {

// From project(VERSION) in CMakeLists.txt, which the build defines for every target that
// links the core.
inline constexpr std::string_view VERSION = VESSARIN_VERSION;

// Exit statuses: a reading was written, the usage text was shown, the output failed.
inline constexpr int EXIT_READING = 0;
inline constexpr int EXIT_USAGE = 1;
inline constexpr int EXIT_OUTPUT_FAILED = 2;

enum class Stream { output, error };

struct Outcome {
    Stream stream = Stream::output;
    int status = EXIT_READING;
    // The text is a JSON document, which is UTF-8 whatever the console's character set.
    bool json = false;
};

// What a run shows: the readings, the usage text for a rejected command line, or the help
// (the usage text and the words it does not show) or the version that a help word asked for.
enum class Shows { readings, usage, help, version };

// Everything one run decides before a byte is composed.
struct RunRecord {
    Shows shows = Shows::usage;
    // The word --json asked for the readings as a JSON document instead of the page.
    bool json = false;
    Readings readings;
    // For a rejected command line, the word that was refused.
    Refusal refusal;
};

// Appends the six lines of the usage text, in UTF-8.
void compose_usage(Page& page);

// Appends what a help word asks for, in UTF-8: the usage text, then one line for each word
// that it does not show (--json, --help, -?, /? and --version).
void compose_help(Page& page);

// Appends the requested readings in their fixed order, birth date, name and day, whatever
// the order of the words.
void compose_page(const Readings& readings, Page& page);

// Appends the readings as one JSON document and a newline: every number and text of the
// record, and the page's own text.
void compose_json(const Readings& readings, Page& page);

// Decides what the words ask for. A word that is exactly --help, -? or /? anywhere on the
// command line asks for the help on standard output, and --version for the version
// line; the first such word decides before any word is scanned. A word that is exactly
// --json asks for the readings as JSON and is not scanned. Otherwise the words are scanned
// into the readings, or, for a rejected command line or none at all, refused.
void decide_run(std::span<const char* const> words, RunRecord& run);

// Composes what the record decided and says where it goes: the readings, the help or the
// version on standard output, or the usage text alone on standard error with status 1.
Outcome compose_run(const RunRecord& run, Page& page);
Outcome compose_run(std::span<const char* const> words, Page& page);

} // namespace vessarin
