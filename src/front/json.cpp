// Writes the record of the readings as one JSON document (RFC 8259) in UTF-8: the numbers,
// the texts as the page shows them, and the page's own text, so that a program that wants
// both asks once. The field names are described in schema/readings.schema.json.
#include "entry.hpp"

namespace vessarin {
namespace {

// Appends text as a JSON string. The texts are the program's own and the name's letters,
// so only the page's newlines and the backslash of a name without a consonant need an
// escape; the other control characters are escaped all the same.
void append_string(Page& page, std::string_view text)
{
    constexpr std::string_view hex = "0123456789abcdef";
    append_char(page, '"');
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        append(page, text.substr(start, i - start));
        start = i + 1;
        append_char(page, '\\');
        if (c == '\n') {
            append_char(page, 'n');
        } else if (c == '"' || c == '\\') {
            append_char(page, static_cast<char>(c));
        } else {
            append(page, "u00");
            append_char(page, hex[c >> 4U]);
            append_char(page, hex[c & 0xFU]);
        }
    }
    append(page, text.substr(start));
    append_char(page, '"');
}

// A sentence as the page shows it, with the full stop the tables leave out.
void append_sentence(Page& page, std::string_view sentence)
{
    append_char(page, '"');
    append(page, sentence);
    append(page, "。\"");
}

void append_key(Page& page, std::string_view key)
{
    append_char(page, '"');
    append(page, key);
    append(page, "\":");
}

void append_number_field(Page& page, std::string_view key, int n)
{
    append_key(page, key);
    append_number(page, n, 1);
    append_char(page, ',');
}

void append_items(Page& page, std::span<const std::string_view> items)
{
    append(page, ",\"items\":[");
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            append_char(page, ',');
        }
        append_string(page, items[i]);
    }
    append_char(page, ']');
}

// A list that the page shows as it stands (strengths, weaknesses).
void append_list(Page& page, std::string_view key, const ListText& list)
{
    append_key(page, key);
    append(page, "{\"text\":");
    append_string(page, list.text);
    append_items(page, list.items);
    append_char(page, '}');
}

// A list that the page shows as a sentence (the desires).
void append_sentence_list(Page& page, std::string_view key, const ListText& list)
{
    append_key(page, key);
    append(page, "{\"text\":");
    append_sentence(page, list.text);
    append_items(page, list.items);
    append_char(page, '}');
}

void append_letter(Page& page, std::string_view key, char letter)
{
    append_key(page, key);
    if (letter == '\0') {
        append(page, "null,");
        return;
    }
    append_char(page, '"');
    append_char(page, letter);
    append(page, "\",");
}

void append_birth(Page& page, const BirthReading& birth)
{
    append(page, "\"birth\":{");
    append_number_field(page, "year", birth.date.year);
    append_number_field(page, "month", birth.date.month);
    append_number_field(page, "day", birth.date.day);
    append_number_field(page, "number", birth.number);
    append_key(page, "title");
    append_string(page, birth.title);
    append_char(page, ',');
    append_list(page, "strengths", birth.strengths);
    append_char(page, ',');
    append_list(page, "weaknesses", birth.weaknesses);
    append_char(page, ',');
    append_key(page, "birthday_text");
    append_sentence(page, birth.birthday_text);
    append(page, "},");
}

void append_name(Page& page, const NameReading& name)
{
    append(page, "\"name\":{");
    append_key(page, "surname");
    append_string(page, name.surname.text());
    append_char(page, ',');
    append_key(page, "given_name");
    append_string(page, name.given.text());
    append_char(page, ',');
    append_key(page, "surname_digits");
    append_string(page, name.surname.digit_text());
    append_char(page, ',');
    append_key(page, "given_name_digits");
    append_string(page, name.given.digit_text());
    append_char(page, ',');
    append_number_field(page, "surname_number", name.surname_number);
    append_number_field(page, "given_name_number", name.given_number);
    append_number_field(page, "number", name.name_number);
    append_number_field(page, "consonant_number", name.consonant_number);
    append_number_field(page, "vowel_number", name.vowel_number);
    append_letter(page, "first_vowel", name.first_vowel);
    append_letter(page, "first_consonant", name.first_consonant);
    append_key(page, "text");
    append_sentence(page, name.name_text);
    append_char(page, ',');
    append_key(page, "first_vowel_text");
    append_sentence(page, name.vowel_text);
    append_char(page, ',');
    append_key(page, "first_consonant_text");
    append_sentence(page, name.consonant_text);
    append_char(page, ',');
    append_sentence_list(page, "outer_desire", name.outer_desire);
    append_char(page, ',');
    append_sentence_list(page, "inner_desire", name.inner_desire);
    append(page, "},");
}

void append_day(Page& page, const DayReading& day)
{
    append(page, "\"day\":{");
    append_number_field(page, "birth_day", day.days.birth_day);
    append_number_field(page, "target_day", day.days.target_day);
    append_number_field(page, "number", day.number);
    append_key(page, "text");
    append_sentence(page, day.text);
    append(page, "},");
}

} // namespace

void compose_json(const Readings& readings, Page& page)
{
    append_char(page, '{');
    if (readings.want_birth) {
        append_birth(page, readings.birth);
    }
    if (readings.want_name) {
        append_name(page, readings.name);
    }
    if (readings.want_day) {
        append_day(page, readings.day);
    }
    Page text;
    compose_page(readings, text);
    if (text.overflowed) {
        page.overflowed = true;
    }
    append_key(page, "page");
    append_string(page, text.text());
    append(page, "}\n");
}

} // namespace vessarin
