// The Windows console's side of a run: the character set of its code page, writing a page
// to a console or to a file or pipe, the failure line, and the pause after a start from
// Explorer.
#pragma once

#include "front/charset.hpp"
#include "readings/page.hpp"

#include <cstddef>
#include <string_view>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace vessarin {

// Code page 932 is Shift-JIS as Windows has it and 20932 is EUC-JP; every other code page,
// and 0 from a process without a console, gets UTF-8.
Charset charset_of_code_page(UINT code_page);

// Writes the page whole: to a console as UTF-16 with WriteConsoleW, so that it shows
// whatever the console's code page; to a file or a pipe as bytes in the character set of
// the console's output code page, lines ending in LF, or in UTF-8 whatever the code page
// when utf8 is set (a JSON document). False, with the thread's last error set, when the
// page overflowed, cannot be encoded or cannot be written; a disk file that the page was
// to extend then keeps nothing of it.
bool write_page(HANDLE handle, const Page& page, bool utf8 = false);

// The steps of write_page's write to a disk file, for the tests to put another writer
// between them. end_to_extend gives the file's size, when the handle's file pointer stands
// there: false for a pipe, a console or a device, and for a file written in its middle,
// whose old bytes a cut would lose. write_whole writes the bytes whole, or in a file they
// were to extend, whose end was start, leaves none of them: after a failed write cut_back
// cuts the file back to start, unless it grew by more than the count bytes, which means
// another writer's bytes are past them. Both keep the thread's last error.
bool end_to_extend(HANDLE file, LARGE_INTEGER& end);
bool write_whole(HANDLE file, std::string_view bytes);
void cut_back(HANDLE file, LARGE_INTEGER start, std::size_t count);

// Writes "vessarin: ", the system's message for the error and a newline to standard error.
void report_failure(DWORD error);

// True when the console has a window that a person can see, was made for this process
// alone, as Explorer makes one for a console program started from it, and shows its output
// or its errors: false under cmd.exe or PowerShell, without a console, in a console without
// a window or with a hidden one (a parent that used CREATE_NO_WINDOW), and for a program
// whose parent reads both streams through pipes, where nobody would ever see the question.
bool started_from_explorer();

// Asks for a key in the console, as cmd.exe's pause does, and waits until one is pressed.
void wait_for_key();

} // namespace vessarin
