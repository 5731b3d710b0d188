// The page that the readings compose: a fixed buffer, since a page is bounded by the name
// buffer's 100 slots and the longest table rows, and a run needs no allocation at all.
//
// The page is composed in UTF-8. Every fixed text on it, a table's sentence or a piece of
// the page's frame, also carries its code page 932 and EUC-JP bytes, encoded while the
// program is compiled, and its text as a JSON string escapes it. The page notes where each
// such text stands, and encoding it for a Japanese console then copies those bytes and
// encodes at run time only what came from the words: the name's letters and the numbers,
// which are ASCII. A JSON document has the page written into it as a string at once, each
// fixed text escaped while compiling.
#pragma once

#include "jis.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>

namespace vessarin {

// The WebAssembly module writes UTF-8 alone, so it holds no text in the Japanese sets.
#if defined(__wasm__)
inline constexpr bool JAPANESE_SETS = false;
#else
inline constexpr bool JAPANESE_SETS = true;
#endif

// What a JSON string writes for a byte of UTF-8: itself, or for a control character, a
// quote or a backslash its escape. escaped_size is the escape's length.
constexpr std::size_t escaped_size(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n' || byte == '"' || byte == '\\') {
        return 2;
    }
    return byte < 0x20U ? 6 : 1;
}

// Writes c as a JSON string writes it and returns the byte after it.
constexpr char* escape(char c, char* to)
{
    constexpr std::string_view hex = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    switch (escaped_size(c)) {
    case 1:
        *to++ = c;
        break;
    case 2:
        *to++ = '\\';
        *to++ = byte == '\n' ? 'n' : c;
        break;
    default:
        for (const char e : {'\\', 'u', '0', '0', hex[byte >> 4U], hex[byte & 0xFU]}) {
            *to++ = e;
        }
        break;
    }
    return to;
}

constexpr std::size_t escaped_size(std::string_view text)
{
    return std::accumulate(text.begin(), text.end(), std::size_t{0},
                           [](std::size_t size, char c) { return size + escaped_size(c); });
}

// A fixed text at run time: its UTF-8 bytes, and its other forms, one after another at
// forms: its bytes in code page 932 and then in EUC-JP, jis_size of each, and then, when a
// JSON string must escape some of its bytes, the json_size bytes of the escaped text. A
// text that needs no escape has json_size equal to its size and no escaped copy.
struct Fixed {
    std::string_view utf8;
    const char* forms = nullptr;
    std::size_t jis_size = 0;
    std::size_t json_size = 0;
};

// A string literal as a template argument, without its NUL.
template <std::size_t N>
struct Literal {
    std::array<char, N - 1> bytes{};

    // Not explicit: a string literal is converted to it where it is the template argument.
    // cppcheck-suppress noExplicitConstructor
    consteval Literal(const char (&text)[N])
    {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            bytes[i] = text[i];
        }
    }

    constexpr std::string_view view() const { return {bytes.data(), bytes.size()}; }
};

// A fixed text of the page's frame in every form, made while the program is compiled.
template <std::size_t U, std::size_t J, std::size_t E>
struct FixedText {
    std::array<char, U> utf8;
    std::array<char, 2 * J + (E == U ? 0 : E)> forms;
};

template <Literal text>
consteval auto make_fixed_text()
{
    constexpr std::size_t jis_size = JAPANESE_SETS ? jis::size_of(text.view()) : 0;
    constexpr std::size_t json_size = escaped_size(text.view());
    FixedText<text.bytes.size(), jis_size, json_size> fixed{};
    fixed.utf8 = text.bytes;
    if constexpr (JAPANESE_SETS) {
        jis::encode_fixed(text.view(), fixed.forms.data(), fixed.forms.data() + jis_size);
    }
    if constexpr (json_size != text.bytes.size()) {
        const std::string_view utf8 = text.view();
        std::accumulate(utf8.begin(), utf8.end(), fixed.forms.data() + 2 * jis_size,
                        [](char* to, char c) { return escape(c, to); });
    }
    return fixed;
}

// The fixed text of a literal, as in append(page, FIXED<"《">).
template <Literal text>
inline constexpr auto FIXED = make_fixed_text<text>();

// Never defined and never called but for a table row that a JSON string would have to
// escape: a document copies the rows as they are, so such a row stops the build here.
void row_needs_escaping_in_json();

