// Writes the record of the readings as one JSON document (RFC 8259) in UTF-8: the numbers,
// the texts as the page shows them, and the page's own text, so that a program that wants
// both asks once, and beside each number the steps by which it was reached. The field names
// are described in schema/readings.schema.json, whose id and version the document names.
#include "entry.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <utility>

namespace vessarin {
namespace {

// The document is written as runs of constant text, each holding the punctuation, the key
// and the quote that lead to a value, with the value copied after it: the texts of the
// program's own tables and a name's letters and digits hold no byte that JSON escapes (the
// tests check every row), and one copy per value keeps a run of --json about as cheap as a
// page.
void number_after(Page& page, std::string_view lead, int n)
{
    append(page, lead);
    append_number(page, n, 1);
}

void text_after(Page& page, std::string_view lead, std::string_view text)
{
    append(page, lead);
    append(page, text);
}

// The items of a list, after the text that opens them, as strings; the quote that closes
// the list's text is part of lead. An item ends at 、, whose three bytes are as many as the
// "," between two strings, so the row is copied whole and each 、 written over.
void items_after(Page& page, std::string_view lead, const ListText& list)
{
    append(page, lead);
    if (list.count() == 0) {
        append(page, "]}");
        return;
    }
    append_char(page, '"');
    const std::size_t at = page.size;
    append(page, list.text);
    if (page.size == at + list.text.size()) {
        for (std::size_t i = 1; i < list.count(); ++i) {
            std::memcpy(page.bytes.data() + at + list.row->start[i] - 3, "\",\"", 3);
        }
    }
    append(page, "\"]}");
}

// The first vowel or consonant as a string of one letter, or null for none.
void letter_after(Page& page, std::string_view lead, char letter)
{
    append(page, lead);
    if (letter == '\0') {
        append(page, "null");
        return;
    }
    append_char(page, '"');
    append_char(page, letter);
    append_char(page, '"');
}

// The document opens with the id of the schema it follows, which carries the program's
// version: {"schema":"urn:vessarin:readings:VERSION",
constexpr std::string_view SCHEMA_LEAD = "{\"schema\":\"urn:vessarin:readings:";
constexpr std::size_t OPENING_SIZE = SCHEMA_LEAD.size() + VERSION.size() + 2;
constexpr std::array<char, OPENING_SIZE> OPENING = [] {
    std::array<char, OPENING_SIZE> text{};
    auto* at = std::copy(SCHEMA_LEAD.begin(), SCHEMA_LEAD.end(), text.begin());
    at = std::copy(VERSION.begin(), VERSION.end(), at);
    *at++ = '"';
    *at = ',';
    return text;
}();

// The steps of one reading are written with no check per byte, straight into the page when
// it has room for the most they can take (append_steps): they are mostly numbers of one
// digit, and a check for each would cost more than the digit.
class StepsText {
public:
    // The name's steps are the longest: five folds, each with at most 64 bytes of keys and
    // punctuation, at most 2 * TERMS + 2 terms in all (both parts, the name number's two,
    // and the consonants and vowels of both parts) and VALUES values each, every number at
    // most five digits and a comma.
    static constexpr std::size_t CAPACITY = std::size_t{5} * 64 + 6 * (2 * Fold::TERMS + 2 + 5 * Fold::VALUES);

    // Writes from to on, which has room for CAPACITY bytes.
    explicit StepsText(char* to) : bytes(to) {}

    // Keys and punctuation are constants, copied as a few moves of known size.
    template <std::size_t N>
    void put(const char (&text)[N])
    {
        std::memcpy(bytes + size, text, N - 1);
        size += N - 1;
    }

    void put(std::string_view text)
    {
        copy_bytes(bytes + size, text.data(), text.size());
        size += text.size();
    }

    // The record's numbers are never negative, and at most 32767.
    void put_number(std::int16_t n)
    {
        if (n < 10) {
            bytes[size++] = static_cast<char>('0' + n);
            return;
        }
        std::array<char, 5> digits{};
        std::size_t used = 0;
        for (; n > 0; n = static_cast<std::int16_t>(n / 10)) {
            digits[used++] = static_cast<char>('0' + n % 10);
        }
        while (used > 0) {
            bytes[size++] = digits[--used];
        }
    }

    void put_numbers(std::span<const std::int16_t> numbers)
    {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (i > 0) {
                bytes[size++] = ',';
            }
            put_number(numbers[i]);
        }
    }

