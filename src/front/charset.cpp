// Encodes UTF-8 text in code page 932 or EUC-JP through the table that
// tools/make_jis_table.cpp made from the C library's iconv.
#include "charset.hpp"

#include "../readings/jis.hpp"

#include <cstdint>
#include <cstring>
#include <optional>

namespace vessarin {
namespace {

// The slot of the character whose UTF-8 bytes, the lead byte highest, are key, or
// nothing. The table holds exactly the characters of the texts, so a malformed or
// overlong sequence, like a character the texts do not use, finds none; the empty slots'
// zero is no key, since a key's lead byte is 0x80 or more.
const jis::Slot* find_character(std::uint32_t key)
{
    const jis::Slot& entry = jis::SLOTS[jis::slot_of(key)];
    return entry.utf8 == key ? &entry : nullptr;
}

// Writes the Japanese set's bytes of text to to, which has room for text.size() bytes,
// and returns how many, or nothing for text it cannot write exactly. The set is a
// template argument so that the loop does not ask which it is at every character.
template <Charset charset>
std::optional<std::size_t> encode_japanese(std::string_view text, char* to)
{
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t length = text.size();
    char* const start = to;
    std::size_t at = 0;
    while (at < length) {
        const unsigned lead = in[at];
        if (lead < 0x80U) {
            *to++ = static_cast<char>(lead);
            ++at;
            continue;
        }
        // A lead byte from 0xE0 up starts a character of three bytes, and anything less one
        // of two. No slot has the key of a continuation byte or of a lead byte of four.
        const std::size_t size = lead >= 0xE0U ? 3 : 2;
        if (length - at < size) {
            return std::nullopt;
        }
        std::uint32_t key = lead << 8U | in[at + 1];
        if (size == 3) {
            key = key << 8U | in[at + 2];
        }
        const jis::Slot* slot = find_character(key);
        if (slot == nullptr) {
            return std::nullopt;
        }
        // A character of two or three bytes becomes two, so the result fits wherever the
        // text did.
        std::memcpy(to, charset == Charset::cp932 ? slot->cp932.data() : slot->euc_jp.data(), 2);
        to += 2;
        at += size;
    }
    return static_cast<std::size_t>(to - start);
}

// Encodes the page in the Japanese set: the fixed texts' bytes made while compiling, and
// between them the bytes the words gave, which are ASCII. Returns the size written from
// start, or nothing when the pieces do not follow one another on the page or a byte between
// them is not ASCII; the caller then encodes the whole text byte by byte.
template <Charset charset>
std::optional<std::size_t> encode_pieces(const Page& page, char* const start)
{
    const char* const text = page.bytes.data();
    const std::size_t size = page.size;
    const Page::Piece* piece = page.pieces.data();
    const Page::Piece* const end = piece + page.piece_count;
    char* to = start;
    std::size_t from = 0;
    for (;; ++piece) {
        const std::size_t until = piece == end ? size : piece->at;
        if (until < from || until > size) {
            return std::nullopt;
        }
        for (; from < until; ++from) {
            const char c = text[from];
            if (static_cast<unsigned char>(c) >= 0x80U) {
                return std::nullopt;
            }
            *to++ = c;
        }
        if (piece == end) {
            return static_cast<std::size_t>(to - start);
        }
        if (piece->size > size - from) {
            return std::nullopt;
        }
        const std::size_t jis_size = piece->jis_size;
        copy_bytes(to, piece->forms + (charset == Charset::cp932 ? 0 : jis_size), jis_size);
        to += jis_size;
        from += piece->size;
    }
}

} // namespace

bool encode(std::string_view text, Charset charset, Page& out)
{
    out.size = 0;
    out.overflowed = text.size() > Page::CAPACITY;
    if (out.overflowed) {
        return false;
    }
    if (charset == Charset::utf8) {
        append(out, text);
        return true;
    }
    const auto size = charset == Charset::cp932 ? encode_japanese<Charset::cp932>(text, out.bytes.data())
                                                : encode_japanese<Charset::euc_jp>(text, out.bytes.data());
    if (!size) {
        return false;
    }
    out.size = *size;
    return true;
}

bool encode(const Page& page, Charset charset, Page& out)
{
    // The WebAssembly module keeps no bytes in the Japanese sets for its fixed texts.
    if (!JAPANESE_SETS || charset == Charset::utf8 || page.piece_count == 0) {
        return encode(page.text(), charset, out);
    }
    // Pieces that do not follow one another on the page are left from before the page was
    // emptied by hand; the whole text is then encoded as any other.
    const auto size = charset == Charset::cp932 ? encode_pieces<Charset::cp932>(page, out.bytes.data())
                                                : encode_pieces<Charset::euc_jp>(page, out.bytes.data());
    if (!size) {
        return encode(page.text(), charset, out);
    }
    out.size = *size;
    out.overflowed = false;
    return true;
}

} // namespace vessarin
