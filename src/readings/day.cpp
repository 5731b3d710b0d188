// The day reading: the fortune of one day of the month for a person born on a given day.
#include "readings.hpp"

#include "../numerology/reduce.hpp"

namespace vessarin {

// Master numbers are never kept here: 11 folds to 2 and 29 to 11 and then 2.
void read_day(const RequestSet& requests, DayReading& reading)
{
    using numerology::digit_reduce;
    const DayPair& day = requests.day;
    const auto birth = digit_reduce(day.birth_day, false);
    const auto target = digit_reduce(day.target_day, false);
    reading.days = day;
    reading.number = digit_reduce(static_cast<std::int16_t>(birth + target), false);
    reading.text = text_row<DAY_TEXT>(static_cast<std::size_t>(reading.number));
}

// The sentence comes from the row of the record's number, with its bytes in the Japanese sets.
void report_day(const DayReading& reading, Page& page)
{
    append(page, FIXED<"《">);
    append_number(page, reading.days.birth_day, 3);
    append(page, FIXED<" 日生まれの人の">);
    append_number(page, reading.days.target_day, 3);
    append(page, FIXED<" 日の運勢》\n　日霊数：">);
    append_number(page, reading.number, 3);
    append(page, FIXED<"\n">);
    append(page, fixed_row<DAY_TEXT>(static_cast<std::size_t>(reading.number)));
    append(page, FIXED<"。\n\n">);
}

} // namespace vessarin
