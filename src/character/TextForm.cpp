/*
 * Reads a character file's text form into a CharacterFile and writes it back, keeping the old
 * spelling of lines whose values are unchanged. ReadTextForm cuts the bytes into lines, checks the
 * two heading lines and lets ReadFields pull the rest through a TextSource; the raw lines then go
 * into a TextSpelling. WriteTextForm has WriteFields push values into a TextSink, which pairs each
 * with the stored line at the same position. Both directions use the same parsing functions, so a
 * number's line is kept only if it would read back as the value being written.
 */
#include "character/TextForm.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "character/CharacterWalk.h"
#include "skin/CmxWriter.h"
#include "skin/TextTokens.h"

namespace character {
namespace {

constexpr std::size_t kQuotedChars = 40;

bool IsBlank(char c) { return skin::IsTextSpace(static_cast<unsigned char>(c)); }

// Cuts the text after 40 characters, so that a long line can't swamp an error message.
std::string Quoted(std::string_view s) {
    std::string q = "\"";
    q.append(s.substr(0, kQuotedChars));
    if (s.size() > kQuotedChars) q += "...";
    return q + "\"";
}

// A line's end: LF, or CR LF, or nothing at the end of the file.
std::string_view WithoutLineEnd(std::string_view line) {
    // The LF has to go first: a CR is part of the line's end only once it is the last character.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool IsBlankLine(std::string_view line) { return TrimBlanks(line).empty(); }

// Each field takes exactly one line, even a blank one: that gives an empty string, but is refused
// as a number. The lines are held by reference and must outlive the source.
class TextSource final : public FieldSource {
public:
    // lines: every line of the file with its end; fields start at first.
    TextSource(const std::vector<std::string_view>& lines, std::size_t first) : lines_(lines), next_(first) {}

    bool String(std::string& out, std::string_view what) override {
        std::string_view line;
        if (!Next(line, what)) return false;
        out.assign(line);
        return true;
    }
    bool Int(std::int32_t& out, std::string_view what) override {
        std::string_view line;
        if (!Next(line, what)) return false;
        if (!ParseTextInt(line, out)) return Bad(what, line, "a whole number of 32 bits");
        return true;
    }
    bool Float(float& out, std::string_view what) override {
        std::string_view line;
        if (!Next(line, what)) return false;
        if (!ParseTextFloat(line, out)) return Bad(what, line, "a finite number");
        return true;
    }
    bool Floats(float* out, int n, std::string_view what) override {
        std::string_view line;
        if (!Next(line, what)) return false;
        if (!ParseTextFloats(line, out, n))
            return Bad(what, line, n == 3 ? "three finite numbers between bars, | x y z |" : "four finite numbers between bars, | x y z w |");
        return true;
    }
    // The unit here is a line, so UnitsLeft is also the number of fields that can still be read.
    // It can't wrap below zero, as next_ stops at the number of lines.
    std::uint64_t MinUnits(FieldKind) const override { return 1; }
    std::uint64_t UnitsLeft() const override { return lines_.size() - next_; }
    std::string Where() const override { return "line " + std::to_string(next_); }
    // Blank lines after the last field are accepted; the first line with anything else on it is
    // refused and named by its number.
    bool Finish() override {
        for (std::size_t i = next_; i < lines_.size(); ++i)
            if (!IsBlankLine(lines_[i])) {
                error = "line " + std::to_string(i + 1) + ": " + Quoted(TrimBlanks(lines_[i])) +
                        " follows the last field of the file";
                return false;
            }
        return true;
    }

    // The index of the first line that no field took; ReadTextForm divides the stored fields from
    // the tail there.
    std::size_t NextLine() const { return next_; }

private:
    // Where() names the line just taken: next_ is then its 1-based number.
    bool Next(std::string_view& line, std::string_view what) {
        if (next_ >= lines_.size()) {
            error = "line " + std::to_string(next_ + 1) + ": the file ends where the " + std::string(what) + " should be";
            return false;
        }
        // The step forward comes before any parsing, so that Bad, through Where, names this line:
        // index 4 leaves next_ at 5, the line's number.
        line = TrimBlanks(lines_[next_++]);
        return true;
    }
    bool Bad(std::string_view what, std::string_view line, std::string_view expected) {
        error = Where() + ": the " + std::string(what) + " is " + Quoted(line) + ", not " + std::string(expected);
        return false;
    }

    const std::vector<std::string_view>& lines_;
    std::size_t next_;
};

// Writes each field our way, or as the spelling's line of the same place when that reads as the same value.
class TextSink final : public FieldSink {
public:
    // A null spelling means that every field is written our way. The sink keeps a reference and a
    // pointer, so the output and the spelling must outlive it.
    TextSink(std::string& out, const TextSpelling* spelling) : out_(out), spelling_(spelling) {}

    void String(std::string_view s) override {
        const std::string_view old = Old();
        // A stored line includes its line end, so an empty view means that there is no line at
        // this place, not that the field was empty.
        Emit(!old.empty() && TrimBlanks(old) == s, s);
    }
    void Int(std::int32_t v) override {
        std::int32_t was = 0;
        const std::string_view old = Old();
        // The longest value, -2147483648, takes 11 characters, so the conversion always fits.
        char buffer[16];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
        Emit(!old.empty() && ParseTextInt(old, was) && was == v, std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
    }
    void Float(float v) override {
        float was = 0;
        const std::string_view old = Old();
        std::string text;
        AppendTextFloat(text, v);
        Emit(!old.empty() && ParseTextFloat(old, was) && Same(&was, &v, 1), text);
    }
    void Floats(const float* v, int n) override {
        // Room for four numbers, the most that ParseTextFloats can read; n must not exceed it.
        float was[4] = {};
        const std::string_view old = Old();
        std::string text = "|";
        for (int i = 0; i < n; ++i) {
            text += ' ';
            AppendTextFloat(text, v[i]);
        }
        text += " |";
        Emit(!old.empty() && ParseTextFloats(old, was, n) && Same(was, v, n), text);
    }

    // To be called once, after the last field. The tail is written only when the new file has at
    // least as many fields as the old one had; with fewer, it is dropped.
    void Finish() {
        if (!spelling_ || field_ < spelling_->fields.size() || spelling_->tail.empty()) return;
        if (endPending_) out_ += LineEnd();
        out_ += spelling_->tail;
    }

private:
    // Compares bits rather than values: 0 and -0 are equal under ==, yet an old "0" must not stand
    // for a new -0.
    static bool Same(const float* a, const float* b, int n) { return std::memcmp(a, b, sizeof(float) * static_cast<std::size_t>(n)) == 0; }

    // The spelling's line for the field about to be written, or empty.
    std::string_view Old() const {
        if (!spelling_ || field_ >= spelling_->fields.size()) return {};
        return spelling_->fields[field_];
    }

    // Appends one field and moves to the next place, whether or not the old line was kept. After
    // an inserted field, later values meet shifted lines, and a line is then kept only where the
    // value happens to match.
    void Emit(bool keepOld, std::string_view ours) {
        // Only the file's last line may lack its end; when more follows it now, it gets one.
        if (endPending_) out_ += LineEnd();
        endPending_ = false;
        if (keepOld) {
            const std::string& old = spelling_->fields[field_];
            out_ += old;
            // A kept line is never empty, so back() is valid. The missing end is only noted here,
            // so a file that ended without one still does if nothing follows.
            endPending_ = old.back() != '\n';
        } else {
            out_.append(ours).append(LineEnd());
        }
        ++field_;
    }

    // New lines follow the first line of the file read: a bare LF there gives LF, anything else CR
    // LF, as does writing without a spelling. This matches the heading WriteTextForm writes
    // itself.
    std::string_view LineEnd() const {
        if (spelling_ && !spelling_->comment.ends_with("\r\n") && spelling_->comment.ends_with('\n')) return "\n";
        return "\r\n";
    }

    std::string& out_;
    const TextSpelling* spelling_;
    std::size_t field_ = 0;
    bool endPending_ = false;
};

}  // namespace

// The result is a view into the caller's text, not a copy, and is valid only as long as that text.
std::string_view TrimBlanks(std::string_view line) {
    line = WithoutLineEnd(line);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line;
}

bool ParseTextInt(std::string_view line, std::int32_t& out) {
    line = TrimBlanks(line);
    if (line.empty()) return false;
    // Read into 64 bits so that 2147483648 is seen to be out of range instead of wrapping. The
    // value is stored only after all checks, so out keeps its old value on failure.
    std::int64_t v = 0;
    const skin::TokenRead r = skin::ReadWholeToken(line.data(), line.data() + line.size(), v);
    if (r.status != skin::TokenStatus::Ok || r.end != line.data() + line.size()) return false;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool ParseTextFloat(std::string_view line, float& out) {
    line = TrimBlanks(line);
    if (line.empty()) return false;
    const skin::TokenRead r = skin::ReadRealToken(line.data(), line.data() + line.size(), out);
    // The token must reach the end of the line: "1.5 x" starts with a number but is refused.
    return r.status == skin::TokenStatus::Ok && r.end == line.data() + line.size();
}

// Takes exactly n numbers, at most 4: "| 1 2 3 |" passes for 3, runs out of text for 4 and has
// text left over for 2. The numbers are gathered apart first, so out is unchanged on failure.
bool ParseTextFloats(std::string_view line, float* out, int n) {
    line = TrimBlanks(line);
    // The length check keeps a single "|" from serving as both bars.
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') return false;
    const char* p = line.data() + 1;
    const char* end = line.data() + line.size() - 1;
    float values[4] = {};
    for (int i = 0; i < n; ++i) {
        while (p < end && IsBlank(*p)) ++p;
        if (p == end) return false;
        const skin::TokenRead r = skin::ReadRealToken(p, end, values[i]);
        if (r.status != skin::TokenStatus::Ok) return false;
        p = r.end;
    }
    while (p < end && IsBlank(*p)) ++p;
    if (p != end) return false;
    std::memcpy(out, values, sizeof(float) * static_cast<std::size_t>(n));
    return true;
}

void AppendTextFloat(std::string& out, float v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

// The spelling is filled only after everything has been read, so a refused file leaves it as it
// was; out may by then hold some of the fields.
bool ReadTextForm(std::string_view bytes, CharacterFile& out, TextSpelling& spelling, std::string& error) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t lf = bytes.find('\n', start);
        // Each line keeps its LF, so the lines joined give the file again. "a\nb" makes "a\n" and
        // "b"; a final LF starts no further, empty line.
        const std::size_t stop = lf == std::string_view::npos ? bytes.size() : lf + 1;
        lines.push_back(bytes.substr(start, stop - start));
        start = stop;
    }
    if (lines.empty() || !lines[0].starts_with("//")) {
        error = "line 1: a text character file starts with a comment line beginning \"//\"";
        return false;
    }
    if (lines.size() < 2) {
        error = "line 2: the file ends where \"version 300\" should be";
        return false;
    }
    const std::string_view version = TrimBlanks(lines[1]);
    std::int32_t number = 0;
    // "version" has 7 characters, so index 7 must be a blank: "version300" is refused, and a bare
    // "version" is caught by its length before that index is read.
    if (!version.starts_with("version") || version.size() == 7 || !IsBlank(version[7]) ||
        !ParseTextInt(version.substr(7), number)) {
        error = "line 2: " + Quoted(version) + " is no version line (\"version 300\")";
        return false;
    }
    if (number != 300) {
        error = "line 2: version " + std::to_string(number) + " is not read; only version 300 is";
        return false;
    }
    // Starts past the two heading lines but is given all of them, so that its messages count lines
    // from the top of the file.
    TextSource source(lines, 2);
    if (!ReadFields(source, out)) {
        error = source.error;
        return false;
    }
    spelling.comment.assign(lines[0]);
    spelling.version.assign(lines[1]);
    const std::size_t fieldEnd = source.NextLine();
    spelling.fields.assign(lines.begin() + 2, lines.begin() + static_cast<std::ptrdiff_t>(fieldEnd));
    spelling.tail.clear();
    for (std::size_t i = fieldEnd; i < lines.size(); ++i) spelling.tail.append(lines[i]);
    return true;
}

std::string WriteTextForm(const CharacterFile& file, const TextSpelling* spelling) {
    std::string out;
    // An empty comment marks a spelling without a heading; our own is written then, though its
    // field lines are still offered to the sink.
    if (spelling && !spelling->comment.empty()) {
        out += spelling->comment;
        out += spelling->version;
    } else {
        out.append(skin::kCharacterFileComment).append("\r\nversion 300\r\n");
    }
    TextSink sink(out, spelling);
    // Lines are paired by position, so WriteFields must go through the fields in the order
    // ReadFields takes them.
    WriteFields(file, sink);
    sink.Finish();
    return out;
}

}  // namespace character
