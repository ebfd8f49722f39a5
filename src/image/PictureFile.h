#pragma once
// Pictures as files of either kind the program writes: BMP, or PNG for the same pixels, chosen by the
// file's extension; one encoder for the program and the command-line tool.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "skin/SaveFile.h"

class QImage;

namespace image {

enum class PictureFormat { Png, Bmp };

// The format a name asks for by its extension (.png or .bmp, either case); false for any other name.
[[nodiscard]] bool FormatOfName(const std::string& name, PictureFormat* format);

// The file's bytes; empty (and *error says why) when the picture cannot be encoded. PNG through libspng
// (palette pictures keep their palette, others are 8-bit RGB, or RGBA with alpha), BMP through Qt.
[[nodiscard]] std::vector<std::uint8_t> EncodePicture(const QImage& picture, PictureFormat format, std::string* error);

// Saves a DIB block as a BMP file, or as a PNG of its pixels when the name ends in .png; whole or not at all.
[[nodiscard]] skin::SaveOutcome WritePictureFile(const std::string& path, std::span<const std::uint8_t> block);

}  // namespace image
