// Turns the argument words into one RequestSet, rejecting every malformed word.
#include "requests.hpp"

#include "../numerology/reduce.hpp"

#include <string_view>

namespace vessarin {
namespace {

// Numbers are 16-bit signed throughout; a wider one would wrap into a wrong month or a
// negative year, so it is refused instead.
constexpr std::int32_t NUMBER_LIMIT = 32767;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the comma-separated decimal fields of a /t or /d word. A field must start with a
// digit and its value is its leading digits; whatever follows them up to the comma is
// ignored, as is everything after the comma that ends the last field. A field that is
// missing because the comma before it is, is the one refused.
template <std::size_t N>
bool read_fields(std::string_view text, std::array<std::int16_t*, N> fields, std::array<Field, N> names, Field& refused)
{
    for (std::size_t i = 0; i < N; ++i) {
        refused = names[i];
        const auto comma = text.find(',');
        const std::string_view field(text.data(), comma == std::string_view::npos ? text.size() : comma);
        if (field.empty() || !is_digit(field.front())) {
            return false;
        }
        std::int32_t value = 0;
        for (const char c : field) {
            if (!is_digit(c)) {
                break;
            }
            value = value * 10 + (c - '0');
            if (value > NUMBER_LIMIT) {
                return false;
            }
        }
        *fields[i] = static_cast<std::int16_t>(value);
        if (i + 1 < N) {
            if (comma == std::string_view::npos) {
                refused = names[i + 1];
                return false;
            }
            text.remove_prefix(comma + 1);
        }
    }
    refused = Field::none;
    return true;
}

bool in_range(std::int16_t value, std::int16_t low, std::int16_t high)
{
    return value >= low && value <= high;
}

// Letters go into the current part of the buffer; any other byte closes the part. The
// separator that closes the surname is kept in slot 0 of the given name.
bool read_name(std::string_view text, NameBuffer& name, Field& refused)
{
    for (char c : text) {
        if (name.part == NameBuffer::CLOSED) {
            break;
        }
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c >= 'A' && c <= 'Z') {
            auto& count = name.count[name.part];
            if (count == NameBuffer::SLOTS) {
                refused = name.part == NameBuffer::SURNAME ? Field::surname : Field::given_name;
                return false;
            }
            name.letters[name.part][count] = c;
            name.values[name.part][count] = numerology::LETTER_VALUE[c - 'A'];
            ++count;
            continue;
        }
        ++name.part;
        if (name.part == NameBuffer::GIVEN) {
            name.letters[NameBuffer::GIVEN][0] = c;
            name.values[NameBuffer::GIVEN][0] = 0;
            name.count[NameBuffer::GIVEN] = 1;
        }
    }
    return true;
}

} // namespace

bool parse_argument(std::string_view word, RequestSet& requests, Field& refused)
{
    refused = Field::none;
    if (word.size() < 2 || (word[0] != '/' && word[0] != '-')) {
        return false;
    }
    const std::string_view text(word.data() + 2, word.size() - 2);
    switch (word[1]) {
    case 'T':
    case 't': {
        requests.want_birth = 1;
        auto& birth = requests.birth;
        if (!read_fields<3>(text, {&birth.year, &birth.month, &birth.day}, {Field::year, Field::month, Field::day},
                            refused)) {
            return false;
        }
        refused = !in_range(birth.month, 1, 12) ? Field::month : !in_range(birth.day, 1, 31) ? Field::day : Field::none;
        return refused == Field::none;
    }
    case 'D':
    case 'd': {
        requests.want_day = 1;
        auto& day = requests.day;
        if (!read_fields<2>(text, {&day.birth_day, &day.target_day}, {Field::birth_day, Field::target_day}, refused)) {
            return false;
        }
        refused = in_range(day.birth_day, 1, 31) ? Field::none : Field::birth_day;
        return refused == Field::none;
    }
    case 'S':
    case 's':
        requests.want_name = 1;
        return read_name(text, requests.name, refused);
    default:
        return false;
    }
}

bool parse_arguments(std::span<const char* const> words, RequestSet& requests, Refusal& refusal)
{
    // The first rejected word ends the scan: later words are not looked at.
    for (std::size_t i = 0; i < words.size(); ++i) {
        Field refused = Field::none;
        if (words[i] == nullptr || !parse_argument(words[i], requests, refused)) {
            refusal = {static_cast<std::int32_t>(i), refused};
            return false;
        }
    }
    return true;
}

bool parse_arguments(std::span<const char* const> words, RequestSet& requests)
{
    Refusal refusal;
    return parse_arguments(words, requests, refusal);
}

} // namespace vessarin
