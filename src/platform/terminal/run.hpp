// The POSIX terminal's platform program: words from main, the character set from the locale, one
// write(2) per page, and the exit status.
#pragma once

#include "front/charset.hpp"

namespace vessarin {

// Runs the whole program on main's arguments: writes the page the core composed, the
// readings on standard output or the usage text on standard error, and returns the exit
// status, with which main ends the process.
int run(int argc, const char* const* argv);

} // namespace vessarin
