#pragma once
// Long work tells how far it has come and learns whether to go on, without knowing what shows it (a
// progress dialog in the program, nothing in the command-line tool and most tests).
#include <cstdint>

namespace ui {

class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // done of total steps so far; false once the user has asked to stop, and from then on.
    [[nodiscard]] virtual bool Advance(std::uint64_t done, std::uint64_t total) = 0;
};

// Hands a run of steps to a progress every stride steps and at the last one, so a tight loop pays for a
// call only now and then. With no progress the work always goes on.
class ProgressSteps {
public:
    ProgressSteps(WorkProgress* progress, std::uint64_t total, std::uint64_t stride = 1024)
        : progress_(progress), total_(total), stride_(stride == 0 ? 1 : stride) {}

    // Step done of total; false once the work is to stop.
    [[nodiscard]] bool At(std::uint64_t done) {
        if (stopped_) return false;
        if (!progress_ || (done % stride_ != 0 && done != total_)) return true;
        stopped_ = !progress_->Advance(done, total_);
        return !stopped_;
    }
    [[nodiscard]] bool Stopped() const { return stopped_; }

private:
    WorkProgress* progress_;
    std::uint64_t total_;
    std::uint64_t stride_;
    bool stopped_ = false;
};

}  // namespace ui
