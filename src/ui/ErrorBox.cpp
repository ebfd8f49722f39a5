/*
 * Hands each message to one presenter shared by the whole program, or to standard error while none
 * is installed. The presenter and the current error subject are the shared state. ErrorSubject and
 * ErrorRecorder swap their own values in when constructed and put the earlier ones back when
 * destroyed, so nested objects must end in reverse order. The subject is not added to a message
 * here; a presenter reads it while the box is being shown.
 */
#include "ui/ErrorBox.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace ui {
namespace {

ErrorPresenter& Presenter() {
    static ErrorPresenter presenter;
    return presenter;
}

struct Subject {
    std::string file, reason;
};

Subject& CurrentSubject() {
    static Subject subject;
    return subject;
}

std::string FormatV(const char* format, va_list args) {
    char buffer[kErrorBoxBufferSize];
    // Leave room for "\r\n" and the zero: the message is cut, never overrun.
    std::vsnprintf(buffer, kErrorBoxBufferSize - 2, format, args);
    // A 300-character message is cut to 253, so n is 253, the line end fills 253 and 254, and 255
    // characters are returned.
    std::size_t n = std::strlen(buffer);
    buffer[n] = '\r';
    buffer[n + 1] = '\n';
    return std::string(buffer, n + 2);
}

}  // namespace

ErrorPresenter SetErrorPresenter(ErrorPresenter presenter) {
    // Returns an empty function if none was installed; installing that again restores the standard
    // error output.
    return std::exchange(Presenter(), std::move(presenter));
}

std::string FormatErrorBoxText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return text;
}

void ErrorBox(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    if (Presenter())
        Presenter()(kErrorBoxCaption, text);
    else
        std::fprintf(stderr, "%s: %s", kErrorBoxCaption, text.c_str());
}

void MessageBox(const std::string& caption, const std::string& text) {
    if (Presenter())
        Presenter()(caption, text);
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

ErrorSubject::ErrorSubject(std::string file, std::string reason)
    : previousFile_(std::exchange(CurrentSubject().file, std::move(file))),
      previousReason_(std::exchange(CurrentSubject().reason, std::move(reason))) {}

ErrorSubject::~ErrorSubject() {
    CurrentSubject().file = std::move(previousFile_);
    CurrentSubject().reason = std::move(previousReason_);
}

const std::string& ErrorSubject::File() { return CurrentSubject().file; }
const std::string& ErrorSubject::Reason() { return CurrentSubject().reason; }

std::string WithFileLine(const std::string& text, const std::string& file, const std::string& reason) {
    // With a reason, a text that already names the file still gets the line, since the reason
    // would otherwise be lost.
    if (file.empty() || (reason.empty() && text.find(file) != std::string::npos)) return text;
    std::string line = reason.empty() ? file : file + ": " + reason;
    if (text.find(line) != std::string::npos) return text;
    return text.empty() ? line : text + "\n" + line;
}

ErrorRecorder::ErrorRecorder() {
    // The lambda holds this, so the recorder must stay at one address until its destructor
    // uninstalls it.
    previous_ = SetErrorPresenter([this](const std::string& caption, const std::string& text) {
        captions_.push_back(caption);
        messages_.push_back(text);
    });
}

ErrorRecorder::~ErrorRecorder() { SetErrorPresenter(std::move(previous_)); }

std::string ErrorRecorder::Last() const {
    if (messages_.empty()) return {};
    const std::string& m = messages_.back();
    return m.ends_with("\r\n") ? m.substr(0, m.size() - 2) : m;
}

}  // namespace ui
