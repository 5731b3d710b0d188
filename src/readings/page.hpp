// The page that the readings compose: a fixed buffer, since a page is bounded by the name
// buffer's 100 slots and the longest table rows, and a run needs no allocation at all.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace vessarin {

struct Page {
    static constexpr std::size_t CAPACITY = 8192;

    // Left uninitialised: only the first size bytes are ever read, and clearing 8 KiB would
    // be a measurable share of a run.
    std::array<char, CAPACITY> bytes;
    std::size_t size = 0;
    // Set when an append did not fit; the entry then refuses to write a cut-off page.
    bool overflowed = false;

    std::string_view text() const { return {bytes.data(), size}; }
};

inline void append(Page& page, std::string_view text)
{
    // An empty view may have no data at all, which memcpy must not be given.
    if (text.empty()) {
        return;
    }
    if (text.size() > Page::CAPACITY - page.size) {
        page.overflowed = true;
        return;
    }
    std::memcpy(page.bytes.data() + page.size, text.data(), text.size());
    page.size += text.size();
}

// One byte is stored directly: a call of memcpy for it would cost more than the store.
inline void append_char(Page& page, char c)
{
    if (page.size == Page::CAPACITY) {
        page.overflowed = true;
        return;
    }
    page.bytes[page.size++] = c;
}

// Writes n in decimal, right-aligned in a field of width bytes padded with ASCII spaces on
// the left, like printf's "%*d".
inline void append_number(Page& page, int n, int width)
{
    std::array<char, 12> digits{};
    std::size_t used = 0;
    const bool negative = n < 0;
    // Work on the negative value so that the smallest int needs no special case.
    int rest = negative ? n : -n;
    do {
        digits[used++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative) {
        digits[used++] = '-';
    }
    for (int pad = width - static_cast<int>(used); pad > 0; --pad) {
        append_char(page, ' ');
    }
    while (used > 0) {
        append_char(page, digits[--used]);
    }
}

} // namespace vessarin