    std::string_view text() const { return {bytes, size}; }

private:
    char* bytes;
    std::size_t size = 0;
};

// One fold as {"terms":[...],"values":[...],"keep_master":...}, after the text that leads to
// it, which ends with the opening of its terms.
void put_fold(StepsText& out, std::string_view lead, const Fold& fold)
{
    out.put(lead);
    out.put_numbers(fold.term_list());
    out.put("],\"values\":[");
    out.put_numbers(fold.value_list());
    if (fold.keep_master) {
        out.put("],\"keep_master\":true}");
    } else {
        out.put("],\"keep_master\":false}");
    }
}

// A reading's steps close its object: its folds, each after the text that leads to it, the
// first lead opening the steps.
using LeadAndFold = std::pair<std::string_view, const Fold*>;

// The steps are written straight into the page when it has room for the most they can
// take, and otherwise into a buffer of their own, left uninitialised, that is then appended,
// which marks the page as overflowed when they do not fit after all.
void append_steps(Page& page, std::initializer_list<LeadAndFold> folds)
{
    const bool fits = Page::CAPACITY - page.size >= StepsText::CAPACITY;
    std::array<char, StepsText::CAPACITY> spare;
    StepsText out(fits ? page.bytes.data() + page.size : spare.data());
    for (const auto& [lead, fold] : folds) {
        put_fold(out, lead, *fold);
    }
    out.put("}},");
    if (fits) {
        page.size += out.text().size();
    } else {
        append(page, out.text());
    }
}

// Sentences are shown with the full stop that the tables leave out, and the lists as the
// page shows them: the strengths and weaknesses without one, the desires with one.
void append_birth(Page& page, const BirthReading& birth, const BirthSteps& steps)
{
    number_after(page, "\"birth\":{\"year\":", birth.date.year);
    number_after(page, ",\"month\":", birth.date.month);
    number_after(page, ",\"day\":", birth.date.day);
    number_after(page, ",\"number\":", birth.number);
    text_after(page, ",\"title\":\"", birth.title);
    text_after(page, "\",\"strengths\":{\"text\":\"", birth.strengths.text);
    items_after(page, "\",\"items\":[", birth.strengths);
    text_after(page, ",\"weaknesses\":{\"text\":\"", birth.weaknesses.text);
    items_after(page, "\",\"items\":[", birth.weaknesses);
    text_after(page, ",\"birthday_text\":\"", birth.birthday_text);
    append_steps(page, {{"。\",\"steps\":{\"year\":{\"terms\":[", &steps.year},
                        {",\"month\":{\"terms\":[", &steps.month},
                        {",\"day\":{\"terms\":[", &steps.day},
                        {",\"number\":{\"terms\":[", &steps.number}});
}

void append_name(Page& page, const NameReading& name, const NameSteps& steps)
{
    text_after(page, "\"name\":{\"surname\":\"", name.surname.text());
    text_after(page, "\",\"given_name\":\"", name.given.text());
    text_after(page, "\",\"surname_digits\":\"", name.surname.digit_text());
    text_after(page, "\",\"given_name_digits\":\"", name.given.digit_text());
    number_after(page, "\",\"surname_number\":", name.surname_number);
    number_after(page, ",\"given_name_number\":", name.given_number);
    number_after(page, ",\"number\":", name.name_number);
    number_after(page, ",\"consonant_number\":", name.consonant_number);
    number_after(page, ",\"vowel_number\":", name.vowel_number);
    letter_after(page, ",\"first_vowel\":", name.first_vowel);
    letter_after(page, ",\"first_consonant\":", name.first_consonant);
    text_after(page, ",\"text\":\"", name.name_text);
    text_after(page, "。\",\"first_vowel_text\":\"", name.vowel_text);
    text_after(page, "。\",\"first_consonant_text\":\"", name.consonant_text);
    text_after(page, "。\",\"outer_desire\":{\"text\":\"", name.outer_desire.text);
    items_after(page, "。\",\"items\":[", name.outer_desire);
    text_after(page, ",\"inner_desire\":{\"text\":\"", name.inner_desire.text);
    items_after(page, "。\",\"items\":[", name.inner_desire);
    append_steps(page, {{",\"steps\":{\"surname\":{\"terms\":[", &steps.surname},
                        {",\"given_name\":{\"terms\":[", &steps.given},
                        {",\"number\":{\"terms\":[", &steps.number},
                        {",\"consonant\":{\"terms\":[", &steps.consonant},
                        {",\"vowel\":{\"terms\":[", &steps.vowel}});
}

void append_day(Page& page, const DayReading& day, const DaySteps& steps)
{
    number_after(page, "\"day\":{\"birth_day\":", day.days.birth_day);
    number_after(page, ",\"target_day\":", day.days.target_day);
    number_after(page, ",\"number\":", day.number);
    text_after(page, ",\"text\":\"", day.text);
    append_steps(page, {{"。\",\"steps\":{\"birth_day\":{\"terms\":[", &steps.birth_day},
                        {",\"target_day\":{\"terms\":[", &steps.target_day},
                        {",\"number\":{\"terms\":[", &steps.number}});
}

} // namespace

void compose_json(const Readings& readings, Page& page)
{
    ReadingSteps steps;
    fold_steps(readings, steps);
    append(page, {OPENING.data(), OPENING.size()});
    if (readings.want_birth) {
        append_birth(page, readings.birth, steps.birth);
    }
    if (readings.want_name) {
        append_name(page, readings.name, steps.name);
    }
    if (readings.want_day) {
        append_day(page, readings.day, steps.day);
    }
    // The page's own text is composed straight into the document, as a string.
    append(page, "\"page\":\"");
    page.json_string = true;
    compose_page(readings, page);
    page.json_string = false;
    append(page, "\"}\n");
}

} // namespace vessarin
