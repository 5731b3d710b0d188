// The birth-date reading: the birth number folded from the year, month and day, with its
// title, strengths and weaknesses, and a sentence for the day of the month.
#include "readings.hpp"

#include "../numerology/reduce.hpp"

namespace vessarin {

constexpr std::array<ListRow, 12> STRENGTH_ITEMS = list_rows(STRENGTH_TEXT);
constexpr std::array<ListRow, 12> WEAKNESS_ITEMS = list_rows(WEAKNESS_TEXT);

namespace {

template <const auto& TABLE>
ListText list_text(const std::array<ListRow, 12>& items, std::size_t row)
{
    return {text_row<TABLE>(row), &items[row]};
}

} // namespace

// The month and the day are folded on their own before the three are added, and every
// fold keeps the master numbers.
void read_birth(const RequestSet& requests, BirthReading& reading)
{
    using numerology::digit_reduce;
    const BirthDate& birth = requests.birth;
    const auto year = numerology::year_reduce(birth.year, true);
    const auto month = digit_reduce(birth.month, true);
    const auto day = digit_reduce(birth.day, true);
    const auto number = digit_reduce(static_cast<std::int16_t>(year + month + day), true);
    const auto row = static_cast<std::size_t>(numerology::master_index(number));

    reading.date = birth;
    reading.number = number;
    reading.title = text_row<BIRTH_TITLE>(row);
    reading.strengths = list_text<STRENGTH_TEXT>(STRENGTH_ITEMS, row);
    reading.weaknesses = list_text<WEAKNESS_TEXT>(WEAKNESS_ITEMS, row);
    reading.birthday_text = text_row<BIRTHDAY_TEXT>(static_cast<std::size_t>(birth.day));
}

// The page is composed from the rows that the record's numbers pick, which are the texts of
// the record, so that each sentence comes with its bytes in the Japanese sets.
void report_birth(const BirthReading& reading, Page& page)
{
    const auto row = static_cast<std::size_t>(numerology::master_index(reading.number));
    append(page, FIXED<"《">);
    append_number(page, reading.date.year, 4);
    append(page, FIXED<" 年">);
    append_number(page, reading.date.month, 3);
    append(page, FIXED<" 月">);
    append_number(page, reading.date.day, 3);
    append(page, FIXED<" 日生まれの人の運勢》\n誕生数：">);
    append_number(page, reading.number, 3);
    append(page, FIXED<"　　〈 ">);
    append(page, fixed_row<BIRTH_TITLE>(row));
    append(page, FIXED<" 〉\n長所：">);
    append(page, fixed_row<STRENGTH_TEXT>(row));
    append(page, FIXED<"\n短所：">);
    append(page, fixed_row<WEAKNESS_TEXT>(row));
    append(page, FIXED<"\n　">);
    append(page, fixed_row<BIRTHDAY_TEXT>(static_cast<std::size_t>(reading.date.day)));
    append(page, FIXED<"。\n\n">);
}

} // namespace vessarin
