// Encodes a page of UTF-8 text in the console's character set without any conversion
// library: every character of the program's texts has its bytes in code page 932 and in
// EUC-JP in a table made before the build (src/readings/jis_table.hpp).
#pragma once

#include "../readings/page.hpp"

#include <string_view>

namespace vessarin {

enum class Charset { utf8, cp932, euc_jp };

// Replaces out with text in the character set: ASCII as it is, so that the backslash
// stays the one byte 0x5C; every other character as its two bytes of code page 932 or
// EUC-JP. UTF-8 is copied. Returns false, with out empty, for a character outside the
// texts' repertoire, for text that is not UTF-8, or for text longer than a page: a
// character is never written as a wrong byte or left out.
bool encode(std::string_view text, Charset charset, Page& out);

// The same for a page's text, with the same bytes as a result, but cheaper: the bytes of the
// page's fixed texts in the Japanese sets were made while compiling and are copied, and only
// the bytes between them, which came from the words, are encoded. A page is no view of its
// text, so a platform program that hands over the page, not page.text(), gets this one.
bool encode(const Page& page, Charset charset, Page& out);

} // namespace vessarin
