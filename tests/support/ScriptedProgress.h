#pragma once
// A progress that records what it is told and asks to stop at a chosen call, as a user's Cancel would.
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/WorkProgress.h"

namespace test {

class ScriptedProgress : public ui::WorkProgress {
public:
    // stopAtCall counts from 1; 0 never stops.
    explicit ScriptedProgress(std::size_t stopAtCall = 0) : stopAt_(stopAtCall) {}
    bool Advance(std::uint64_t done, std::uint64_t total) override {
        calls.emplace_back(done, total);
        return stopAt_ == 0 || calls.size() < stopAt_;
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;

private:
    std::size_t stopAt_;
};

}  // namespace test