// A table of sentences laid out while the program is compiled: row i's UTF-8 bytes at
// utf8_at[i] in utf8, up to utf8_at[i + 1], and its bytes in the Japanese sets at
// 2 * jis_at[i] in jis, code page 932 and then EUC-JP, each jis_at[i + 1] - jis_at[i] long.
// No row needs an escape in a JSON string. Offsets rather than views, so that loading the
// program relocates nothing of the tables.
template <std::size_t N, std::size_t U, std::size_t J>
struct TableForms {
    std::array<std::uint16_t, N + 1> utf8_at{};
    std::array<std::uint16_t, N + 1> jis_at{};
    std::array<char, U> utf8{};
    std::array<char, 2 * J> jis{};
};

template <std::size_t N>
constexpr std::size_t utf8_size_of_rows(const std::array<std::string_view, N>& table)
{
    return std::accumulate(table.begin(), table.end(), std::size_t{0},
                           [](std::size_t size, std::string_view row) { return size + row.size(); });
}

template <std::size_t N>
constexpr std::size_t jis_size_of_rows(const std::array<std::string_view, N>& table)
{
    return std::accumulate(table.begin(), table.end(), std::size_t{0},
                           [](std::size_t size, std::string_view row) { return size + jis::size_of(row); });
}

template <const auto& TABLE>
consteval auto make_table_forms()
{
    constexpr std::size_t rows = TABLE.size();
    TableForms<rows, utf8_size_of_rows(TABLE), JAPANESE_SETS ? jis_size_of_rows(TABLE) : 0> forms{};
    std::size_t utf8_at = 0;
    std::size_t jis_at = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string_view row = TABLE[i];
        if (escaped_size(row) != row.size()) {
            row_needs_escaping_in_json();
        }
        forms.utf8_at[i] = static_cast<std::uint16_t>(utf8_at);
        forms.jis_at[i] = static_cast<std::uint16_t>(jis_at);
        for (const char c : row) {
            forms.utf8[utf8_at++] = c;
        }
        if constexpr (JAPANESE_SETS) {
            const std::size_t row_size = jis::size_of(row);
            jis::encode_fixed(row, forms.jis.data() + 2 * jis_at, forms.jis.data() + 2 * jis_at + row_size);
            jis_at += row_size;
        }
    }
    forms.utf8_at[rows] = static_cast<std::uint16_t>(utf8_at);
    forms.jis_at[rows] = static_cast<std::uint16_t>(jis_at);
    return forms;
}

template <const auto& TABLE>
inline constexpr auto TABLE_FORMS = make_table_forms<TABLE>();

// Row i of a table of sentences, in UTF-8.
template <const auto& TABLE>
std::string_view text_row(std::size_t i)
{
    const auto& forms = TABLE_FORMS<TABLE>;
    return {forms.utf8.data() + forms.utf8_at[i], static_cast<std::size_t>(forms.utf8_at[i + 1] - forms.utf8_at[i])};
}

// Row i of a table of sentences as a fixed text.
template <const auto& TABLE>
Fixed fixed_row(std::size_t i)
{
    const auto& forms = TABLE_FORMS<TABLE>;
    const std::size_t jis_at = forms.jis_at[i];
    const std::string_view utf8 = text_row<TABLE>(i);
    return {utf8, forms.jis.data() + 2 * jis_at, forms.jis_at[i + 1] - jis_at, utf8.size()};
}

struct Page {
    static constexpr std::size_t CAPACITY = 8192;
    // More fixed texts than any page holds: a page of the three readings holds about 40.
    // Those beyond are encoded or escaped at run time like the words' text, which is only
    // slower.
    static constexpr std::size_t PIECES = 64;

    // Where a fixed text stands on the page: its UTF-8 bytes at at, size of them, and its
    // bytes in the Japanese sets, as in Fixed.
    struct Piece {
        std::uint16_t at;
        std::uint16_t size;
        std::uint16_t jis_size;
        const char* forms;
    };

    // Left uninitialised: only the first size bytes are ever read, and clearing 8 KiB would
    // be a measurable share of a run.
    std::array<char, CAPACITY> bytes;
    // A page is emptied by clear(), which forgets its fixed texts as well.
    std::size_t size = 0;
    // Set when an append did not fit; the entry then refuses to write a cut-off page.
    bool overflowed = false;
    // The fixed texts on the page, in the order they were appended; the first piece_count
    // are set.
    std::array<Piece, PIECES> pieces;
    std::size_t piece_count = 0;
    // Set while the page's text is written as the inside of a JSON string, as a document
    // holds it: the fixed texts come as they were escaped while compiling, every other byte
    // is escaped as it is appended, and no piece is noted.
    bool json_string = false;

    // The page's text. Encoding a page takes the page itself (see charset.hpp), which knows
    // its fixed texts; its text alone is encoded byte by byte.
    std::string_view text() const { return {bytes.data(), size}; }

