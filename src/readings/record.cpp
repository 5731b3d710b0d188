// Fills the whole record: each requested reading, in the fixed order of the page.
#include "readings.hpp"

namespace vessarin {

void read_all(const RequestSet& requests, Readings& readings)
{
    readings.want_birth = requests.want_birth != 0;
    readings.want_name = requests.want_name != 0;
    readings.want_day = requests.want_day != 0;
    if (readings.want_birth) {
        read_birth(requests, readings.birth);
    }
    if (readings.want_name) {
        read_name(requests, readings.name);
    }
    if (readings.want_day) {
        read_day(requests, readings.day);
    }
}

} // namespace vessarin
