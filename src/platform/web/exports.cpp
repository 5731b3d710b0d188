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
    page.size = 0;
    page.overflowed = false;
    stream = vessarin::Stream::output;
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
    const auto outcome = vessarin::compose_run({words.data(), static_cast<std::size_t>(count)}, page);
    stream = outcome.stream;
    return page.overflowed ? vessarin::EXIT_OUTPUT_FAILED : outcome.status;
}

// Returns 1 when the scanner accepts the words and 0 when it rejects them, so that the page
// can ask about one form group at a time; the readings it composes are not used.
__attribute__((export_name("vessarin_accepts"))) int vessarin_accepts(std::size_t length)
{
    clear_page();
    const int count = split_words(length);
    if (count < 0) {
        return 0;
    }
    return vessarin::compose_readings({words.data(), static_cast<std::size_t>(count)}, page) ? 1 : 0;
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

} // extern "C"
