#pragma once
// A progress bar on a terminal for work over many files, shown once the work has taken a second (so a
// quick run prints nothing but its report) and gone again at the end; never with -q or off a terminal.
#include <chrono>
#include <cstddef>
#include <string>

namespace cli {

class Progress {
public:
    Progress(std::size_t total, std::string verb);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // done of total are finished.
    void Done(std::size_t done);
    // Takes the bar off the line, so a message can be printed; the next Done draws it again.
    void Clear();

private:
    std::size_t total_;
    std::string verb_;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace cli
