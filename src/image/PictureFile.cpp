/*
 * Encodes pictures as PNG or BMP and saves DIB blocks in the format the file name asks for. PNG
 * goes through libspng, one row at a time into a memory buffer; BMP from a QImage goes through Qt.
 * WritePictureFile hands a BMP block straight to WriteBmpFile, while for PNG it has Qt read the
 * block back as a BMP file and encodes the resulting picture. Bytes are complete in memory before
 * a file is written, so an encoding failure leaves the disk untouched.
 */
#include "image/PictureFile.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <spng.h>

#include "image/BmpFile.h"

namespace image {
namespace {

struct SpngContextFree {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};

// libspng's words for what went wrong.
std::string SpngError(int code) { return std::string("PNG encoder: ") + spng_strerror(code); }

// A PNG of the picture: a palette picture keeps its palette (when it is opaque), any other becomes 8-bit
// RGB, or RGBA when it has alpha. Rows are filtered by "up" only at zlib level 1: at 1080p a third of the
// time of zlib level 3 with every filter tried, for files about 1.15 times as large.
std::vector<std::uint8_t> EncodePng(const QImage& picture, std::string* error) {
    // Lets each failure be a single return: it stores the reason, if the caller wants one, and
    // yields the empty result that means failure.
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::vector<std::uint8_t>{};
    };
    if (picture.isNull()) return fail("there is no picture to encode");
    QImage rows;
    spng_ihdr header{};
    header.width = std::uint32_t(picture.width());
    header.height = std::uint32_t(picture.height());
    header.bit_depth = 8;
    spng_plte palette{};
    const QList<QRgb> table = picture.colorTable();
    bool opaqueTable = picture.format() == QImage::Format_Indexed8 && !table.isEmpty() && table.size() <= 256;
    // A single translucent entry rules the palette form out, because just the colours are written
    // to the file's palette and its alpha would be lost. Such a picture takes the RGBA branch
    // below.
    for (const QRgb c : table) opaqueTable = opaqueTable && qAlpha(c) == 255;
    if (opaqueTable) {
        rows = picture;
        header.color_type = SPNG_COLOR_TYPE_INDEXED;
        palette.n_entries = std::uint32_t(table.size());
        for (qsizetype i = 0; i < table.size(); ++i)
            palette.entries[i] = {std::uint8_t(qRed(table[i])), std::uint8_t(qGreen(table[i])), std::uint8_t(qBlue(table[i])), 255};
    } else if (picture.hasAlphaChannel()) {
        // A 32-bit picture is kept as it is and converted row by row later; other formats become
        // bytes in R, G, B, A order, which the encoder can take directly.
        rows = picture.format() == QImage::Format_ARGB32 ? picture : picture.convertToFormat(QImage::Format_RGBA8888);
        header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    } else {
        rows = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB888);
        header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    }
    // 0xAARRGGBB pixels (what the renderer gives) go out through one row of bytes, converted on the way:
    // a second picture of a large render costs more in fresh memory than the conversion itself.
    const bool packed = rows.format() == QImage::Format_RGB32 || rows.format() == QImage::Format_ARGB32;
    // Qt reports a failed conversion as a null image, so this is where lack of memory shows.
    if (rows.isNull()) return fail("out of memory for the picture's rows");

