// Runs the terminal program: the words from main, the page the core composed written as
// every POSIX program writes it.
#include "run.hpp"

#include "front/entry.hpp"
#include "platform/posix/console.hpp"

namespace vessarin {

int run(int argc, const char* const* argv)
{
    Page page;
    const std::span<const char* const> words(argv + (argc > 0 ? 1 : 0), argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    return write_outcome(page, compose_run(words, page));
}

} // namespace vessarin
