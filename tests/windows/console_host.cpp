// Gives a program the console that wine without a terminal cannot: a process started from a
// terminal-less wine has no console at all, so this one starts itself again with
// CREATE_NO_WINDOW, which gets it a console without a window, sets that console's output
// code page and runs the program with the standard handles asked for.
//
//   console_host CODE-PAGE OUT ERR PROGRAM [WORD...]
//       OUT and ERR are each a file name, "+" and a file name (an existing file, written
//       at its end as cmd.exe's >> does), "pipe" (read here and copied to this process's
//       own standard output or error), "broken" (a pipe whose reader has gone), "nowait"
//       (a pipe in non-blocking mode whose buffer is full and which nobody reads),
//       "console" or "closed". A word @FILE stands for the lines of a UTF-8 file, one word
//       each, so that words reach the program as UTF-16 whatever wine makes of its own
//       arguments. The program's exit status is this one's; what it wrote to the console is
//       written afterwards, as UTF-8 with LF line ends, to standard output.
//   console_host alone nowindow|hidden out|err|both PROGRAM [WORD...]
//       Runs the program in a console of its own that nobody can see, as a parent that
//       starts it with CREATE_NO_WINDOW gives it one (nowindow), or with a window that is
//       never shown (hidden: CREATE_NEW_CONSOLE and SW_HIDE). Its standard output, its
//       standard error or both go to a pipe and the other to that console. Once the
//       program has ended, which it must do by itself, copies what came through the pipe
//       to standard output. The program's exit status is this one's.
//   console_host window TITLE SCREEN OUT PROGRAM [WORD...]
//       Makes a console with a window titled TITLE, starts the program suspended in it and
//       leaves that console, so that the program is alone in a console with a window that
//       a person can see, as after a start from Explorer. Handles to the console's screen
//       and input, kept from before, let this process watch both without joining the
//       console again, which would put a second process in it. OUT is "console", or a file
//       name for the program's standard output, its input and errors staying on the
//       console. Then it takes commands on
//       standard input, one a line, and answers each with one line on standard output:
//         typed KEY   waits until the console's input holds a release of the virtual key
//                     KEY (two hexadecimal digits): what was typed into the window has come
//         resume      lets the program run: "resumed"
//         question    waits until the console shows the question for a key, or until the
//                     program ends: "asked" or "ended"
//         end [KEY]   waits until the program ends and, with KEY, until a release of KEY
//                     has come: "status N left R...", R being the key records that nobody
//                     read, +KEY for a press and -KEY for a release
//       question and end also write the console's text, as in the first form, to the file
//       SCREEN. At the end of its input this process ends the program if it still runs.
//   console_host message CODE
//       Writes the system's message for an error code, without its line end, as UTF-8.
//   console_host acp
//       Writes the ANSI code page's number.
//   console_host cut FOLDER
//       Runs the program's own steps of a failed write to a disk file (src/platform/windows/
//       console.cpp), with what another writer does put between the write and the cut, on
//       files in FOLDER: one line "ok CASE" or "FAIL CASE: ..." each, status 1 if any failed.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "console.hpp"

#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

constexpr wchar_t INNER[] = L"VESSARIN_CONSOLE_HOST_INNER";
// How long a program may take to end, or to show what is waited for, before it is taken to
// hang: generous, for wine on a loaded machine, which makes its first window slowly.
constexpr DWORD TIME_LIMIT_MS = 60000;
// The status of a run that got no console and ran nothing.
constexpr DWORD NO_CONSOLE = 121;
constexpr std::wstring_view PROMPT = L"キーを押してください";

// This process's own standard input, output and error, taken before joining another console
// can change them.
HANDLE own_input = nullptr;
HANDLE own_output = nullptr;
HANDLE own_error = nullptr;

HANDLE own_stream(DWORD which)
{
    return which == STD_ERROR_HANDLE ? own_error : own_output;
}

void write_utf8_to(HANDLE file, std::wstring_view text)
{
    if (text.empty()) {
        return;
    }
    std::string bytes(text.size() * 3, '\0');
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(size), &written, nullptr);
}

