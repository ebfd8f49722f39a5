#include "cli/PictureOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include "cli/Report.h"

namespace cli {

bool FormatOfName(const std::string& name, PictureFormat* format) {
    const std::string ext = std::filesystem::path(name).extension().string();
    if (ext == ".png" || ext == ".PNG") {
        *format = PictureFormat::Png;
        return true;
    }
    if (ext == ".bmp" || ext == ".BMP") {
        *format = PictureFormat::Bmp;
        return true;
    }
    return false;
}

void WritePicture(const QImage& image, const std::string& output, PictureFormat format) {
    // Encoded in memory first: a failing write then comes back to us rather than to the encoder, which
    // would print its own words about it.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == PictureFormat::Png ? "PNG" : "BMP");
    // Qt hands zlib level value * 9 / 91: 40 is level 3, the last of zlib's fast levels. At 1080p it
    // takes a third of the default level's time for files about a quarter larger.
    if (format == PictureFormat::Png) writer.setCompression(40);
    const std::string subject = output == "-" ? "standard output" : output;
    if (!writer.write(image)) Fail(subject, "Cannot encode the picture", writer.errorString().toStdString());
    const QByteArray& bytes = buffer.data();

    if (output == "-") {
        const auto size = static_cast<std::size_t>(bytes.size());
        if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0)
            Fail(subject, "Cannot write the picture", std::strerror(errno));
        return;
    }
    QSaveFile file(QString::fromStdString(output));
    if (!file.open(QIODevice::WriteOnly)) Fail(subject, "Cannot write the picture", file.errorString().toStdString());
    errno = 0;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const int writeErrno = errno;
    // Qt's text for a failed write is only "Unknown error"; the system's is kept.
    if (!written || !file.commit())
        Fail(subject, "Cannot write the picture",
             writeErrno != 0 ? std::strerror(writeErrno) : file.errorString().toStdString());
}

}  // namespace cli
