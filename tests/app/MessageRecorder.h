#pragma once
// A prompter for tests that keeps the text of every message box instead of showing it.
#include <string>
#include <vector>

#include "app/Prompter.h"

namespace apptest {

class MessageRecorder : public app::Prompter {
public:
    explicit MessageRecorder(std::vector<std::string>* shown) : shown_(shown) {}
    void Message(QWidget*, const std::string&, const std::string& text) override { shown_->push_back(text); }

private:
    std::vector<std::string>* shown_;
};

}  // namespace apptest
