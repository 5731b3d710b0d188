// Writes src/front/jis_table.hpp: the code page 932 and EUC-JP bytes of every character
// that the program's texts use, found through the C library's iconv, behind a perfect hash
// keyed by the character's UTF-8 bytes.
//
//   make_jis_table SOURCE... > src/front/jis_table.hpp
//
// The characters are those inside the string literals of the sources. Each must be one
// JIS X 0208 character, two bytes in both sets, whose CP932 bytes follow from its EUC-JP
// row and cell; the tool fails, writing nothing, when one is not.
#include "iconv.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The table's shape. Twice as many slots as characters keeps the search for
// displacements short; 4 KiB of slots is small beside the texts themselves.
constexpr int BUCKET_BITS = 7;
constexpr int SLOT_BITS = 10;
constexpr std::uint32_t BUCKETS = 1U << BUCKET_BITS;
constexpr std::uint32_t SLOTS = 1U << SLOT_BITS;

// Decodes the UTF-8 string literals of a C++ source, skipping comments and character
// literals, and collects the code points from U+0080 up.
void collect_characters(const std::string& source, std::set<char32_t>& characters)
{
    enum class State { code, line_comment, block_comment, string, character };
    State state = State::code;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        switch (state) {
        case State::code:
            if (c == '/' && next == '/') {
                state = State::line_comment;
            } else if (c == '/' && next == '*') {
                state = State::block_comment;
            } else if (c == '"') {
                state = State::string;
            } else if (c == '\'') {
                state = State::character;
            }
            break;
        case State::line_comment:
            if (c == '\n') {
                state = State::code;
            }
            break;
        case State::block_comment:
            if (c == '*' && next == '/') {
                state = State::code;
                ++i;
            }
            break;
        case State::string:
        case State::character:
            if (c == '\\') {
                ++i;
            } else if ((state == State::string && c == '"') || (state == State::character && c == '\'')) {
                state = State::code;
            } else if (state == State::string && (static_cast<unsigned char>(c) & 0x80) != 0) {
                const auto lead = static_cast<unsigned char>(c);
                const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                char32_t code_point = lead & (0x7F >> length);
                for (int k = 1; k < length && i + 1 < source.size(); ++k) {
                    code_point = (code_point << 6) | (static_cast<unsigned char>(source[++i]) & 0x3F);
                }
                characters.insert(code_point);
            }
            break;
        }
    }
}

std::string utf8_of(char32_t code_point)
{
    std::string text;
    if (code_point < 0x800) {
        text += static_cast<char>(0xC0 | (code_point >> 6));
    } else if (code_point < 0x10000) {
        text += static_cast<char>(0xE0 | (code_point >> 12));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code_point >> 18));
        text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    }
    text += static_cast<char>(0x80 | (code_point & 0x3F));
    return text;
}

std::optional<std::string> convert(const std::string& text, const char* to_code)
{
    return vessarin::testing::iconv_convert(text, "UTF-8", to_code);
}

struct Bytes {
    unsigned char cp932[2];
    unsigned char euc_jp[2];
};

std::optional<Bytes> jis_of(char32_t code_point)
{
    const auto euc = convert(utf8_of(code_point), "EUC-JP");
    const auto sjis = convert(utf8_of(code_point), "CP932");
    if (!euc || !sjis || euc->size() != 2 || sjis->size() != 2) {
        return std::nullopt;
    }
    const unsigned row = static_cast<unsigned char>((*euc)[0]) - 0x80U;
    const unsigned cell = static_cast<unsigned char>((*euc)[1]) - 0x80U;
    if (row < 0x21 || row > 0x74 || cell < 0x21 || cell > 0x7E) {
        return std::nullopt;
    }
    const unsigned lead = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
    const unsigned trail = cell + ((row & 1) != 0 ? (cell >= 0x60 ? 0x20 : 0x1F) : 0x7E);
    if (static_cast<unsigned char>((*sjis)[0]) != lead || static_cast<unsigned char>((*sjis)[1]) != trail) {
        return std::nullopt;
    }
    return Bytes{{static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)},
                 {static_cast<unsigned char>(row | 0x80), static_cast<unsigned char>(cell | 0x80)}};
}

// The key of a character: its UTF-8 bytes, the lead byte highest. Keys of two and three
// bytes cannot collide, and no malformed sequence has the key of a character.
std::uint32_t key_of(char32_t code_point)
{
    std::uint32_t key = 0;
    for (const char byte : utf8_of(code_point)) {
        key = key << 8 | static_cast<unsigned char>(byte);
    }
    return key;
}

// One product gives both hashes: its top bits choose the bucket and the bits below them
// the character's home slot, which the bucket's displacement then moves by exclusive or.
struct Hash {
    std::uint32_t multiplier = 0;
    std::array<std::uint16_t, BUCKETS> displacement{};
    std::array<std::uint32_t, SLOTS> slots{};
};

std::uint32_t bucket_of(const Hash& hash, std::uint32_t key)
{
    return (key * hash.multiplier) >> (32 - BUCKET_BITS);
}

std::uint32_t home_of(const Hash& hash, std::uint32_t key)
{
    return ((key * hash.multiplier) >> (32 - BUCKET_BITS - SLOT_BITS)) & (SLOTS - 1);
}

