// Finds the console's character set from the locale, and writes bytes to a file descriptor.
#pragma once

#include "front/charset.hpp"

#include <optional>
#include <string_view>

namespace vessarin {

// The character set of a name that the program knows: the Japanese sets by their many
// names ("SJIS", "Shift_JIS", "CP932", "eucJP", "ujis"...) and UTF-8, ignoring case, '-'
// and '_'. Nothing for any other name ("euc", "ISO-8859-1").
std::optional<Charset> known_charset(std::string_view name);

// Classifies a character-set name as known_charset does; anything not Japanese is UTF-8.
Charset charset_from_name(std::string_view name);

// The character-set part of a locale name: the text after '.' up to '@' ("ja_JP.SJIS@x"
// gives "SJIS"), or nothing.
std::string_view codeset_of_locale_name(std::string_view locale);

// The console's character set: the codeset of the locale that the environment names, as its
// name states it when that is a set the program knows, or else as the installed locale has
// it (UTF-8 when no such locale is installed).
Charset console_charset();

// Writes all of bytes to the file descriptor, going on after short writes and interruptions.
// False with errno set when a write fails; a descriptor that would block (EAGAIN) fails
// at once rather than being polled.
bool write_all(int fd, std::string_view bytes);

// Writes all of bytes as write_all does, and never leaves part of them behind in a regular
// file that they were to extend: when a write fails there (a file-size limit, a full disk, a
// quota), the file is cut back to its end before the first of them, errno staying the
// write's. A pipe, a terminal or a device keeps what it took, since nothing can take that
// back; so does a file written in its middle, whose old bytes a cut would lose, and a file
// that another writer extended meanwhile. Writing to a regular file ignores SIGXFSZ from
// then on, so that a file-size limit is a failed write (EFBIG) and not the process's death.
bool write_whole(int fd, std::string_view bytes);

} // namespace vessarin
