// libvessarin: the core behind the C interface of include/vessarin.h. Every call works on
// its own stack, so calls from several threads never meet.
#include "vessarin.h"

#include "front/charset.hpp"
#include "front/entry.hpp"

#include <cstddef>

namespace {

constexpr int EXIT_NOT_WRITTEN = vessarin::EXIT_OUTPUT_FAILED;

bool charset_of(int code, vessarin::Charset& charset)
{
    switch (code) {
    case VESSARIN_UTF8:
        charset = vessarin::Charset::utf8;
        return true;
    case VESSARIN_CP932:
        charset = vessarin::Charset::cp932;
        return true;
    case VESSARIN_EUCJP:
        charset = vessarin::Charset::euc_jp;
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" int vessarin_run(const char* const* words, size_t count, int charset, char* buffer, size_t capacity,
                            size_t* size, int* stream)
{
    if (size == nullptr || stream == nullptr) {
        return EXIT_NOT_WRITTEN;
    }
    *size = 0;
    *stream = 0;
    vessarin::Charset set = vessarin::Charset::utf8;
    if (!charset_of(charset, set) || (words == nullptr && count > 0)) {
        return EXIT_NOT_WRITTEN;
    }
    for (size_t i = 0; i < count; ++i) {
        if (words[i] == nullptr) {
            return EXIT_NOT_WRITTEN;
        }
    }
    vessarin::Page page;
    const vessarin::Outcome outcome = vessarin::compose_run({words, count}, page);
    // A JSON document is UTF-8 whatever the caller's character set, as RFC 8259 wants.
    vessarin::Page encoded;
    if (page.overflowed || !vessarin::encode(page, outcome.json ? vessarin::Charset::utf8 : set, encoded)) {
        return EXIT_NOT_WRITTEN;
    }
    if (encoded.size > capacity) {
        *size = encoded.size;
        return EXIT_NOT_WRITTEN;
    }
    // The caller's buffer has no size that the compiler knows, so a memcpy into it could
    // not be fortified. The stores go through a volatile pointer, which no compiler turns
    // back into a call of memcpy, as it does the page's copy_bytes (GCC's loop
    // distribution); a text is at most 8 KiB, so the copy costs nothing that counts.
    volatile char* const to = buffer;
    for (std::size_t at = 0; at < encoded.size; ++at) {
        to[at] = encoded.bytes[at];
    }
    *size = encoded.size;
    *stream = outcome.stream == vessarin::Stream::error ? 1 : 0;
    return outcome.status;
}

extern "C" const char* vessarin_version(void)
{
    // The view is of a literal, so it ends in a NUL.
    return vessarin::VERSION.data();
}
