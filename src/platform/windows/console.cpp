// Writes pages and messages to the Windows console, files and pipes, and pauses for a key.
#include "console.hpp"

#include <array>
#include <string_view>

namespace vessarin {
namespace {

// The wide characters of a page: never more than its UTF-8 bytes.
using WidePage = std::array<wchar_t, Page::CAPACITY>;

bool write_console(HANDLE console, std::wstring_view text)
{
    while (!text.empty()) {
        DWORD written = 0;
        if (WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) == 0) {
            return false;
        }
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

// Writes the bytes, counting in written what went out, until all have or a write fails.
bool write_counted(HANDLE file, std::string_view bytes, std::size_t& written)
{
    while (!bytes.empty()) {
        DWORD count = 0;
        if (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) == 0) {
            return false;
        }
        // A pipe in non-blocking mode may take nothing, which would otherwise loop for ever.
        if (count == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        written += count;
        bytes.remove_prefix(count);
    }
    return true;
}

bool write_bytes(HANDLE file, std::string_view bytes)
{
    std::size_t written = 0;
    return write_counted(file, bytes, written);
}

bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// The code page that WideCharToMultiByte writes for a character set.
UINT code_page_of(Charset charset)
{
    switch (charset) {
    case Charset::cp932:
        return 932;
    case Charset::euc_jp:
        return 20932;
    case Charset::utf8:
        break;
    }
    return CP_UTF8;
}

} // namespace

bool end_to_extend(HANDLE file, LARGE_INTEGER& end)
{
    LARGE_INTEGER pointer{};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &end) != 0 &&
           SetFilePointerEx(file, LARGE_INTEGER{}, &pointer, FILE_CURRENT) != 0 && pointer.QuadPart == end.QuadPart;
}

// A WriteFile that fails may still have put part of its bytes in the file without counting
// them (wine's does, under a file-size limit), so what the file grew by is what counts: the
// cut is made only when that is no more than the bytes, so that a file that grew further,
// whose end another writer wrote, keeps it.
void cut_back(HANDLE file, LARGE_INTEGER start, std::size_t count)
{
    const DWORD cause = GetLastError();
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) != 0 && size.QuadPart > start.QuadPart &&
        size.QuadPart <= start.QuadPart + static_cast<LONGLONG>(count) &&
        SetFilePointerEx(file, start, nullptr, FILE_BEGIN) != 0) {
        SetEndOfFile(file);
    }
    SetLastError(cause);
}

// Writes the bytes whole or, in a disk file that they were to extend (a full disk, a quota),
// not at all: a failed write cuts the file back to where the first of them went, keeping
// the write's error.
bool write_whole(HANDLE file, std::string_view bytes)
{
    LARGE_INTEGER start{};
    const bool extends = end_to_extend(file, start);
    std::size_t written = 0;
    if (write_counted(file, bytes, written)) {
        return true;
    }
    if (extends) {
        cut_back(file, start, bytes.size());
    }
    return false;
}

Charset charset_of_code_page(UINT code_page)
{
    switch (code_page) {
    case 932:
        return Charset::cp932;
    case 20932:
        return Charset::euc_jp;
    default:
        return Charset::utf8;
    }
}

bool write_page(HANDLE handle, const Page& page, bool utf8)
{
    if (page.overflowed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    const std::string_view text = page.text();
    if (is_console(handle)) {
        WidePage wide;
        int length = 0;
        if (!text.empty()) {
            length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                         wide.data(), static_cast<int>(wide.size()));
            if (length == 0) {
                return false;
            }
        }
        return write_console(handle, std::wstring_view(wide.data(), static_cast<std::size_t>(length)));
    }
    const Charset charset = utf8 ? Charset::utf8 : charset_of_code_page(GetConsoleOutputCP());
    if (charset == Charset::utf8) {
        return write_whole(handle, text);
    }
    Page encoded;
    if (!encode(page, charset, encoded)) {
        SetLastError(encoded.overflowed ? ERROR_INSUFFICIENT_BUFFER : ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }
    return write_whole(handle, encoded.text());
}

void report_failure(DWORD error)
{
    std::array<wchar_t, 1024> line{L"vessarin: "};
    const std::size_t prefix = std::wstring_view(line.data()).size();
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  line.data() + prefix, static_cast<DWORD>(line.size() - prefix - 1), nullptr);
    if (length == 0) {
        // A code that the system has no message for is named by its number.
        for (const wchar_t c : std::wstring_view(L"error ")) {
            line[prefix + length++] = c;
        }
        std::array<wchar_t, 10> digits{};
        std::size_t used = 0;
        do {
            digits[used++] = static_cast<wchar_t>(L'0' + error % 10);
            error /= 10;
        } while (error != 0);
        while (used > 0) {
            line[prefix + length++] = digits[--used];
        }
    }
    // The system's messages end in CR LF, which the line replaces with the program's LF.
    while (length > 0 && (line[prefix + length - 1] == L'\r' || line[prefix + length - 1] == L'\n' ||
                          line[prefix + length - 1] == L' ')) {
        --length;
    }
    const std::size_t size = prefix + length;
    line[size] = L'\n';
    const std::wstring_view text(line.data(), size + 1);

    const HANDLE error_stream = GetStdHandle(STD_ERROR_HANDLE);
    if (is_console(error_stream)) {
        write_console(error_stream, text);
        return;
    }
    // The message is in the system's language, which may use characters that the page's
    // texts never do, so the code page's own conversion writes it rather than the encoder.
    std::array<char, 4096> bytes;
    const UINT code_page = code_page_of(charset_of_code_page(GetConsoleOutputCP()));
    const int count = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                          static_cast<int>(bytes.size()), nullptr, nullptr);
    if (count > 0) {
        write_bytes(error_stream, std::string_view(bytes.data(), static_cast<std::size_t>(count)));
    }
}

bool started_from_explorer()
{
    // A parent that starts the program with CREATE_NO_WINDOW, or with its window hidden,
    // leaves nobody to answer the question: without a window that a person can see, the
    // program ends by itself, whatever its streams are.
    const HWND window = GetConsoleWindow();
    if (window == nullptr || IsWindowVisible(window) == 0) {
        return false;
    }
    // Asking for room for two is enough to tell one process from more.
    std::array<DWORD, 2> processes{};
    if (GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) != 1) {
        return false;
    }
    return is_console(GetStdHandle(STD_OUTPUT_HANDLE)) || is_console(GetStdHandle(STD_ERROR_HANDLE));
}

void wait_for_key()
{
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) {
        return;
    }
    // Keys pressed before the question was asked do not answer it.
    FlushConsoleInputBuffer(input);
    write_console(output, L"続行するには何かキーを押してください . . . ");
    INPUT_RECORD record;
    DWORD read = 0;
    while (ReadConsoleInputW(input, &record, 1, &read) != 0 && read == 1) {
        if (record.EventType != KEY_EVENT || record.Event.KeyEvent.bKeyDown == 0) {
            continue;
        }
        const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
        // Shift, Ctrl and Alt alone are no answer, as for pause.
        if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) {
            break;
        }
    }
    write_console(output, L"\n");
}

} // namespace vessarin
