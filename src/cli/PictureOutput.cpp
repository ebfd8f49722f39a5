#include "cli/PictureOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QByteArray>
#include <QImage>

#include "cli/Batch.h"
#include "cli/Report.h"
#include "skin/SaveFile.h"

namespace cli {

CLI::Validator PictureOutputName() {
    return CLI::Validator(
        [](const std::string& path) -> std::string {
            PictureFormat format{};
            if (path == "-" || IsFolderOutput(path) || FormatOfName(path, &format)) return {};
            return "the output must end in .png or .bmp (or be - or a folder DIR/), not \"" + path + "\"";
        },
        "OUT.png|OUT.bmp|-|DIR/");
}

void WritePicture(const QImage& picture, const std::string& output, PictureFormat format) {
    // Encoded in memory first: a failing write then comes back to us rather than to the encoder, which
    // would print its own words about it.
    const std::string subject = output == "-" ? "standard output" : output;
    std::string why;
    const std::vector<std::uint8_t> encoded = image::EncodePicture(picture, format, &why);
    if (encoded.empty()) Fail(subject, "Cannot encode the picture", why);
    const QByteArray bytes(reinterpret_cast<const char*>(encoded.data()), static_cast<qsizetype>(encoded.size()));

    if (output == "-") {
        const auto size = static_cast<std::size_t>(bytes.size());
        if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0)
            Fail(subject, "Cannot write the picture", std::strerror(errno));
        return;
    }
    // The atomic save every writer shares: whole or not at all, and the old picture kept on a failure.
    if (const skin::SaveOutcome saved = skin::SaveFileAtomically(output, {bytes.constData(), static_cast<std::size_t>(bytes.size())}); !saved)
        Fail(subject, "Cannot write the picture", saved.reason);
}

}  // namespace cli
