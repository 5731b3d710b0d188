// Encodes a page of UTF-8 text in the console's character set without any conversion
// library: every character of the program's texts has its JIS X 0208 row and cell in a
// table made before the build, and both Japanese sets follow from those by arithmetic.
#pragma once

#include "../readings/page.hpp"

#include <cstdint>
#include <string_view>

namespace vessarin {

enum class Charset { utf8, cp932, euc_jp };

// The row and cell of a character of the texts, the two JIS bytes 0x21..0x7E packed high
// byte first, or 0 for a character that the texts do not use.
std::uint16_t row_cell_of(char32_t code_point);

// Replaces out with text in the character set: ASCII as it is, so that the backslash
// stays the one byte 0x5C; every other character as its two bytes of code page 932 or
// EUC-JP. UTF-8 is copied. Returns false, with out empty, for a character outside the
// texts' repertoire, for text that is not UTF-8, or when out has no room: a character is
// never written as a wrong byte or left out.
bool encode(std::string_view text, Charset charset, Page& out);

} // namespace vessarin
