// vessarin: a numerology fortune teller with Japanese output.
#include "run.hpp"

#include <unistd.h>

int main(int argc, char** argv)
{
    const int status = vessarin::run(argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer build keeps the exit handlers, which run its leak check.
    return status;
#else
    // The page went out with write(2) and nothing is buffered: the exit handlers (stdio's
    // flush, the C library's own destructors) would only cost a run more than its reading.
    _exit(status);
#endif
}
