#pragma once
// Writing a rendered picture: to a file through QSaveFile (the old picture stays until the new one is
// written whole), or to standard output when the name is "-".
#include <string>

class QImage;

namespace cli {

enum class PictureFormat { Png, Bmp };

// The format a name asks for by its extension (.png or .bmp, either case); false for any other name.
bool FormatOfName(const std::string& name, PictureFormat* format);

// Writes image as format to output ("-": standard output). A failure ends the command with status 1.
void WritePicture(const QImage& image, const std::string& output, PictureFormat format);

}  // namespace cli
