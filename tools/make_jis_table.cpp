// Writes src/readings/jis_table.hpp: the code page 932 and EUC-JP bytes of every character
// that the program's texts use, found through the C library's iconv, behind a perfect hash
// keyed by the character's UTF-8 bytes.
//
//   make_jis_table [--check] [--command TEXT] [-I FOLDER]... TABLE SOURCE...
//
// The characters are those inside the string literals of the sources and of the headers
// they include with quotes, looked for beside the including file and then in each -I
// folder. Each must be one JIS X 0208 character, two bytes in both sets, whose CP932 bytes
// follow from its EUC-JP row and cell; the tool fails, writing nothing, when one is not.
// It names on standard error each character that the table gains or loses against TABLE
// as it stands, then writes TABLE. With --check it writes nothing, and fails when TABLE is
// not what it would write, naming the characters that TABLE lacks and TEXT, the command
// that writes TABLE anew.
#include "iconv.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The table's shape. Twice as many slots as characters keeps the search for
// displacements short; 8 KiB of slots (eight bytes each) is small beside the texts themselves.
constexpr int BUCKET_BITS = 7;
constexpr int SLOT_BITS = 10;
constexpr std::uint32_t BUCKETS = 1U << BUCKET_BITS;
constexpr std::uint32_t SLOTS = 1U << SLOT_BITS;

// The command that writes the table in the default build, as the table's first line says.
constexpr std::string_view WRITE_COMMAND = "cmake --build build --target jis_table";

// Where a character is first used, for the messages.
struct Use {
    std::string file;
    int line = 0;
};
using Characters = std::map<char32_t, Use>;

// Decodes the UTF-8 sequence that starts at text[i], leaving i on its last byte.
char32_t decode_at(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + 1 < text.size(); ++k) {
        code_point = (code_point << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
    }
    return code_point;
}

bool is_word_character(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Collects the code points from U+0080 up that stand inside the string literals of a C++
// source, raw ones included, skipping comments and character literals. A quote inside a
// number is a digit separator (1'000), not the start of a character literal.
void collect_characters(std::string_view source, const std::string& file, Characters& characters)
{
    enum class State { code, line_comment, block_comment, string, raw_string, character };
    State state = State::code;
    std::size_t word_start = std::string_view::npos; // the identifier or number being read
    bool in_number = false;
    std::string raw_end; // the )delimiter" that ends a raw string literal
    int line = 1;
    const auto record = [&](std::size_t& i) {
        const char32_t code_point = decode_at(source, i);
        characters.try_emplace(code_point, Use{file, line});
    };
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        if (c == '\n') {
            ++line;
        }
        switch (state) {
        case State::code: {
            if (in_number && (c == '.' || (c == '\'' && is_word_character(next)))) {
                break;
            }
            if (is_word_character(c) || (c == '.' && is_digit(next))) {
                if (word_start == std::string_view::npos) {
                    word_start = i;
                    in_number = !std::isalpha(static_cast<unsigned char>(c)) && c != '_';
                }
                break;
            }
            const std::string_view word =
                word_start == std::string_view::npos ? std::string_view() : source.substr(word_start, i - word_start);
            word_start = std::string_view::npos;
            in_number = false;
            if (c == '/' && next == '/') {
                state = State::line_comment;
                ++i;
            } else if (c == '/' && next == '*') {
                state = State::block_comment;
                ++i;
            } else if (c == '"' && (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                const auto open = source.find('(', i);
                if (open == std::string_view::npos) {
                    return;
                }
                // R"delimiter( ends at )delimiter".
                raw_end = source.substr(i, open - i);
                raw_end.front() = ')';
                raw_end.push_back('"');
                i = open;
                state = State::raw_string;
            } else if (c == '"') {
                state = State::string;
            } else if (c == '\'') {
                state = State::character;
            }
            break;
        }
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
        case State::raw_string:
            if (source.compare(i, raw_end.size(), raw_end) == 0) {
                state = State::code;
                i += raw_end.size() - 1;
            } else if ((static_cast<unsigned char>(c) & 0x80) != 0) {
                record(i);
            }
            break;
        case State::string:
        case State::character:
            if (c == '\\') {
                if (next == '\n') {
                    ++line;
                }
                ++i;
            } else if ((state == State::string && c == '"') || (state == State::character && c == '\'')) {
                state = State::code;
            } else if (state == State::string && (static_cast<unsigned char>(c) & 0x80) != 0) {
                record(i);
            }
            break;
        }
    }
}

// The files named by the #include "..." lines of a source.
std::vector<std::string> quoted_includes(std::string_view source)
{
    std::vector<std::string> names;
    std::istringstream lines{std::string(source)};
    for (std::string line; std::getline(lines, line);) {
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#') {
            continue;
        }
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line.compare(i, 7, "include") != 0) {
            continue;
        }
        const auto open = line.find('"', i + 7);
        const auto close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close != std::string::npos) {
            names.push_back(line.substr(open + 1, close - open - 1));
        }
    }
    return names;
}