    void clear()
    {
        size = 0;
        overflowed = false;
        piece_count = 0;
        json_string = false;
    }
};

// Copies size bytes without a call of the C library's memcpy: the pieces of a page are
// short, and the first call of memcpy in a run costs more than all the copies of a page,
// since the dynamic linker binds it then. Each memcpy below has a fixed size and compiles
// to one load and one store; the last word of a copy may cover bytes already copied.
inline void copy_bytes(char* to, const char* from, std::size_t size)
{
    if (size >= 8) {
        const std::size_t last = size - 8;
        for (std::size_t at = 0; at < last; at += 8) {
            std::memcpy(to + at, from + at, 8);
        }
        std::memcpy(to + last, from + last, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + size - 2, from + size - 2, 2);
    } else if (size == 1) {
        *to = *from;
    }
}

// Appends text that needs escaping inside a JSON string, byte by byte; in a page that is
// only the backslash of a name without a consonant.
[[gnu::noinline]] inline void append_escaped(Page& page, std::string_view text)
{
    for (const char c : text) {
        std::array<char, 6> escaped{};
        const std::size_t size = escaped_size(c);
        if (size > Page::CAPACITY - page.size) {
            page.overflowed = true;
            return;
        }
        escape(c, escaped.data());
        for (std::size_t i = 0; i < size; ++i) {
            page.bytes[page.size++] = escaped[i];
        }
    }
}

inline void append(Page& page, std::string_view text)
{
    if (text.empty()) {
        return;
    }
    if (page.json_string && escaped_size(text) != text.size()) {
        append_escaped(page, text);
        return;
    }
    if (text.size() > Page::CAPACITY - page.size) {
        page.overflowed = true;
        return;
    }
    copy_bytes(page.bytes.data() + page.size, text.data(), text.size());
    page.size += text.size();
}

// Appends a fixed text and notes where it stands, or, inside a JSON string, its escaped
// text.
inline void append_fixed(Page& page, const Fixed& text)
{
    if (text.utf8.empty()) {
        return;
    }
    const bool escaped = page.json_string && text.json_size != text.utf8.size();
    const std::string_view bytes =
        escaped ? std::string_view(text.forms + 2 * text.jis_size, text.json_size) : text.utf8;
    if (bytes.size() > Page::CAPACITY - page.size) {
        page.overflowed = true;
        return;
    }
    if (!page.json_string && page.piece_count < Page::PIECES) {
        page.pieces[page.piece_count++] = {static_cast<std::uint16_t>(page.size),
                                           static_cast<std::uint16_t>(text.utf8.size()),
                                           static_cast<std::uint16_t>(text.jis_size), text.forms};
    }
    copy_bytes(page.bytes.data() + page.size, bytes.data(), bytes.size());
    page.size += bytes.size();
}

// A table's row is called rather than inlined: its size is known only at run time, and each
// of the page's rows would add the whole copy to the program for almost nothing in time.
[[gnu::noinline]] inline void append(Page& page, const Fixed& text)
{
    append_fixed(page, text);
}

// A fixed text of the frame is appended with its size known while compiling, so that its
// bytes are copied in a few stores.
template <std::size_t U, std::size_t J, std::size_t E>
inline void append(Page& page, const FixedText<U, J, E>& text)
{
    append_fixed(page, {{text.utf8.data(), U}, text.forms.data(), J, E});
}

// One byte is stored directly: a call of memcpy for it would cost more than the store.
inline void append_char(Page& page, char c)
{
    if (page.json_string && escaped_size(c) != 1) {
        append_escaped(page, {&c, 1});
        return;
    }
    if (page.size == Page::CAPACITY) {
        page.overflowed = true;
        return;
    }
    page.bytes[page.size++] = c;
}

// Writes n in decimal, right-aligned in a field of width bytes padded with ASCII spaces on
// the left, like printf's "%*d"; no byte of it needs an escape inside a JSON string. Like
// append, it writes the whole field or, when that does not fit, nothing. The field is
// stored through a pointer of its own, since every store through the page's bytes could
// change its size as far as the compiler knows.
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
    const std::size_t pad = width > static_cast<int>(used) ? static_cast<std::size_t>(width) - used : 0;
    const std::size_t at = page.size;
    if (pad + used > Page::CAPACITY - at) {
        page.overflowed = true;
        return;
    }
    char* to = page.bytes.data() + at;
    for (std::size_t i = 0; i < pad; ++i) {
        *to++ = ' ';
    }
    for (std::size_t i = used; i > 0; --i) {
        *to++ = digits[i - 1];
    }
    page.size = at + pad + used;
}

} // namespace vessarin
