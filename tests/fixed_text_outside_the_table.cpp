// Must not compile: 鬱 is in JIS X 0208, but no text of the program uses it, so the table
// lacks it, and a fixed text that holds it stops the build (tests/CMakeLists.txt).
#include "readings/page.hpp"

void append_a_character_outside_the_table(vessarin::Page& page)
{
    vessarin::append(page, vessarin::FIXED<"鬱">);
}
