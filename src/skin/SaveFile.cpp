/*
 * Writes a file through QSaveFile, which collects the bytes in a temporary file and puts it in the
 * target's place on commit. Each failure before that returns with a message and leaves the target
 * alone.
 */
#include "skin/SaveFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <algorithm>

namespace skin {

namespace {

// Shared by all saves of the process until it is set again; empty means no limit.
std::optional<std::size_t> g_byteLimit;

SaveOutcome Failure(const std::string& path, const QString& reason) {
    return {false, "Could not write " + path + ": " + reason.toStdString()};
}

}  // namespace

void SetSaveByteLimitForTesting(std::optional<std::size_t> limit) { g_byteLimit = limit; }

SaveOutcome SaveFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return {false, "Could not write the file: no file name was given"};
    const QString name = QString::fromStdString(path);
    // A file marked read-only stays as it is even for a user (root) whom the system would let replace it.
    const QFileInfo existing(name);
    if (existing.exists() && existing.isFile() && !(existing.permissions() & QFileDevice::WriteOwner))
        return Failure(path, QStringLiteral("the file is read-only"));
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) return Failure(path, file.errorString());
    std::size_t allowed = bytes.size();
    if (g_byteLimit) allowed = std::min(allowed, *g_byteLimit);
    std::size_t written = 0;
    // One write may take fewer bytes than asked, so the rest is offered again until it stops
    // advancing.
    while (written < allowed) {
        const qint64 n = file.write(bytes.data() + written, static_cast<qint64>(allowed - written));
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    if (written < bytes.size()) {
        // With a limit of 4 and 10 bytes to save, all 4 allowed bytes go out without an error from
        // the file, so the reason is supplied here.
        const QString reason = written < allowed ? file.errorString() : QStringLiteral("No space left on device");
        file.cancelWriting();
        return Failure(path, reason);
    }
    if (!file.commit()) return Failure(path, file.errorString());
    return {true, {}};
}

}  // namespace skin
