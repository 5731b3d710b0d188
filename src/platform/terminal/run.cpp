// Writes what the core composed: the page in the terminal's character set, in one piece,
// and a line naming the cause when it cannot be written.
#include "run.hpp"

#include "front/entry.hpp"
#include "platform/posix/console.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vessarin {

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

int run(int argc, const char* const* argv)
{
    Page page;
    const std::span<const char* const> words(argv + (argc > 0 ? 1 : 0), argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    const Outcome outcome = compose_run(words, page);
    if (outcome.stream == Stream::error) {
        // The usage text that the core composed. With standard error closed there is nobody
        // to tell; the status still says it.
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
