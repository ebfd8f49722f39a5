#pragma once
// The tool's messages: one line on standard error, "plindra-cli: SUBJECT: WORDS (REASON)", where SUBJECT is
// the file the message is about, WORDS the program's own words and REASON what the system or the 3-D layer
// gave. The error boxes of the layers below arrive here too, about the subject in force.
#include <string>

namespace cli {

inline constexpr const char* kProgramName = "plindra-cli";

// name in double quotes, a quote, backslash or control character in it (a line break) escaped as C
// writes it, so that any name stays on its message's one line.
[[nodiscard]] std::string Quoted(const std::string& name);
// name as it is, or Quoted when it holds a control character or begins or ends with a blank.
[[nodiscard]] std::string ShownName(const std::string& name);

// Writes the line; an empty subject or reason is left out. The subject is shown as ShownName shows it.
void Report(const std::string& subject, const std::string& words, const std::string& reason = {});
// Reports what is worth knowing but no failure, unless -q asked for quiet.
void Notice(const std::string& subject, const std::string& words);
// -q: notices and progress bars are left out; failures are still reported.
void SetQuiet(bool quiet);
[[nodiscard]] bool Quiet();
// Reports, then ends the command with exit status 1.
[[noreturn]] void Fail(const std::string& subject, const std::string& words, const std::string& reason = {});

// Makes error boxes lines of Report about the subject in force (ui::ErrorSubject).
void ReportErrorBoxes();

// Why path cannot be opened for reading, in the system's words ("No such file or directory"); empty when
// it can be.
std::string OpenFailureReason(const std::string& path);

}  // namespace cli
