// Encodes UTF-8 text in code page 932 or EUC-JP through the table that
// tools/make_jis_table.cpp made from the C library's iconv.
#include "charset.hpp"

#include "jis_table.hpp"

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
    const std::uint32_t hash = key * jis::MULTIPLIER;
    const std::uint32_t bucket = hash >> (32 - jis::BUCKET_BITS);
    const std::uint32_t home = (hash >> (32 - jis::BUCKET_BITS - jis::SLOT_BITS)) & ((1U << jis::SLOT_BITS) - 1);
    const std::uint32_t slot = home ^ jis::DISPLACEMENT[bucket];
    const jis::Slot& entry = jis::SLOTS[slot];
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

} // namespace vessarin