    const std::unique_ptr<spng_ctx, SpngContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return fail("out of memory for the PNG encoder");
    spng_ctx* c = ctx.get();
    // From here each step runs only while code is 0, so the first error skips the rest and is the
    // one reported after the loop.
    int code = spng_set_option(c, SPNG_ENCODE_TO_BUFFER, 1);
    if (!code) code = spng_set_option(c, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
    if (!code) code = spng_set_option(c, SPNG_IMG_COMPRESSION_LEVEL, 1);
    if (!code) code = spng_set_ihdr(c, &header);
    if (!code && opaqueTable) code = spng_set_plte(c, &palette);
    // Row by row: Qt's rows are padded to four bytes, the encoder's image buffer would not be.
    if (!code) code = spng_encode_image(c, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    // The unpadded length, one, three or four bytes a pixel. An RGB row 5 pixels wide is 15 bytes
    // here but 16 in Qt's memory, and the encoder must be given 15.
    const std::size_t rowBytes = std::size_t(header.width) * (opaqueTable ? 1 : header.color_type == SPNG_COLOR_TYPE_TRUECOLOR ? 3 : 4);
    // One buffer serves all the rows, as each is encoded before the next overwrites it; it stays
    // empty when Qt's rows can be passed as they are.
    std::vector<std::uint8_t> line(packed ? rowBytes : 0);
    for (int y = 0; !code && y < rows.height(); ++y) {
        const void* row = rows.constScanLine(y);
        if (packed) {
            const auto* pixel = static_cast<const QRgb*>(row);
            std::uint8_t* out = line.data();
            if (header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA) {
                for (std::uint32_t x = 0; x < header.width; ++x, out += 4) {
                    // The channels are taken out by value, so the byte order in the file does not
                    // depend on the machine's.
                    out[0] = std::uint8_t(qRed(pixel[x]));
                    out[1] = std::uint8_t(qGreen(pixel[x]));
                    out[2] = std::uint8_t(qBlue(pixel[x]));
                    out[3] = std::uint8_t(qAlpha(pixel[x]));
                }
            } else {
                for (std::uint32_t x = 0; x < header.width; ++x, out += 3) {
                    out[0] = std::uint8_t(qRed(pixel[x]));
                    out[1] = std::uint8_t(qGreen(pixel[x]));
                    out[2] = std::uint8_t(qBlue(pixel[x]));
                }
            }
            row = line.data();
        }
        code = spng_encode_row(c, row, rowBytes);
        // libspng answers the last row with SPNG_EOI, which means done. On an earlier row it stays
        // an error and stops the loop.
        if (code == SPNG_EOI && y + 1 == rows.height()) code = 0;
    }
    if (code) return fail(SpngError(code));
    std::size_t length = 0;
    // The finished buffer passes from the encoder to the caller and comes from malloc, hence
    // std::free; the bytes are copied out before it goes.
    const std::unique_ptr<void, decltype(&std::free)> png(spng_get_png_buffer(c, &length, &code), &std::free);
    if (!png || code) return fail(SpngError(code ? code : SPNG_EMEM));
    const auto* bytes = static_cast<const std::uint8_t*>(png.get());
    return {bytes, bytes + length};
}

}  // namespace

// The comparison is by exact spelling, so "a.Png" matches neither format. On false *format is left
// alone, and a caller's default stands.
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
    if (format == PictureFormat::Png) return EncodePng(picture, error);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(picture)) {
        if (error) *error = writer.errorString().toStdString();
        return {};
    }
    // Refers to the buffer's own array, so the bytes are copied into the result while buffer still
    // exists.
    const QByteArray& bytes = buffer.data();
    return {bytes.begin(), bytes.end()};
}

skin::SaveOutcome WritePictureFile(const std::string& path, std::span<const std::uint8_t> block) {
    PictureFormat format = PictureFormat::Bmp;
    // A name with any other extension, or none, is written as a BMP under the name as given.
    if (!FormatOfName(path, &format) || format == PictureFormat::Bmp) return WriteBmpFile(path, block);
    const std::vector<std::uint8_t> bmp = BmpFileBytes(block);
    // The detour through a BMP file lets Qt undo the bottom-up rows and the padding. An 8-bit
    // block comes back as a palette picture, so its PNG can keep the palette.
    const QImage picture = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    if (bmp.empty() || picture.isNull()) return {false, "Could not write " + path + ": there is no picture to save", "there is no picture to save"};
    std::string why;
    const std::vector<std::uint8_t> png = EncodePicture(picture, PictureFormat::Png, &why);
    // The outcome carries the reason twice: in a full sentence with the path, and on its own.
    if (png.empty()) return {false, "Could not write " + path + ": " + why, why};
    return skin::SaveFileAtomically(path, {reinterpret_cast<const char*>(png.data()), png.size()});
}

}  // namespace image