std::optional<std::string> read_file(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Reads a source and, once each, the headers it includes that can be found; false when the
// source itself cannot be read.
bool read_source(const std::filesystem::path& path, const std::vector<std::filesystem::path>& folders,
                 std::set<std::filesystem::path>& seen, Characters& characters)
{
    if (!seen.insert(std::filesystem::weakly_canonical(path)).second) {
        return true;
    }
    const auto source = read_file(path);
    if (!source) {
        std::fprintf(stderr, "make_jis_table: cannot read %s\n", path.c_str());
        return false;
    }
    collect_characters(*source, path.string(), characters);
    for (const auto& name : quoted_includes(*source)) {
        std::vector<std::filesystem::path> places{path.parent_path() / name};
        for (const auto& folder : folders) {
            places.push_back(folder / name);
        }
        const auto found = std::find_if(places.begin(), places.end(),
                                        [](const auto& place) { return std::filesystem::is_regular_file(place); });
        if (found != places.end() && !read_source(*found, folders, seen, characters)) {
            return false;
        }
    }
    return true;
}

std::string utf8_of(char32_t code_point)
{
    std::string text;
    if (code_point < 0x80) {
        return std::string(1, static_cast<char>(code_point));
    }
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

// "U+9B31 鬱", and where the character is first used when that is known.
std::string describe(char32_t code_point, const Use* use = nullptr)
{
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X ", static_cast<unsigned>(code_point));
    std::string text = number + utf8_of(code_point);
    if (use != nullptr) {
        text += " (" + use->file + ":" + std::to_string(use->line) + ")";
    }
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

char32_t code_point_of_key(std::uint32_t key)
{
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (const auto byte = static_cast<char>((key >> shift) & 0xFF); byte != 0 || !bytes.empty()) {
            bytes += byte;
        }
    }
    std::size_t i = 0;
    return bytes.empty() ? 0 : decode_at(bytes, i);
}

// The characters of a table that this tool wrote: the keys of its occupied slots.
std::set<char32_t> characters_of_table(std::string_view table)
{
    std::set<char32_t> characters;
    for (auto at = table.find("\n    {0x"); at != std::string_view::npos; at = table.find("\n    {0x", at + 1)) {
        const std::string number(table.substr(at + 8, 8));
        if (const auto key = static_cast<std::uint32_t>(std::strtoul(number.c_str(), nullptr, 16)); key != 0) {
            characters.insert(code_point_of_key(key));
        }
    }
    return characters;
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

std::string table_text(const Hash& hash, const std::map<std::uint32_t, Bytes>& bytes)
{
    std::ostringstream out;
    out << "// Written by `" << WRITE_COMMAND << "` (tools/make_jis_table.cpp); do not edit.\n"
        << "// The code page 932 and EUC-JP bytes of every character in the program's texts, as the\n"
           "// C library's iconv gives them, behind a perfect hash of the character's UTF-8 bytes.\n"
           "#pragma once\n\n"
           "#include <array>\n#include <cstdint>\n\n"
           "namespace vessarin::jis {\n\n"
        << "inline constexpr int CHARACTERS = " << bytes.size() << ";\n"
        << "inline constexpr int BUCKET_BITS = " << BUCKET_BITS << ";\n"
        << "inline constexpr int SLOT_BITS = " << SLOT_BITS << ";\n"
        << "inline constexpr std::uint32_t MULTIPLIER = " << hash.multiplier << "U;\n\n"
        << "inline constexpr std::array<std::uint16_t, " << BUCKETS << "> DISPLACEMENT{\n";
    char line[96];
    for (std::uint32_t b = 0; b < BUCKETS; ++b) {
        std::snprintf(line, sizeof line, "%s%u,%s", b % 16 == 0 ? "    " : " ", hash.displacement[b],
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
        const std::uint32_t key = hash.slots[s];
        const Bytes code = key == 0 ? Bytes{} : bytes.at(key);
        std::snprintf(line, sizeof line, "    {0x%06X, {0x%02X, 0x%02X}, {0x%02X, 0x%02X}},\n", key, code.cp932[0],
                      code.cp932[1], code.euc_jp[0], code.euc_jp[1]);
        out << line;
    }
    out << "}};\n\n} // namespace vessarin::jis\n";
    return out.str();
}

int usage()
{
    std::fputs("usage: make_jis_table [--check] [--command TEXT] [-I FOLDER]... TABLE SOURCE...\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool check = false;
    std::string command(WRITE_COMMAND);
    std::vector<std::filesystem::path> folders;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string_view option = argv[i];
        if (option == "--check") {
            check = true;
        } else if (option == "--command" && i + 1 < argc) {
            command = argv[++i];
        } else if (option == "-I" && i + 1 < argc) {
            folders.emplace_back(argv[++i]);
        } else {
            return usage();
        }
    }
    if (argc - i < 2) {
        return usage();
    }
    const std::filesystem::path table_path = argv[i++];

    Characters characters;
    std::set<std::filesystem::path> seen;
    for (; i < argc; ++i) {
        if (!read_source(argv[i], folders, seen, characters)) {
            return 1;
        }
    }
    std::map<std::uint32_t, Bytes> bytes;
    std::set<std::uint32_t> keys;
    for (const auto& [c, use] : characters) {
        const auto code = jis_of(c);
        if (!code) {
            std::fprintf(stderr, "make_jis_table: %s is not one JIS X 0208 character in both CP932 and EUC-JP\n",
                         describe(c, &use).c_str());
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
        std::fprintf(stderr, "make_jis_table: no perfect hash found for %zu characters\n", keys.size());
        return 1;
    }
    const std::string text = table_text(*hash, bytes);

    const auto old_text = read_file(table_path);
    const auto old_characters = characters_of_table(old_text.value_or(""));
    const std::string table_name = table_path.string();
    std::vector<std::string> added;
    std::vector<std::string> removed;
    for (const auto& [c, use] : characters) {
        if (old_characters.count(c) == 0) {
            added.push_back(describe(c, &use));
        }
    }
    for (const char32_t c : old_characters) {
        if (characters.count(c) == 0) {
            removed.push_back(describe(c));
        }
    }

    if (check) {
        if (old_text == text) {
            return 0;
        }
        for (const auto& character : added) {
            std::fprintf(stderr, "make_jis_table: %s lacks %s\n", table_name.c_str(), character.c_str());
        }
        for (const auto& character : removed) {
            std::fprintf(stderr, "make_jis_table: %s holds %s, which no text uses\n", table_name.c_str(),
                         character.c_str());
        }
        if (added.empty() && removed.empty()) {
            std::fprintf(stderr, "make_jis_table: %s is not what the tool writes from the texts\n", table_name.c_str());
        }
        std::fprintf(stderr, "make_jis_table: write it anew with: %s\n", command.c_str());
        return 1;
    }

    for (const auto& character : added) {
        std::fprintf(stderr, "make_jis_table: adds %s\n", character.c_str());
    }
    for (const auto& character : removed) {
        std::fprintf(stderr, "make_jis_table: removes %s\n", character.c_str());
    }
    if (old_text != text) {
        std::ofstream out(table_path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::fprintf(stderr, "make_jis_table: cannot write %s\n", table_name.c_str());
            return 1;
        }
    }
    return 0;
}
