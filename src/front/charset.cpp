// Encodes UTF-8 text in code page 932 or EUC-JP through the table that
// tools/make_jis_table.cpp made from the C library's iconv.
#include "charset.hpp"

#include "jis_table.hpp"

#include <cstdint>
#include <cstring>

namespace vessarin {
namespace {

// The slot of the character whose UTF-8 bytes, the lead byte highest, are key, or
// nothing. The table holds exactly the characters of the texts, so a malformed or
// overlong sequence, like a character the texts do not use, finds none; the empty slots'
// zero is no key, since a key's lead byte is 0x80 or more.
const jis::Slot* find_character(std::uint32_t key)
{
    const std::uint32_t bucket = (key * jis::BUCKET_MULTIPLIER) >> (32 - jis::BUCKET_BITS);
    const std::uint32_t slot = ((key * jis::SLOT_MULTIPLIER) >> (32 - jis::SLOT_BITS)) ^ jis::DISPLACEMENT[bucket];
    const jis::Slot& entry = jis::SLOTS[slot];
    return entry.utf8 == key ? &entry : nullptr;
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
    // A character of two or three bytes becomes two, so the result fits wherever the
    // text did.
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t length = text.size();
    char* to = out.bytes.data();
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
            return false;
        }
        std::uint32_t key = lead << 8U | in[at + 1];
        if (size == 3) {
            key = key << 8U | in[at + 2];
        }
        const jis::Slot* slot = find_character(key);
        if (slot == nullptr) {
            return false;
        }
        std::memcpy(to, charset == Charset::cp932 ? slot->cp932.data() : slot->euc_jp.data(), 2);
        to += 2;
        at += size;
    }
    out.size = static_cast<std::size_t>(to - out.bytes.data());
    return true;
}

} // namespace vessarin
