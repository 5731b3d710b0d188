// vessarin for the Windows console: the words from the UTF-16 command line as UTF-8, the
// page written to the console or in its code page, and a pause when started from Explorer.
#include "front/entry.hpp"
#include "console.hpp"

#include <algorithm>
#include <string>
#include <vector>

// mingw-w64's runtime may be built to expand * and ? in the words, as a Unix shell does;
// cmd.exe hands them over as typed, and /? is one of the program's own words.
extern "C" {
int _dowildcard = 0;
}

// wmain rather than main: main's words would be in the ANSI code page, where the trail
// byte of a kana or kanji in code page 932 can read as a Latin letter of the name.
int wmain(int argc, wchar_t** argv)
{
    // Decided before anything is written, while the console holds no process but those
    // that started with it.
    const bool pause = vessarin::started_from_explorer();
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string& text = texts.emplace_back(size > 1 ? static_cast<std::size_t>(size - 1) : 0, '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, text.data(), size, nullptr, nullptr);
    }
    std::vector<const char*> words(texts.size());
    std::ranges::transform(texts, words.begin(), [](const std::string& text) { return text.c_str(); });

    vessarin::Page page;
    const vessarin::Outcome outcome = vessarin::compose_run(words, page);
    int status = outcome.status;
    if (outcome.stream == vessarin::Stream::error) {
        // With standard error closed there is nobody to tell; the status still says it.
        vessarin::write_page(GetStdHandle(STD_ERROR_HANDLE), page);
    } else if (!vessarin::write_page(GetStdHandle(STD_OUTPUT_HANDLE), page, outcome.json)) {
        vessarin::report_failure(GetLastError());
        status = vessarin::EXIT_OUTPUT_FAILED;
    }
    if (pause) {
        vessarin::wait_for_key();
    }
    return status;
}
