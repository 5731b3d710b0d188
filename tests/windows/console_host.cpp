// Gives a program the console that wine without a terminal cannot: a process started from a
// terminal-less wine has no console at all, so this one starts itself again with
// CREATE_NO_WINDOW, which gets it a console without a window, sets that console's output
// code page and runs the program with the standard handles asked for.
//
//   console_host CODE-PAGE OUT ERR PROGRAM [WORD...]
//       OUT and ERR are each a file name, "pipe" (read here and copied to this process's
//       own standard output or error), "broken" (a pipe whose reader has gone), "console"
//       or "closed". A word @FILE stands for the lines of a UTF-8 file, one word each, so
//       that words reach the program as UTF-16 whatever wine makes of its own arguments.
//       The program's exit status is this one's; what it wrote to the console is written
//       afterwards, as UTF-8 with LF line ends, to standard output.
//   console_host alone out|err|both PROGRAM [WORD...]
//       Runs the program in a console of its own, as Explorer does, with its standard
//       output, its standard error or both on a pipe and the other on the console. Copies
//       what comes through the pipe to standard output; then, unless both streams are on
//       the pipe, waits until the program asks for a key, writes the console's text, and
//       presses Enter. The program's exit status is this one's.
//   console_host acp
//       Writes the ANSI code page's number.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>
#include <string>
#include <string_view>

namespace {

constexpr wchar_t INNER[] = L"VESSARIN_CONSOLE_HOST_INNER";
constexpr DWORD TIME_LIMIT_MS = 20000;
// The status of a run that got no console and ran nothing.
constexpr DWORD NO_CONSOLE = 121;
constexpr std::wstring_view PROMPT = L"キーを押してください";

// This process's own standard output and error, taken before joining another console can
// change them.
HANDLE own_output = nullptr;
HANDLE own_error = nullptr;

HANDLE own_stream(DWORD which)
{
    return which == STD_ERROR_HANDLE ? own_error : own_output;
}

void write_utf8(DWORD which, std::wstring_view text)
{
    if (text.empty()) {
        return;
    }
    std::string bytes(text.size() * 3, '\0');
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, nullptr);
    DWORD written = 0;
    WriteFile(own_stream(which), bytes.data(), static_cast<DWORD>(size), &written, nullptr);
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
    bool console = false;
};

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
    if (out.console || err.console) {
        write_utf8(STD_OUTPUT_HANDLE, screen_text(screen));
    }
    return status;
}

// The console's own process inherited the pipe's writing end as well, and it lives on for
// as long as this process holds the console: only after leaving it does the pipe end.
DWORD finish_alone(PROCESS_INFORMATION& process, HANDLE pipe_reader, HANDLE screen, HANDLE keys)
{
    const DWORD status = finish(process);
    if (screen != nullptr) {
        CloseHandle(screen);
        CloseHandle(keys);
    }
    FreeConsole();
    copy_pipe(pipe_reader, STD_OUTPUT_HANDLE);
    return status;
}

DWORD run_alone(int argc, wchar_t** argv)
{
    const std::wstring_view piped = argv[2];
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Target pipe = open_target(L"pipe", &inherit);
    // A standard handle left empty is given the new console's, as it would be from Explorer.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = piped != L"err" ? pipe.handle : nullptr;
    startup.hStdError = piped != L"out" ? pipe.handle : nullptr;
    PROCESS_INFORMATION process = start_process(command_line(argc, argv, 3), CREATE_NO_WINDOW, startup);
    CloseHandle(pipe.handle);
    if (piped == L"both") {
        // Nobody can see the console, so the program must end by itself.
        return finish_alone(process, pipe.pipe_reader, nullptr, nullptr);
    }
    // The program looks at its console's processes before it writes, so once its first
    // bytes have come this process can join the console without changing what it decided,
    // after leaving the stand-in console that wine gives a process started without one.
    std::string written(8192, '\0');
    DWORD size = 0;
    ReadFile(pipe.pipe_reader, written.data(), static_cast<DWORD>(written.size()), &size, nullptr);
    DWORD copied = 0;
    WriteFile(own_output, written.data(), size, &copied, nullptr);
    FreeConsole();
    const DWORD deadline = GetTickCount() + TIME_LIMIT_MS;
    while (AttachConsole(process.dwProcessId) == 0) {
        if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0 || GetTickCount() > deadline) {
            write_utf8(STD_ERROR_HANDLE, L"console_host: the program ended without waiting for a key\n");
            return finish_alone(process, pipe.pipe_reader, nullptr, nullptr);
        }
    }
    const HANDLE screen = open_console(L"CONOUT$", nullptr);
    const HANDLE keys = open_console(L"CONIN$", nullptr);
    std::wstring text;
    while ((text = screen_text(screen)).find(PROMPT) == std::wstring::npos) {
        if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0 || GetTickCount() > deadline) {
            write_utf8(STD_ERROR_HANDLE, L"console_host: the program did not ask for a key\n");
            return finish_alone(process, pipe.pipe_reader, screen, keys);
        }
    }
    INPUT_RECORD enter[2]{};
    for (int i = 0; i < 2; ++i) {
        enter[i].EventType = KEY_EVENT;
        enter[i].Event.KeyEvent.bKeyDown = i == 0 ? TRUE : FALSE;
        enter[i].Event.KeyEvent.wRepeatCount = 1;
        enter[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        enter[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
    }
    DWORD pressed = 0;
    WriteConsoleInputW(keys, enter, 2, &pressed);
    const DWORD status = finish_alone(process, pipe.pipe_reader, screen, keys);
    write_utf8(STD_OUTPUT_HANDLE, text);
    return status;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    own_output = GetStdHandle(STD_OUTPUT_HANDLE);
    own_error = GetStdHandle(STD_ERROR_HANDLE);
    if (argc == 2 && std::wstring_view(argv[1]) == L"acp") {
        write_utf8(STD_OUTPUT_HANDLE, std::to_wstring(GetACP()) + L"\n");
        return 0;
    }
    if (argc >= 4 && std::wstring_view(argv[1]) == L"alone") {
        return static_cast<int>(run_alone(argc, argv));
    }
    if (argc < 5) {
        write_utf8(STD_ERROR_HANDLE, L"usage: console_host CODE-PAGE OUT ERR PROGRAM [WORD...]\n"
                                     L"       console_host alone out|err|both PROGRAM [WORD...]\n");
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
