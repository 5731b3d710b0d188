// Encodes UTF-8 text in code page 932 or EUC-JP through the table of JIS X 0208 rows and
// cells; see tools/make_jis_table.cpp for how the table is made.
#include "charset.hpp"

#include "jis_table.hpp"

namespace vessarin {
namespace {

bool is_continuation(unsigned char c)
{
    return (c & 0xC0U) == 0x80U;
}

// Reads one character of two or three bytes from the lead byte at text[at] on, and moves
// at past it. Zero when the bytes are not a well-formed character of that length; the
// repertoire has no character of four bytes.
char32_t decode(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if ((lead & 0xE0U) == 0xC0U && at + 1 < text.size() && is_continuation(byte(at + 1))) {
        const char32_t code_point = (lead & 0x1FU) << 6 | (byte(at + 1) & 0x3FU);
        at += 2;
        return code_point >= 0x80 ? code_point : 0;
    }
    if ((lead & 0xF0U) == 0xE0U && at + 2 < text.size() && is_continuation(byte(at + 1)) &&
        is_continuation(byte(at + 2))) {
        const char32_t code_point = (lead & 0x0FU) << 12 | (byte(at + 1) & 0x3FU) << 6 | (byte(at + 2) & 0x3FU);
        at += 3;
        return code_point >= 0x800 ? code_point : 0;
    }
    return 0;
}

} // namespace

std::uint16_t row_cell_of(char32_t code_point)
{
    const auto key = static_cast<std::uint32_t>(code_point);
    const std::uint32_t bucket = (key * jis::BUCKET_MULTIPLIER) >> (32 - jis::BUCKET_BITS);
    const std::uint32_t slot = ((key * jis::SLOT_MULTIPLIER) >> (32 - jis::SLOT_BITS)) ^ jis::DISPLACEMENT[bucket];
    const auto& entry = jis::SLOTS[slot];
    return entry.code_point == key && key != 0 ? entry.row_cell : 0;
}

bool encode(std::string_view text, Charset charset, Page& out)
{
    out.size = 0;
    out.overflowed = false;
    if (charset == Charset::utf8) {
        append(out, text);
        if (out.overflowed) {
            out.size = 0;
            return false;
        }
        return true;
    }
    // Every character of two or three bytes becomes two, so the result is never longer
    // than the text; the check below only guards a text longer than a page.
    char* const to = out.bytes.data();
    std::size_t size = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (size + (c < 0x80U ? 1 : 2) > Page::CAPACITY) {
            out.overflowed = true;
            return false;
        }
        if (c < 0x80U) {
            to[size++] = static_cast<char>(c);
            ++at;
            continue;
        }
        const std::uint16_t row_cell = row_cell_of(decode(text, at));
        if (row_cell == 0) {
            return false;
        }
        const unsigned row = row_cell >> 8U;
        const unsigned cell = row_cell & 0xFFU;
        if (charset == Charset::euc_jp) {
            to[size++] = static_cast<char>(row | 0x80U);
            to[size++] = static_cast<char>(cell | 0x80U);
        } else {
            // Shift-JIS packs two rows into one lead byte; odd rows take the lower
            // trail bytes, skipping 0x7F, and even rows the upper ones.
            to[size++] = static_cast<char>((row + 1) / 2 + (row <= 0x5EU ? 0x70U : 0xB0U));
            to[size++] = static_cast<char>(cell + ((row & 1U) != 0 ? (cell >= 0x60U ? 0x20U : 0x1FU) : 0x7EU));
        }
    }
    out.size = size;
    return true;
}

} // namespace vessarin
