#pragma once
// Writing a rendered picture: to a file through the atomic save (the old picture stays until the new one
// is written whole), or to standard output when the name is "-".
#include <string>

#include <CLI/CLI.hpp>

#include "image/PictureFile.h"

class QImage;

namespace cli {

using image::FormatOfName;
using image::PictureFormat;

// An output a picture command takes: "-", a folder (DIR/), or a name ending in .png or .bmp (any other
// extension is a usage error, so a name never gets bytes of a kind it does not say).
[[nodiscard]] CLI::Validator PictureOutputName();

// Writes picture as format to output ("-": standard output). A failure ends the command with status 1.
void WritePicture(const QImage& picture, const std::string& output, PictureFormat format);

}  // namespace cli
