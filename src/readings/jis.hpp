// The code page 932 and EUC-JP bytes of the program's characters, for both who encode: the
// page's fixed texts, encoded while the program is compiled, and the encoder of the front
// end (src/front/charset.cpp), which encodes the rest at run time. The table itself,
// jis_table.hpp, is written by tools/make_jis_table.cpp from the texts.
#pragma once

#include "jis_table.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vessarin {

namespace jis {

// The slot of the table where the character whose UTF-8 bytes, the lead byte highest, are
// key would be. The slot holds that key when the character is in the table.
constexpr std::uint32_t slot_of(std::uint32_t key)
{
    const std::uint32_t hash = key * MULTIPLIER;
    const std::uint32_t bucket = hash >> (32 - BUCKET_BITS);
    const std::uint32_t home = (hash >> (32 - BUCKET_BITS - SLOT_BITS)) & ((1U << SLOT_BITS) - 1);
    return home ^ DISPLACEMENT[bucket];
}

// Never defined and never called but for a fixed text with a character that the table
// lacks: a call is no constant expression, so such a text stops the build here. The test
// jis_table_is_current names the character and the command that writes the table anew.
void character_missing_from_the_table();

// The bytes that a fixed text of UTF-8 takes in either Japanese set: ASCII as it is and
// two for every other character.
constexpr std::size_t size_of(std::string_view utf8)
{
    std::size_t size = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80U) {
            ++size;
            ++at;
        } else {
            size += 2;
            at += lead >= 0xE0U ? 3 : 2;
        }
    }
    return size;
}

// Writes the code page 932 bytes of a fixed text to cp932 and its EUC-JP bytes to euc_jp,
// each size_of(utf8) long, while the program is compiled.
constexpr void encode_fixed(std::string_view utf8, char* cp932, char* euc_jp)
{
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80U) {
            *cp932++ = static_cast<char>(lead);
            *euc_jp++ = static_cast<char>(lead);
            ++at;
            continue;
        }
        const std::size_t size = lead >= 0xE0U ? 3 : 2;
        std::uint32_t key = 0;
        for (std::size_t k = 0; k < size; ++k) {
            key = key << 8U | (at + k < utf8.size() ? static_cast<unsigned char>(utf8[at + k]) : 0U);
        }
        const Slot& slot = SLOTS[slot_of(key)];
        if (slot.utf8 != key) {
            character_missing_from_the_table();
        }
        for (std::size_t k = 0; k < 2; ++k) {
            *cp932++ = static_cast<char>(slot.cp932[k]);
            *euc_jp++ = static_cast<char>(slot.euc_jp[k]);
        }
        at += size;
    }
}

} // namespace jis

} // namespace vessarin
