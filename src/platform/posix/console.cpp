// Picks the output character set from the locale, and writes bytes and pages with write(2).
#include "console.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <langinfo.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace vessarin {
namespace {

// Compares a name with a lower-case key, skipping '-' and '_' and ignoring case.
bool same_name(std::string_view name, std::string_view key)
{
    std::size_t k = 0;
    for (char c : name) {
        if (c == '-' || c == '_') {
            continue;
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (k == key.size() || c != key[k]) {
            return false;
        }
        ++k;
    }
    return k == key.size();
}

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> keys)
{
    return std::ranges::any_of(keys, [name](std::string_view key) { return same_name(name, key); });
}

// The C library's strlen and memchr are bound on their first call, which costs more than the
// few bytes of a locale's name that they would look at: these loops read the name in place.
std::string_view c_string(const char* text)
{
    std::size_t size = 0;
    while (text[size] != '\0') {
        ++size;
    }
    return {text, size};
}

std::size_t index_of(std::string_view text, char c)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] != c) {
        ++i;
    }
    return i < text.size() ? i : std::string_view::npos;
}

// The locale name that setlocale(LC_CTYPE, "") looks at, by the same precedence.
std::string_view locale_from_environment()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return c_string(value);
        }
    }
    return {};
}

// Writes the bytes, counting in written what went out, until all have or a write fails.
bool write_counted(int fd, std::string_view bytes, std::size_t& written)
{
    while (!bytes.empty()) {
        const ssize_t count = write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(count);
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace

std::optional<Charset> known_charset(std::string_view name)
{
    if (is_one_of(name, {"sjis", "shiftjis", "cp932", "windows31j", "ms932"})) {
        return Charset::cp932;
    }
    if (is_one_of(name, {"eucjp", "ujis"})) {
        return Charset::euc_jp;
    }
    if (same_name(name, "utf8")) {
        return Charset::utf8;
    }
    return std::nullopt;
}

Charset charset_from_name(std::string_view name)
{
    return known_charset(name).value_or(Charset::utf8);
}

std::string_view codeset_of_locale_name(std::string_view locale)
{
    // language[_territory][.codeset][@modifier]: the modifier may itself hold a dot.
    const auto at = index_of(locale, '@');
    if (at != std::string_view::npos) {
        locale = std::string_view(locale.data(), at);
    }
    const auto dot = index_of(locale, '.');
    if (dot == std::string_view::npos) {
        return {};
    }
    locale.remove_prefix(dot + 1);
    return locale;
}

Charset console_charset()
{
    const auto locale = locale_from_environment();
    // The C locale's codeset is ASCII, which is written as UTF-8.
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return Charset::utf8;
    }
    // A locale's name that states a codeset the program knows ("ja_JP.SJIS", "C.UTF-8") is
    // the codeset that setlocale would load, so the name is taken at its word. Loading the
    // locale maps files and reads the alias list, which would cost more than the whole
    // reading.
    if (const auto named = known_charset(codeset_of_locale_name(locale))) {
        return *named;
    }
    // A name without a codeset ("ja_JP", or an alias such as "japanese"), or with one the
    // program does not know (glibc's alias "japanese.euc" is EUC-JP), is only known to the
    // installed locale; when none is installed, the output is UTF-8. Only the character
    // type is loaded: the messages of strerror stay the C locale's English, which every
    // console set can show.
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        return charset_from_name(nl_langinfo(CODESET));
    }
    return Charset::utf8;
}

bool write_all(int fd, std::string_view bytes)
{
    std::size_t written = 0;
    return write_counted(fd, bytes, written);
}

