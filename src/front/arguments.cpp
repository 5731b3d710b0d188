// Takes the argument words, one at a time, into one RequestSet, rejecting every malformed
// word.
#include "requests.hpp"

#include "../numerology/reduce.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vessarin {
namespace {

// Numbers are 16-bit signed throughout; a wider one would wrap into a wrong month or a
// negative year, so it is refused instead.
constexpr std::int32_t NUMBER_LIMIT = 32767;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The rest of a word after its option letters, read one byte at a time up to its NUL. A
// word from the command line is read in place, never measured first, since every word of a
// run passes through here.
struct WordBytes {
    const char* at;

    bool done() const { return *at == '\0'; }
    char get() const { return *at; }
    void next() { ++at; }
};

// Reads the comma-separated decimal fields of a /t or /d word. A field must start with a
// digit and its value is its leading digits; whatever follows them up to the comma is
// ignored, as is everything after the comma that ends the last field. A field that is
// missing because the comma before it is, is the one refused.
template <std::size_t N>
bool read_fields(WordBytes text, const std::array<std::int16_t*, N> fields, const std::array<Field, N> names,
                 Field& refused)
{
    for (std::size_t i = 0; i < N; ++i) {
        refused = names[i];
        // An empty field starts with its comma or ends the word.
        if (text.done() || !is_digit(text.get())) {
            return false;
        }
        std::int32_t value = 0;
        for (; !text.done() && is_digit(text.get()); text.next()) {
            value = value * 10 + (text.get() - '0');
            if (value > NUMBER_LIMIT) {
                return false;
            }
        }
        while (!text.done() && text.get() != ',') {
            text.next();
        }
        *fields[i] = static_cast<std::int16_t>(value);
        if (i + 1 < N) {
            if (text.done()) {
                refused = names[i + 1];
                return false;
            }
            text.next();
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
bool read_name(WordBytes text, NameBuffer& name, Field& refused)
{
    for (; !text.done(); text.next()) {
        if (name.part == NameBuffer::CLOSED) {
            break;
        }
        char c = text.get();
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

// Takes the word whose option letter is option and whose rest is text into the record.
bool read_option(char option, WordBytes text, RequestSet& requests, Field& refused)
{
    switch (option) {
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

} // namespace

bool parse_word(const char* word, RequestSet& requests, Field& refused)
{
    refused = Field::none;
    // A word of one byte has its NUL second, which is no option letter.
    if (word[0] != '/' && word[0] != '-') {
        return false;
    }
    return word[1] != '\0' && read_option(word[1], WordBytes{word + 2}, requests, refused);
}

} // namespace vessarin
