#pragma once
// Writing a rendered picture: to a file through the atomic save (the old picture stays until the new one
// is written whole), or to standard output when the name is "-".
#include <string>

#include "image/PictureFile.h"

class QImage;

namespace cli {

using image::FormatOfName;
using image::PictureFormat;

// Writes picture as format to output ("-": standard output). A failure ends the command with status 1.
void WritePicture(const QImage& picture, const std::string& output, PictureFormat format);

}  // namespace cli
