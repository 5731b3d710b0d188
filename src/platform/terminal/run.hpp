// The POSIX terminal's platform program: words from main, the character set from the locale, one
// write(2) per page, and the exit status.
#pragma once

#include "front/charset.hpp"

namespace vessarin {

// Writes the page to the file descriptor in the character set, all of it or, with errno
// set, nothing that could pass for a whole page: EILSEQ when a character cannot be
// encoded, ENOBUFS when the page overflowed, and what write(2) said otherwise. A regular
// file that the page was to extend is then left as it was before (see write_whole).
bool write_page(int fd, const Page& page, Charset charset);

// Runs the whole program on main's arguments: writes the page the core composed, the
// readings on standard output or the usage text on standard error, and returns the exit
// status, with which main ends the process.
int run(int argc, const char* const* argv);

} // namespace vessarin
