#include "image/PictureFile.h"

#include <filesystem>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "image/BmpFile.h"

namespace image {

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

std::vector<std::uint8_t> EncodePicture(const QImage& picture, PictureFormat format, std::string* error) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == PictureFormat::Png ? "PNG" : "BMP");
    // Qt hands zlib level value * 9 / 91: 40 is level 3, the last of zlib's fast levels. At 1080p it
    // takes a third of the default level's time for files about a quarter larger.
    if (format == PictureFormat::Png) writer.setCompression(40);
    if (!writer.write(picture)) {
        if (error) *error = writer.errorString().toStdString();
        return {};
    }
    const QByteArray& bytes = buffer.data();
    return {bytes.begin(), bytes.end()};
}

skin::SaveOutcome WritePictureFile(const std::string& path, std::span<const std::uint8_t> block) {
    PictureFormat format = PictureFormat::Bmp;
    if (!FormatOfName(path, &format) || format == PictureFormat::Bmp) return WriteBmpFile(path, block);
    const std::vector<std::uint8_t> bmp = BmpFileBytes(block);
    const QImage picture = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    if (bmp.empty() || picture.isNull()) return {false, "Could not write " + path + ": there is no picture to save", "there is no picture to save"};
    std::string why;
    const std::vector<std::uint8_t> png = EncodePicture(picture, PictureFormat::Png, &why);
    if (png.empty()) return {false, "Could not write " + path + ": " + why, why};
    return skin::SaveFileAtomically(path, {reinterpret_cast<const char*>(png.data()), png.size()});
}

}  // namespace image
