// Finds the console's character set from the locale and writes the UTF-8 texts in it.
#pragma once

#include "../readings/page.hpp"

#include <string_view>

namespace vessarin {

enum class Charset { utf8, cp932, euc_jp };

// Classifies a character-set name such as "SJIS", "Shift_JIS", "eucJP" or "UTF-8",
// ignoring case, '-' and '_'. Anything not Japanese is UTF-8.
Charset charset_from_name(std::string_view name);

// The character-set part of a locale name: the text after '.' up to '@' ("ja_JP.SJIS@x"
// gives "SJIS"), or nothing.
std::string_view codeset_of_locale_name(std::string_view locale);

// The console's character set: the codeset of the locale that the environment names, as its
// name states it or, where the name does not, as the installed locale has it.
Charset console_charset();

// The name under which the C library's iconv knows a character set. CP932 rather than
// SHIFT_JIS, which maps the backslash to a yen sign and would write 0x5C as two bytes.
const char* iconv_name(Charset charset);

// Converts text from one character set to another into out, which it replaces. False when
// iconv cannot open the conversion, meets a character the target lacks, or runs out of room.
bool recode(std::string_view text, const char* from_code, const char* to_code, Page& out);

// Writes all of bytes to the file descriptor, going on after short writes and interruptions.
// False with errno set when a write fails.
bool write_all(int fd, std::string_view bytes);

} // namespace vessarin
