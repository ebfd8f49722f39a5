/*
 * Redraws one line on stderr in place: Done paints the bar and Clear, which the destructor also
 * calls, wipes it.
 */
#include "cli/Progress.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "cli/Report.h"

namespace cli {

// The total > 1 test also keeps Done from dividing by zero.
Progress::Progress(std::size_t total, std::string verb)
    : total_(total), verb_(std::move(verb)), shown_(total > 1 && isatty(STDERR_FILENO) && !Quiet()) {}

Progress::~Progress() { Clear(); }

void Progress::Clear() {
    // Returns to column one and erases to the line's end.
    if (drawn_) std::fprintf(stderr, "\r\033[K");
    drawn_ = false;
}

void Progress::Done(std::size_t done) {
    if (!shown_ || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) return;
    constexpr std::size_t kWidth = 30;
    // Rounds down: 5 of 12 fills 150 / 12 = 12 cells. done must not exceed total_, or the unsigned
    // padding width below wraps.
    const std::size_t filled = done * kWidth / total_;
    std::fprintf(stderr, "\r%s [%s%s] %zu/%zu", verb_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), done, total_);
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace cli