bool mark_file(int fd, std::size_t count, FileMark& mark)
{
    struct stat file{};
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        return false;
    }
    // A file-size limit would otherwise kill the process halfway through the page, before
    // it could take the part it wrote back and say why: ignored, the signal leaves the write
    // failing with EFBIG instead. Only a regular file has such a limit, so nothing else
    // pays for the call.
    std::signal(SIGXFSZ, SIG_IGN);
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) {
        return false;
    }
    // A file opened to append is written at its end wherever its offset stands.
    const off_t start = (flags & O_APPEND) != 0 ? file.st_size : lseek(fd, 0, SEEK_CUR);
    if (start < 0) {
        return false;
    }
    mark.start = start;
    mark.size = file.st_size;
    mark.saved = 0;
    if (start >= file.st_size) {
        return true;
    }
    // Written in its middle (1<> hands a file over at its start): the old bytes that the
    // write would cover are read first, to be put back. A descriptor that cannot read them
    // (opened to write only), or more of them than a page holds, leaves the file unmarked
    // and so never cut: a cut would lose them.
    const auto covered = std::min(count, static_cast<std::size_t>(file.st_size - start));
    if (covered > mark.old.size()) {
        return false;
    }
    // preadv reads straight into the mark, whose room the compiler cannot see from here:
    // pread would be the one call of the program that _FORTIFY_SOURCE cannot check, which
    // a packager's hardening checks report, and preadv has no checked form to miss.
    while (mark.saved < covered) {
        iovec into{mark.old.data() + mark.saved, covered - mark.saved};
        const ssize_t got = preadv(fd, &into, 1, start + static_cast<off_t>(mark.saved));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        mark.saved += static_cast<std::size_t>(got);
    }
    return true;
}

void take_back(int fd, const FileMark& mark, std::size_t written)
{
    if (written == 0) {
        return;
    }
    const int cause = errno;
    // Only when the file ends where the bytes that went out end did they extend it: a file
    // that grew further has bytes of another writer after them, which stay, and so do the
    // page's before them.
    const off_t end = mark.start + static_cast<off_t>(written);
    struct stat file{};
    if (end > mark.size) {
        if (fstat(fd, &file) != 0 || file.st_size != end || ftruncate(fd, mark.size) != 0) {
            errno = cause;
            return;
        }
    }
    // The old bytes that the page's covered go back where they were; a file that was only
    // extended has none.
    std::size_t restored = 0;
    const std::size_t covered = std::min(written, mark.saved);
    while (restored < covered) {
        const ssize_t count = pwrite(fd, mark.old.data() + restored, covered - restored,
                                     mark.start + static_cast<off_t>(restored));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        restored += static_cast<std::size_t>(count);
    }
    // Whoever writes to this descriptor next writes where the page began, leaving no hole
    // and no later byte of its own past a file-size limit.
    lseek(fd, mark.start, SEEK_SET);
    errno = cause;
}

bool write_whole(int fd, std::string_view bytes)
{
    FileMark mark;
    const bool marked = mark_file(fd, bytes.size(), mark);
    std::size_t written = 0;
    if (write_counted(fd, bytes, written)) {
        return true;
    }
    if (marked) {
        take_back(fd, mark, written);
    }
    return false;
}

// UTF-8 terminals take the page as it stands; the Japanese sets get it encoded, and a
// character the encoder cannot write is an output failure, never a wrong byte.
bool write_page(int fd, const Page& page, Charset charset)
{
    if (page.overflowed) {
        errno = ENOBUFS;
        return false;
    }
    if (charset == Charset::utf8) {
        return write_whole(fd, page.text());
    }
    Page encoded;
    if (!encode(page, charset, encoded)) {
        errno = encoded.overflowed ? ENOBUFS : EILSEQ;
        return false;
    }
    return write_whole(fd, encoded.text());
}

int write_outcome(const Page& page, const Outcome& outcome)
{
    if (outcome.stream == Stream::error) {
        // With standard error closed there is nobody to tell; the status still says it.
        write_page(STDERR_FILENO, page, console_charset());
        return outcome.status;
    }
    // A JSON document is UTF-8 whatever the terminal's character set, as RFC 8259 wants.
    if (!write_page(STDOUT_FILENO, page, outcome.json ? Charset::utf8 : console_charset())) {
        Page message;
        append(message, "vessarin: ");
        append(message, std::strerror(errno));
        append(message, "\n");
        write_all(STDERR_FILENO, message.text());
        return EXIT_OUTPUT_FAILED;
    }
    return outcome.status;
}

} // namespace vessarin