void write_utf8(DWORD which, std::wstring_view text)
{
    write_utf8_to(own_stream(which), text);
}

[[noreturn]] void fail(std::wstring_view what)
{
    write_utf8(STD_ERROR_HANDLE, L"console_host: " + std::wstring(what) + L" (error " +
                                     std::to_wstring(GetLastError()) + L")\n");
    ExitProcess(120);
}

// Quotes a word as CommandLineToArgvW and the C runtime split it again.
void append_quoted(std::wstring& line, std::wstring_view word)
{
    if (!line.empty()) {
        line += L' ';
    }
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring_view::npos) {
        line += word;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

void append_words_of_file(std::wstring& line, const wchar_t* name)
{
    const HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fail(L"cannot open " + std::wstring(name));
    }
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::wstring word(end - start, L'\0');
        const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data() + start, static_cast<int>(end - start),
                                             word.data(), static_cast<int>(word.size()));
        word.resize(static_cast<std::size_t>(size));
        append_quoted(line, word);
        start = end + 1;
    }
}

// The program's command line: its name and the words, each quoted as it needs.
std::wstring command_line(int argc, wchar_t** argv, int first)
{
    std::wstring line;
    for (int i = first; i < argc; ++i) {
        if (i > first && argv[i][0] == L'@') {
            append_words_of_file(line, argv[i] + 1);
        } else {
            append_quoted(line, argv[i]);
        }
    }
    return line;
}

// Starts a process with inherited handles. Wine sometimes fails to start one when many
// start at once (ERROR_INTERNAL_ERROR), and then a second try works.
PROCESS_INFORMATION start_process(const std::wstring& line, DWORD flags, STARTUPINFOW& startup)
{
    PROCESS_INFORMATION process{};
    for (int attempt = 1;; ++attempt) {
        std::wstring writable = line;
        if (CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup,
                           &process) != 0) {
            return process;
        }
        if (attempt == 5) {
            fail(L"cannot start " + line);
        }
        Sleep(100);
    }
}

DWORD finish(PROCESS_INFORMATION& process)
{
    if (WaitForSingleObject(process.hProcess, TIME_LIMIT_MS) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 124);
        write_utf8(STD_ERROR_HANDLE, L"console_host: the program did not end\n");
        return 124;
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return status;
}

HANDLE open_console(const wchar_t* name, SECURITY_ATTRIBUTES* inherit)
{
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, inherit,
                       OPEN_EXISTING, 0, nullptr);
}

// The console's text up to the cursor, each row without its trailing blanks.
std::wstring screen_text(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console, &info) == 0) {
        fail(L"cannot read the console");
    }
    std::wstring text;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
        const std::wstring_view cells(row.data(), read);
        const auto end = cells.find_last_not_of(L' ');
        text += cells.substr(0, end == std::wstring_view::npos ? 0 : end + 1);
        if (y < info.dwCursorPosition.Y) {
            text += L'\n';
        }
    }
    return text;
}

// The first run has no console: it starts itself again in one without a window.
DWORD start_again_with_console()
{
    SetEnvironmentVariableW(INNER, L"1");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE* slots[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
    for (int i = 0; i < 3; ++i) {
        const HANDLE handle = GetStdHandle(which[i]);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
        *slots[i] = handle;
    }
    // Under load wine now and then starts the process without the console asked for; the
    // process says so before running anything, and is started again.
    for (int attempt = 1;; ++attempt) {
        PROCESS_INFORMATION process = start_process(GetCommandLineW(), CREATE_NO_WINDOW, startup);
        const DWORD status = finish(process);
        if (status != NO_CONSOLE) {
            return status;
        }
        if (attempt == 5) {
            fail(L"no console even with CREATE_NO_WINDOW");
        }
        Sleep(100);
    }
}

struct Target {
    HANDLE handle = nullptr;
    HANDLE pipe_reader = nullptr;
    // The reading end of a pipe that must not break while the program runs, never read.
    HANDLE idle_reader = nullptr;
    bool console = false;
};

// A named pipe in non-blocking mode, which a reader has opened and never reads, filled until
// it takes nothing more: a WriteFile then succeeds having written no byte.
void open_full_pipe(Target& target, SECURITY_ATTRIBUTES* inherit)
{
    const std::wstring name = L"\\\\.\\pipe\\vessarin-console-host-" + std::to_wstring(GetCurrentProcessId());
    target.handle = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096,
                                     4096, 0, inherit);
    if (target.handle == INVALID_HANDLE_VALUE) {
        fail(L"cannot make a named pipe");
    }
    target.idle_reader = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (target.idle_reader == INVALID_HANDLE_VALUE) {
        fail(L"cannot open the named pipe");
    }
    const std::string block(4096, 'x');
    for (int i = 0; i < 1024; ++i) {
        DWORD written = 0;
        if (WriteFile(target.handle, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) == 0) {
            fail(L"cannot fill the named pipe");
        }
        if (written == 0) {
            return;
        }
    }
    fail(L"the named pipe takes everything written to it");
}

