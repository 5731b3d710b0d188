// The day reading: the fortune of one day of the month for a person born on a given day.
#include "readings.hpp"

#include "../numerology/reduce.hpp"

namespace vessarin {

constexpr std::array<std::string_view, 10> DAY_TEXT{
    "",
    "初めて何かを体験する。新境地を開く日",
    "自分の内面を見つめ直す機会",
    "快適な楽しみを味わう。小さな喜びがある日",
    "地味な努力をしなくてはならない日",
    "変化の激しい日だ。ハプニングも起こる",
    "積極的活動をしなければ、楽しい日となる",
    "変動が多いが、概して幸運の日である",
    "仕事は疲れるわりに効果なし。遊ぶにはよい日",
    "活気にあふれた日。やりかけの仕事が完成する",
};

// Master numbers are never kept here: 11 folds to 2 and 29 to 11 and then 2.
void read_day(const RequestSet& requests, DayReading& reading)
{
    using numerology::digit_reduce;
    const DayPair& day = requests.day;
    const auto birth = digit_reduce(day.birth_day, false);
    const auto target = digit_reduce(day.target_day, false);
    reading.days = day;
    reading.number = digit_reduce(static_cast<std::int16_t>(birth + target), false);
    reading.text = DAY_TEXT[reading.number];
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
