// The web page's way into the core: JavaScript writes the argument words, each ending in a
// NUL byte, into the input buffer, calls vessarin_compose, and reads the page it left behind.
// The module needs nothing from its host, so the page instantiates it with no imports.
#include "front/entry.hpp"

#include <array>
#include <cstddef>

namespace {

// A quarter of Linux's 1 MiB of argument space, and as many words as fit in it at eight
// bytes a word: far beyond what three form fields or a shared link can send.
constexpr std::size_t INPUT_CAPACITY = 256 * 1024;
constexpr std::size_t WORD_CAPACITY = INPUT_CAPACITY / 8;

std::array<char, INPUT_CAPACITY> input;
std::array<const char*, WORD_CAPACITY> words;
vessarin::Page page;
vessarin::Stream stream = vessarin::Stream::output;
vessarin::Refusal refusal;

// Splits the first length bytes of the input at its NUL bytes into words; the last word
// must end in one. Returns the number of words, or -1 when they do not fit.
int split_words(std::size_t length)
{
    if (length > INPUT_CAPACITY || (length > 0 && input[length - 1] != '\0')) {
        return -1;
    }
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (input[i] != '\0') {
            continue;
        }
        if (count == WORD_CAPACITY) {
            return -1;
        }
        words[count++] = input.data() + start;
        start = i + 1;
    }
    return static_cast<int>(count);
}

void clear_page()
{
    page.clear();
    stream = vessarin::Stream::output;
    refusal = {};
}

} // namespace

extern "C" {

__attribute__((export_name("vessarin_input"))) char* vessarin_input()
{
    return input.data();
}

__attribute__((export_name("vessarin_input_capacity"))) std::size_t vessarin_input_capacity()
{
    return INPUT_CAPACITY;
}

// Composes what the words ask for, as the terminal program does, and returns its exit
// status: 0 with the readings, or the usage text, on standard output; 1 with the usage
// text on standard error; 2 when the page did not fit; -1 when the words did not.
__attribute__((export_name("vessarin_compose"))) int vessarin_compose(std::size_t length)
{
    clear_page();
    const int count = split_words(length);
    if (count < 0) {
        return -1;
    }
    vessarin::RunRecord run;
    vessarin::decide_run({words.data(), static_cast<std::size_t>(count)}, run);
    refusal = run.refusal;
    const auto outcome = vessarin::compose_run(run, page);
    stream = outcome.stream;
    return page.overflowed ? vessarin::EXIT_OUTPUT_FAILED : outcome.status;
}

__attribute__((export_name("vessarin_page"))) const char* vessarin_page()
{
    return page.bytes.data();
}

__attribute__((export_name("vessarin_page_size"))) std::size_t vessarin_page_size()
{
    return page.size;
}

// 0 for standard output and 1 for standard error: where the terminal program would have
// written the page.
__attribute__((export_name("vessarin_page_stream"))) int vessarin_page_stream()
{
    return stream == vessarin::Stream::error ? 1 : 0;
}

// After vessarin_compose refused the words: the index of the refused
// word, or -1 when no word is to blame (none at all, or --json alone).
__attribute__((export_name("vessarin_refused_word"))) int vessarin_refused_word()
{
    return refusal.word;
}

// The field of the refused word that was wrong: 0 for the word as a whole, then 1 year,
// 2 month, 3 day, 4 birth day, 5 target day, 6 surname and 7 given name, as the scanner's
// Field counts them.
static_assert(static_cast<int>(vessarin::Field::given_name) == 7, "the page counts the fields as the scanner does");
__attribute__((export_name("vessarin_refused_field"))) int vessarin_refused_field()
{
    return static_cast<int>(refusal.field);
}

} // extern "C"
