// The C library's iconv, for the tool that writes the encoder's table and for the tests that
// check the encoder against it.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace vessarin::testing {

// What glibc's iconv makes of text, or nothing when it cannot convert all of it. CP932
// keeps the backslash as 0x5C, where SHIFT_JIS would make it a yen sign.
inline std::optional<std::string> iconv_convert(std::string_view text, const char* from_code, const char* to_code)
{
    iconv_t converter = iconv_open(to_code, from_code);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string in(text);
    // Two bytes of CP932 or EUC-JP become at most three of UTF-8, and the other way round
    // three become two, so twice the input and a little is always room enough.
    std::string out(in.size() * 2 + 16, '\0');
    char* from = in.data();
    std::size_t from_left = in.size();
    char* to = out.data();
    std::size_t to_left = out.size();
    const bool done = iconv(converter, &from, &from_left, &to, &to_left) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!done || from_left != 0) {
        return std::nullopt;
    }
    out.resize(out.size() - to_left);
    return out;
}

} // namespace vessarin::testing
