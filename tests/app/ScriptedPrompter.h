#pragma once
// A prompter for tests that hands each dialog the shell runs to a script, which answers it; the titles of
// the dialogs and message boxes are kept in order.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "app/Prompter.h"

namespace apptest {

class ScriptPrompter : public app::Prompter {
public:
    explicit ScriptPrompter(std::function<int(QDialog&)> script) : script_(std::move(script)) {}
    void Message(QWidget*, const std::string& caption, const std::string&) override { titles->push_back(caption); }
    int Run(QDialog& dialog) override {
        titles->push_back(dialog.windowTitle().toStdString());
        return script_(dialog);
    }
    std::shared_ptr<std::vector<std::string>> titles = std::make_shared<std::vector<std::string>>();

private:
    std::function<int(QDialog&)> script_;
};

// Installs a ScriptPrompter while it lives.
class Scripted {
public:
    explicit Scripted(std::function<int(QDialog&)> script) {
        auto prompter = std::make_unique<ScriptPrompter>(std::move(script));
        titles = prompter->titles;
        previous_ = app::SetPrompter(std::move(prompter));
    }
    ~Scripted() { app::SetPrompter(std::move(previous_)); }
    Scripted(const Scripted&) = delete;
    Scripted& operator=(const Scripted&) = delete;
    std::shared_ptr<std::vector<std::string>> titles;

private:
    std::unique_ptr<app::Prompter> previous_;
};

}  // namespace apptest