// Hash and displace: the characters are grouped into buckets by one hash, and the largest
// buckets first are each given the displacement that moves all of their characters into
// free slots of the second hash. The multipliers come from a fixed sequence, so the same
// characters always give the same table.
std::optional<Hash> find_hash(const std::set<std::uint32_t>& characters)
{
    std::uint32_t state = 0x9E3779B9U;
    const auto next_odd = [&state] {
        state = state * 1664525U + 1013904223U;
        return state | 1U;
    };
    for (int attempt = 0; attempt < 1000; ++attempt) {
        Hash hash;
        hash.multiplier = next_odd();
        std::array<std::vector<std::uint32_t>, BUCKETS> buckets;
        for (const std::uint32_t c : characters) {
            buckets[bucket_of(hash, c)].push_back(c);
        }
        std::vector<std::uint32_t> order(BUCKETS);
        for (std::uint32_t b = 0; b < BUCKETS; ++b) {
            order[b] = b;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&buckets](auto a, auto b) { return buckets[a].size() > buckets[b].size(); });
        std::array<bool, SLOTS> used{};
        bool placed_all = true;
        for (const auto b : order) {
            bool placed = buckets[b].empty();
            for (std::uint32_t d = 0; d < SLOTS && !placed; ++d) {
                std::vector<std::uint32_t> taken;
                for (const std::uint32_t c : buckets[b]) {
                    const auto slot = home_of(hash, c) ^ d;
                    if (used[slot] || std::find(taken.begin(), taken.end(), slot) != taken.end()) {
                        break;
                    }
                    taken.push_back(slot);
                }
                if (taken.size() == buckets[b].size()) {
                    for (std::size_t k = 0; k < taken.size(); ++k) {
                        used[taken[k]] = true;
                        hash.slots[taken[k]] = buckets[b][k];
                    }
                    hash.displacement[b] = static_cast<std::uint16_t>(d);
                    placed = true;
                }
            }
            if (!placed) {
                placed_all = false;
                break;
            }
        }
        if (placed_all) {
            return hash;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    std::set<char32_t> characters;
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "make_jis_table: cannot read %s\n", argv[i]);
            return 1;
        }
        const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        collect_characters(source, characters);
    }
    std::map<std::uint32_t, Bytes> bytes;
    std::set<std::uint32_t> keys;
    for (const char32_t c : characters) {
        const auto code = jis_of(c);
        if (!code) {
            std::fprintf(stderr, "make_jis_table: U+%04X is not one JIS X 0208 character in both CP932 and EUC-JP\n",
                         static_cast<unsigned>(c));
            return 1;
        }
        bytes[key_of(c)] = *code;
        keys.insert(key_of(c));
    }
    if (keys.size() > SLOTS / 2) {
        std::fprintf(stderr, "make_jis_table: %zu characters need a larger table\n", keys.size());
        return 1;
    }
    const auto hash = find_hash(keys);
    if (!hash) {
        std::fprintf(stderr, "make_jis_table: no perfect hash found\n");
        return 1;
    }

    std::ostringstream out;
    out << "// The code page 932 and EUC-JP bytes of every character in the program's texts, behind a\n"
           "// perfect hash of the character's UTF-8 bytes. Written by tools/make_jis_table.cpp from\n"
           "// the C library's iconv; do not edit.\n"
           "#pragma once\n\n"
           "#include <array>\n#include <cstdint>\n\n"
           "namespace vessarin::jis {\n\n"
        << "inline constexpr int CHARACTERS = " << keys.size() << ";\n"
        << "inline constexpr int BUCKET_BITS = " << BUCKET_BITS << ";\n"
        << "inline constexpr int SLOT_BITS = " << SLOT_BITS << ";\n"
        << "inline constexpr std::uint32_t MULTIPLIER = " << hash->multiplier << "U;\n\n"
        << "inline constexpr std::array<std::uint16_t, " << BUCKETS << "> DISPLACEMENT{\n";
    char line[96];
    for (std::uint32_t b = 0; b < BUCKETS; ++b) {
        std::snprintf(line, sizeof line, "%s%u,%s", b % 16 == 0 ? "    " : " ", hash->displacement[b],
                      b % 16 == 15 ? "\n" : "");
        out << line;
    }
    out << "};\n\n"
           "// A slot holds the UTF-8 bytes of a character, the lead byte highest, and its two bytes\n"
           "// in each set; an empty slot holds zeros, which no character's key is.\n"
           "struct Slot {\n"
           "    std::uint32_t utf8;\n"
           "    std::array<unsigned char, 2> cp932;\n"
           "    std::array<unsigned char, 2> euc_jp;\n"
           "};\n\n"
        << "inline constexpr std::array<Slot, " << SLOTS << "> SLOTS{{\n";
    for (std::uint32_t s = 0; s < SLOTS; ++s) {
        const std::uint32_t key = hash->slots[s];
        const Bytes code = key == 0 ? Bytes{} : bytes.at(key);
        std::snprintf(line, sizeof line, "    {0x%06X, {0x%02X, 0x%02X}, {0x%02X, 0x%02X}},\n", key, code.cp932[0],
                      code.cp932[1], code.euc_jp[0], code.euc_jp[1]);
        out << line;
    }
    out << "}};\n\n} // namespace vessarin::jis\n";
    std::fputs(out.str().c_str(), stdout);
    return 0;
}
