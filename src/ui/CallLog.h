#pragma once
// The call log the recording window implementations keep: one line per call that changes something, in
// order ("SetChecked 201 1", "AddEntry L_ARM1"), so a test can see what was asked and in which order.
#include <string>
#include <utility>
#include <vector>

namespace ui {

class CallLog {
public:
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

protected:
    void Record(std::string call) { calls_.push_back(std::move(call)); }
    static const char* Flag(bool value) { return value ? "1" : "0"; }

private:
    std::vector<std::string> calls_;
};

}  // namespace ui
