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

// The file the error boxes shown while it lives are about (a path, or "ARCHIVE.far:ENTRY"), with why it
// could not be used when the caller knows; the one before comes back after it. The presenters name it:
// the program on a line under the box's own words (WithFileLine), plindra-cli as the subject of its line.
class ErrorSubject {
public:
    explicit ErrorSubject(std::string file, std::string reason = {});
    ~ErrorSubject();
    ErrorSubject(const ErrorSubject&) = delete;
    ErrorSubject& operator=(const ErrorSubject&) = delete;

    // Empty while no subject is in force.
    [[nodiscard]] static const std::string& File();
    [[nodiscard]] static const std::string& Reason();

private:
    std::string previousFile_, previousReason_;
};

// text with "FILE: REASON" (or "FILE" without a reason) on a line of its own after it; text as it is when
// file is empty, or when it names file already and there is no reason to add.
[[nodiscard]] std::string WithFileLine(const std::string& text, const std::string& file, const std::string& reason = {});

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
