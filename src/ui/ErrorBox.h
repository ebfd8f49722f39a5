#pragma once
// The program's error box. The message is formatted printf-style into a 256-byte buffer, cut so that
// the appended "\r\n" and the terminating zero still fit, and handed to the installed presenter,
// which shows it modally with the program's name as its caption (every message box of the program carries that one title) and one OK button.
#include <functional>
#include <string>
#include <vector>

namespace ui {

inline constexpr const char* kErrorBoxCaption = "Plindra";
inline constexpr std::size_t kErrorBoxBufferSize = 256;

// Receives the finished text (ending in "\r\n") and returns once the user has closed the box.
using ErrorPresenter = std::function<void(const std::string& caption, const std::string& text)>;

// Installs the presenter for the whole program; returns the previous one. Without one, the text goes to
// standard error.
ErrorPresenter SetErrorPresenter(ErrorPresenter presenter);

// Integer and string conversions only, as the box's formatter takes no floating point.
void ErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A plain message box with its own caption (the program's own use kErrorBoxCaption) and one OK button, through the same
// presenter; the text is shown as given, with no buffer limit and nothing appended.
void MessageBox(const std::string& caption, const std::string& text);

// The text ErrorBox would show for these arguments.
std::string FormatErrorBoxText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Collects every error box and message box shown while it lives, for tests and for the headless front end.
class ErrorRecorder {
public:
    ErrorRecorder();
    ~ErrorRecorder();
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    const std::vector<std::string>& Messages() const { return messages_; }
    // The caption of each message, in the same order.
    const std::vector<std::string>& Captions() const { return captions_; }
    // The last message without the error box's trailing "\r\n", or empty.
    std::string Last() const;
    void Clear() {
        messages_.clear();
        captions_.clear();
    }

private:
    std::vector<std::string> messages_;
    std::vector<std::string> captions_;
    ErrorPresenter previous_;
};

}  // namespace ui
