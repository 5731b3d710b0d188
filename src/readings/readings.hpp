// The three readings: each fills its part of the record, and each composes its block of the
// page, which ends with an empty line, from that part alone.
#pragma once

#include "../front/requests.hpp"
#include "page.hpp"
#include "record.hpp"
#include "texts.hpp"

#include <array>
#include <string_view>

namespace vessarin {

void report_birth(const BirthReading& reading, Page& page);
void report_name(const NameReading& reading, Page& page);
void report_day(const DayReading& reading, Page& page);

// The rows of the list tables split into their items.
extern const std::array<ListRow, 12> STRENGTH_ITEMS;
extern const std::array<ListRow, 12> WEAKNESS_ITEMS;
extern const std::array<ListRow, 12> DESIRE_ITEMS;

} // namespace vessarin
