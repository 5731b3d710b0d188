// Finds the terminal's character set from the locale, and writes bytes to a file descriptor.
#pragma once

#include "front/charset.hpp"

#include <string_view>

namespace vessarin {

// Classifies a character-set name such as "SJIS", "Shift_JIS", "eucJP" or "UTF-8",
// ignoring case, '-' and '_'. Anything not Japanese is UTF-8.
Charset charset_from_name(std::string_view name);

// The character-set part of a locale name: the text after '.' up to '@' ("ja_JP.SJIS@x"
// gives "SJIS"), or nothing.
std::string_view codeset_of_locale_name(std::string_view locale);

// The console's character set: the codeset of the locale that the environment names, as its
// name states it or, where the name does not, as the installed locale has it.
Charset console_charset();

// Writes all of bytes to the file descriptor, going on after short writes and interruptions.
// False with errno set when a write fails; a descriptor that would block (EAGAIN) fails
// at once rather than being polled.
bool write_all(int fd, std::string_view bytes);

} // namespace vessarin