Target open_target(std::wstring_view name, SECURITY_ATTRIBUTES* inherit)
{
    Target target;
    if (name == L"closed") {
        return target;
    }
    if (name == L"console") {
        target.handle = open_console(L"CONOUT$", inherit);
        target.console = true;
    } else if (name == L"pipe" || name == L"broken") {
        if (CreatePipe(&target.pipe_reader, &target.handle, inherit, 0) == 0) {
            fail(L"cannot make a pipe");
        }
        SetHandleInformation(target.pipe_reader, HANDLE_FLAG_INHERIT, 0);
        if (name == L"broken") {
            CloseHandle(target.pipe_reader);
            target.pipe_reader = nullptr;
        }
    } else if (name == L"nowait") {
        open_full_pipe(target, inherit);
    } else if (name.starts_with(L'+')) {
        // An existing file, written at its end, as cmd.exe's >> opens it.
        target.handle = CreateFileW(std::wstring(name.substr(1)).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, inherit, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (target.handle != INVALID_HANDLE_VALUE) {
            SetFilePointerEx(target.handle, LARGE_INTEGER{}, nullptr, FILE_END);
        }
    } else {
        target.handle = CreateFileW(std::wstring(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (target.handle == INVALID_HANDLE_VALUE) {
        fail(L"cannot open " + std::wstring(name));
    }
    return target;
}

void copy_pipe(HANDLE reader, DWORD which)
{
    if (reader == nullptr) {
        return;
    }
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(reader, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
        DWORD written = 0;
        WriteFile(own_stream(which), buffer, read, &written, nullptr);
    }
    CloseHandle(reader);
}

DWORD run_in_console(int argc, wchar_t** argv)
{
    SetEnvironmentVariableW(INNER, nullptr);
    const UINT code_page = static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10));
    if (SetConsoleOutputCP(code_page) == 0 || GetConsoleOutputCP() != code_page) {
        fail(L"the console does not take code page " + std::wstring(argv[1]));
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE screen = open_console(L"CONOUT$", nullptr);
    // Wide and tall enough that no line of a page wraps and no page scrolls away.
    SetConsoleScreenBufferSize(screen, COORD{200, 300});

    Target out = open_target(argv[2], &inherit);
    Target err = open_target(argv[3], &inherit);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = open_console(L"CONIN$", &inherit);
    startup.hStdOutput = out.handle;
    startup.hStdError = err.handle;
    PROCESS_INFORMATION process = start_process(command_line(argc, argv, 4), 0, startup);
    // Only the program may hold the writing ends, or the pipes would never end.
    for (const Target* target : {&out, &err}) {
        if (target->handle != nullptr && !target->console) {
            CloseHandle(target->handle);
        }
    }
    copy_pipe(out.pipe_reader, STD_OUTPUT_HANDLE);
    copy_pipe(err.pipe_reader, STD_ERROR_HANDLE);
    const DWORD status = finish(process);
    for (const Target* target : {&out, &err}) {
        if (target->idle_reader != nullptr) {
            CloseHandle(target->idle_reader);
        }
    }
    if (out.console || err.console) {
        write_utf8(STD_OUTPUT_HANDLE, screen_text(screen));
    }
    return status;
}

DWORD run_alone(int argc, wchar_t** argv)
{
    const std::wstring_view kind = argv[2];
    const std::wstring_view piped = argv[3];
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Target pipe = open_target(L"pipe", &inherit);
    // A standard handle left empty is given the new console's, as it would be from Explorer.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = piped != L"err" ? pipe.handle : nullptr;
    startup.hStdError = piped != L"out" ? pipe.handle : nullptr;
    DWORD flags = CREATE_NO_WINDOW;
    if (kind == L"hidden") {
        flags = CREATE_NEW_CONSOLE;
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    PROCESS_INFORMATION process = start_process(command_line(argc, argv, 4), flags, startup);
    CloseHandle(pipe.handle);
    // The program's console inherited the pipe's writing end as well and lives as long as
    // the program does: the pipe ends only after the program, which must end by itself.
    const DWORD status = finish(process);
    if (status == 124) {
        write_utf8(STD_ERROR_HANDLE, L"console_host: the program waited, in a console that nobody can see\n");
        return status;
    }
    // Leaving the stand-in console that wine gives a process started without one lets the
    // pipe end.
    FreeConsole();
    copy_pipe(pipe.pipe_reader, STD_OUTPUT_HANDLE);
    return status;
}

void answer(std::wstring_view line)
{
    write_utf8(STD_OUTPUT_HANDLE, std::wstring(line) + L"\n");
}

bool read_line(std::string& line)
{
    line.clear();
    char c = 0;
    DWORD read = 0;
    while (ReadFile(own_input, &c, 1, &read, nullptr) != 0 && read == 1) {
        if (c == '\n') {
            return true;
        }
        line += c;
    }
    return !line.empty();
}

bool past(DWORD deadline)
{
    return static_cast<LONG>(GetTickCount() - deadline) > 0;
}

// " +0d" for a press of the virtual key 0x0D, " -0d" for its release.
std::wstring key_record(bool down, unsigned long key)
{
    constexpr std::wstring_view DIGITS = L"0123456789abcdef";
    return {L' ', down ? L'+' : L'-', DIGITS[(key >> 4) & 0xF], DIGITS[key & 0xF]};
}

// The key records that the console's input holds and nobody has read yet.
std::wstring unread_keys(HANDLE keys)
{
    std::wstring text;
    INPUT_RECORD records[256];
    DWORD count = 0;
    if (PeekConsoleInputW(keys, records, 256, &count) == 0) {
        fail(L"cannot read the console's input");
    }
    for (DWORD i = 0; i < count; ++i) {
        if (records[i].EventType != KEY_EVENT) {
            continue;
        }
        text += key_record(records[i].Event.KeyEvent.bKeyDown != 0, records[i].Event.KeyEvent.wVirtualKeyCode);
    }
    return text;
}

// Waits until the console's input holds a release of the key, true when it came in time.
bool wait_for_release(HANDLE keys, const std::string& key)
{
    const std::wstring release = key_record(false, std::strtoul(key.c_str(), nullptr, 16));
    const DWORD deadline = GetTickCount() + TIME_LIMIT_MS;
    while (unread_keys(keys).find(release) == std::wstring::npos) {
        if (past(deadline)) {
            return false;
        }
        Sleep(10);
    }
    return true;
}

void write_screen(const wchar_t* file, HANDLE screen)
{
    const HANDLE output = CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        fail(L"cannot write " + std::wstring(file));
    }
    write_utf8_to(output, screen_text(screen));
    CloseHandle(output);
}

HANDLE duplicate(HANDLE handle)
{
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return copy;
}

DWORD run_window(int argc, wchar_t** argv)
{
    const wchar_t* title = argv[2];
    const wchar_t* screen_file = argv[3];
    // Leaving a console may close the standard handles, so this process keeps its own.
    own_input = duplicate(own_input);
    own_output = duplicate(own_output);
    own_error = duplicate(own_error);
    // Wine gives a process started without a console a stand-in one, which it leaves for a
    // console with a window.
    FreeConsole();
    if (AllocConsole() == 0) {
        fail(L"cannot make a console");
    }
    SetConsoleTitleW(title);
    const HANDLE screen = open_console(L"CONOUT$", nullptr);
    const HANDLE keys = open_console(L"CONIN$", nullptr);
    // What is typed into the window reaches the console only once its window is in front.
    const HWND window = GetConsoleWindow();
    const DWORD shown = GetTickCount() + TIME_LIMIT_MS;
    while (window == nullptr || GetForegroundWindow() != window) {
        if (past(shown)) {
            fail(L"the console's window does not come to the front");
        }
        Sleep(10);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const std::wstring_view out = argv[4];
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Target file;
    if (out != L"console") {
        file = open_target(out, &inherit);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = open_console(L"CONIN$", &inherit);
        startup.hStdOutput = file.handle;
        startup.hStdError = open_console(L"CONOUT$", &inherit);
    }
    PROCESS_INFORMATION process = start_process(command_line(argc, argv, 5), CREATE_SUSPENDED, startup);
    // Only the program may hold the file, which the tests read when it has ended.
    if (file.handle != nullptr) {
        CloseHandle(file.handle);
    }
    FreeConsole();
    answer(L"ready");

    std::string command;
    while (read_line(command)) {
        const std::size_t space = command.find(' ');
        const std::string key = space == std::string::npos ? std::string() : command.substr(space + 1);
        if (command.starts_with("typed ")) {
            answer(wait_for_release(keys, key) ? L"typed" : L"not typed");
        } else if (command == "resume") {
            ResumeThread(process.hThread);
            answer(L"resumed");
        } else if (command == "question") {
            const DWORD deadline = GetTickCount() + TIME_LIMIT_MS;
            std::wstring_view verdict = L"asked";
            while (screen_text(screen).find(PROMPT) == std::wstring::npos) {
                if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
                    verdict = L"ended";
                    break;
                }
                if (past(deadline)) {
                    verdict = L"no question";
                    break;
                }
                Sleep(10);
            }
            write_screen(screen_file, screen);
            answer(verdict);
        } else if (command.starts_with("end")) {
            if (WaitForSingleObject(process.hProcess, TIME_LIMIT_MS) != WAIT_OBJECT_0) {
                write_screen(screen_file, screen);
                answer(L"did not end");
                continue;
            }
            if (!key.empty()) {
                wait_for_release(keys, key);
            }
            DWORD status = 0;
            GetExitCodeProcess(process.hProcess, &status);
            write_screen(screen_file, screen);
            answer(L"status " + std::to_wstring(status) + L" left" + unread_keys(keys));
        } else {
            fail(L"unknown command");
        }
    }
    if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 124);
    }
    return 0;
}

DWORD write_message(const wchar_t* code)
{
    wchar_t message[1024];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  std::wcstoul(code, nullptr, 10), 0, message, 1024, nullptr);
    while (length > 0 && (message[length - 1] == L'\r' || message[length - 1] == L'\n' || message[length - 1] == L' ')) {
        --length;
    }
    if (length == 0) {
        fail(L"no message for " + std::wstring(code));
    }
    write_utf8(STD_OUTPUT_HANDLE, std::wstring_view(message, length));
    return 0;
}

