// Finds the console's character set from the locale, and writes bytes and pages to a file
// descriptor.
#pragma once

#include "front/charset.hpp"
#include "front/entry.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <sys/types.h>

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
// file: when a write fails there (a file-size limit, a full disk, a quota), the file is
// made again what it was before the first of them, errno staying the write's. A file they
// were to extend is cut back to its old end; a file written in its middle (1<>) gets back
// the old bytes that they covered, and its old length. A pipe, a terminal or a device keeps
// what it took, since nothing can take that back; so does a file that another writer
// extended meanwhile, whose bytes a cut would lose, and a file written in its middle whose
// old bytes the descriptor cannot read (opened to write only). A file made again what it
// was has the descriptor's offset back where the bytes began. Writing to a regular file
// ignores SIGXFSZ from then on, so that a file-size limit is a failed write (EFBIG) and not
// the process's death.
bool write_whole(int fd, std::string_view bytes);

// Writes the page to the file descriptor in the character set, all of it or, with errno
// set, nothing that could pass for a whole page: EILSEQ when a character cannot be
// encoded, ENOBUFS when the page overflowed, and what write(2) said otherwise. A regular
// file that the page was to extend is then left as it was before (see write_whole).
bool write_page(int fd, const Page& page, Charset charset);

// Writes what the core composed as a POSIX program does, and gives the status that ends the
// run: the usage text on standard error, or the readings on standard output in the
// console's character set (a JSON document in UTF-8), and when they cannot be written, one
// line naming the cause on standard error and EXIT_OUTPUT_FAILED.
int write_outcome(const Page& page, const Outcome& outcome);

// The two steps of write_whole around its write, for the tests to put another writer
// between them. What a failed write must undo: where its bytes begin in the file, the
// file's size then, and the old bytes that they cover.
struct FileMark {
    off_t start = 0;
    off_t size = 0;
    std::size_t saved = 0;
    std::array<char, Page::CAPACITY> old;
};

// Marks a regular file before count bytes are written to it; false for anything else, and
// for a file whose covered bytes the descriptor cannot read or that are more than a page.
bool mark_file(int fd, std::size_t count, FileMark& mark);

// After a write from the mark failed with written bytes out: cuts the file back to its size
// at the mark when it ends where those bytes end, puts back the old bytes they covered and
// moves the offset back to the mark, errno staying the write's.
void take_back(int fd, const FileMark& mark, std::size_t written);

} // namespace vessarin
