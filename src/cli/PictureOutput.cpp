#include "cli/PictureOutput.h"

#include <cstdio>
#include <vector>

#include <QImage>

#include "cli/Batch.h"
#include "cli/Report.h"
#include "cli/OutputFiles.h"

namespace cli {

CLI::Validator PictureOutputName() {
    return CLI::Validator(
        [](const std::string& path) -> std::string {
            PictureFormat format{};
            if (IsStandardOutput(path) || IsFolderOutput(path) || FormatOfName(path, &format)) return {};
            return "the output must end in .png or .bmp (or be - or a folder DIR/), not \"" + path + "\"";
        },
        "OUT.png|OUT.bmp|-|DIR/");
}

void WritePicture(const QImage& picture, const std::string& output, PictureFormat format) {
    // Encoded in memory first: a failing write then comes back to us rather than to the encoder, which
    // would print its own words about it.
    const std::string subject = IsStandardOutput(output) ? "standard output" : output;
    std::string why;
    const std::vector<std::uint8_t> encoded = image::EncodePicture(picture, format, &why);
    if (encoded.empty()) Fail(subject, "Cannot encode the picture", why);
    WriteOutputOrFail(output, {reinterpret_cast<const char*>(encoded.data()), encoded.size()}, "the picture");
}

}  // namespace cli