std::string file_bytes(const std::wstring& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fail(L"cannot read " + path);
    }
    std::string bytes(256, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

void put_bytes(HANDLE file, std::string_view bytes)
{
    DWORD written = 0;
    if (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) == 0 ||
        written != bytes.size()) {
        fail(L"cannot write a test file");
    }
}

// A page of count bytes whose write failed after its first bytes went out: the handle that
// the program is given (at the file's end, as > and >> give it, or at its start, as a
// parent that opens an existing file hands it over), and another writer that may append to
// the file between the failed write and the cut.
DWORD cut_cases(const wchar_t* folder)
{
    struct CutCase {
        const wchar_t* name;
        const char* old;
        bool at_start;
        const char* went;
        std::size_t count;
        const char* other;
        const char* after;
    };
    const CutCase cases[] = {
        {L"at its end", "old", false, "PAGE", 6, "", "old"},
        {L"at its end, the page alone grew it", "old", false, "PAGE", 4, "", "old"},
        {L"at its end, then another writer", "old", false, "PAGE", 6, "other", "oldPAGEother"},
        {L"empty", "", false, "PAGE", 6, "", ""},
        {L"at its start, shorter than the page", "0123456789", true, "ABCDEFGHIJKL", 20, "", "ABCDEFGHIJKL"},
        {L"at its start, longer than the page", "0123456789", true, "ABCD", 6, "", "ABCD456789"},
    };
    DWORD failures = 0;
    const std::wstring path = std::wstring(folder) + L"\\cut-case";
    for (const CutCase& c : cases) {
        const HANDLE setup = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (setup == INVALID_HANDLE_VALUE) {
            fail(L"cannot make " + path);
        }
        put_bytes(setup, c.old);
        CloseHandle(setup);
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            fail(L"cannot open " + path);
        }
        if (!c.at_start) {
            SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_END);
        }
        LARGE_INTEGER start{};
        const bool extends = vessarin::end_to_extend(file, start);
        put_bytes(file, c.went);
        if (*c.other != '\0') {
            const HANDLE other = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (other == INVALID_HANDLE_VALUE) {
                fail(L"cannot open " + path + L" a second time");
            }
            put_bytes(other, c.other);
            CloseHandle(other);
        }
        SetLastError(ERROR_DISK_FULL);
        if (extends) {
            vessarin::cut_back(file, start, c.count);
        }
        const DWORD error = GetLastError();
        CloseHandle(file);
        const std::string after = file_bytes(path);
        std::wstring verdict = L"ok ";
        if (after != c.after || error != ERROR_DISK_FULL) {
            verdict = L"FAIL ";
            ++failures;
        }
        write_utf8(STD_OUTPUT_HANDLE, verdict + c.name);
        if (after != c.after) {
            std::wstring got(after.begin(), after.end());
            std::wstring want(c.after, c.after + std::string_view(c.after).size());
            write_utf8(STD_OUTPUT_HANDLE, L": the file holds \"" + got + L"\", not \"" + want + L"\"");
        } else if (error != ERROR_DISK_FULL) {
            write_utf8(STD_OUTPUT_HANDLE, L": the write's error became " + std::to_wstring(error));
        }
        write_utf8(STD_OUTPUT_HANDLE, L"\n");
    }
    DeleteFileW(path.c_str());
    return failures == 0 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    own_input = GetStdHandle(STD_INPUT_HANDLE);
    own_output = GetStdHandle(STD_OUTPUT_HANDLE);
    own_error = GetStdHandle(STD_ERROR_HANDLE);
    const std::wstring_view mode = argc >= 2 ? argv[1] : L"";
    if (argc == 2 && mode == L"acp") {
        write_utf8(STD_OUTPUT_HANDLE, std::to_wstring(GetACP()) + L"\n");
        return 0;
    }
    if (argc == 3 && mode == L"cut") {
        return static_cast<int>(cut_cases(argv[2]));
    }
    if (argc == 3 && mode == L"message") {
        return static_cast<int>(write_message(argv[2]));
    }
    if (argc >= 5 && mode == L"alone") {
        return static_cast<int>(run_alone(argc, argv));
    }
    if (argc >= 6 && mode == L"window") {
        return static_cast<int>(run_window(argc, argv));
    }
    if (argc < 5) {
        write_utf8(STD_ERROR_HANDLE, L"usage: console_host CODE-PAGE OUT ERR PROGRAM [WORD...]\n"
                                     L"       console_host alone nowindow|hidden out|err|both PROGRAM [WORD...]\n"
                                     L"       console_host window TITLE SCREEN OUT PROGRAM [WORD...]\n"
                                     L"       console_host message CODE\n"
                                     L"       console_host acp\n"
                                     L"       console_host cut FOLDER\n");
        return 120;
    }
    if (GetConsoleOutputCP() == 0) {
        if (GetEnvironmentVariableW(INNER, nullptr, 0) != 0) {
            return static_cast<int>(NO_CONSOLE);
        }
        return static_cast<int>(start_again_with_console());
    }
    return static_cast<int>(run_in_console(argc, argv));
}
