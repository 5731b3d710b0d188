// The three readings: each fills its part of the record, and each composes its block of the
// page, which ends with an empty line, from that part alone.
#pragma once

#include "../front/requests.hpp"
#include "page.hpp"
#include "record.hpp"

#include <array>
#include <string_view>

namespace vessarin {

void report_birth(const BirthReading& reading, Page& page);
void report_name(const NameReading& reading, Page& page);
void report_day(const DayReading& reading, Page& page);

// The sentences the readings pick from, rows written without their final full stop. Tables
// indexed by a folded number that may be a master number have row 10 for 11 and row 11 for
// 22; tables indexed by a day of the month or by a number that is never 0 leave row 0 empty.
extern const std::array<std::string_view, 12> BIRTH_TITLE;
extern const std::array<std::string_view, 12> STRENGTH_TEXT;
extern const std::array<std::string_view, 12> WEAKNESS_TEXT;
extern const std::array<std::string_view, 32> BIRTHDAY_TEXT;
extern const std::array<std::string_view, 12> NAME_TEXT;
extern const std::array<std::string_view, 12> DESIRE_TEXT;
extern const std::array<std::string_view, 28> LETTER_TEXT;
extern const std::array<std::string_view, 10> DAY_TEXT;

// The rows of the list tables split into their items.
extern const std::array<ListRow, 12> STRENGTH_ITEMS;
extern const std::array<ListRow, 12> WEAKNESS_ITEMS;
extern const std::array<ListRow, 12> DESIRE_ITEMS;

} // namespace vessarin
