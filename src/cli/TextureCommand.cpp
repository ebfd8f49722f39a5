// plindra-cli texture IN -o OUT.bmp [--size N] [--dither none|floyd-steinberg]: any picture Qt reads made into
// the 8-bit palettised, uncompressed bitmap the game shows (other depths show as a white silhouette).
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QImageReader>

#include "cli/Batch.h"
#include "cli/Commands.h"
#include "cli/InputFiles.h"
#include "cli/OutputFiles.h"
#include "cli/Report.h"
#include "image/GameTexture.h"
#include "image/PictureFile.h"
#include "skin/SaveFile.h"

namespace cli {
namespace {

struct TextureOptions {
    std::string input, output;
    // 0 means --size was not given, since the parser accepts only the four listed sizes.
    int size = 0;
    image::Dither dither = image::Dither::None;
};

QImage ReadPictureOrFail(const std::string& path) {
    // An empty result means the path names no archive entry, and it is then opened as a plain file
    // below.
    if (const std::optional<std::vector<std::uint8_t>> entry = ReadArchiveInput(path)) {
        // With no format named, Qt recognises the picture by its bytes, so the entry's extension
        // does not matter.
        QImage picture = QImage::fromData(entry->data(), static_cast<int>(entry->size()));
        if (picture.isNull()) Fail(path, "Cannot read the picture", "not a picture Qt reads");
        return picture;
    }
    // Asked before Qt reads, so that a file that cannot be opened is reported with this reason and
    // not with Qt's own message.
    if (const std::string why = OpenFailureReason(path); !why.empty()) Fail(path, "Cannot read the picture", why);
    QImageReader reader(QString::fromStdString(path));
    QImage picture = reader.read();
    if (picture.isNull()) Fail(path, "Cannot read the picture", reader.errorString().toStdString());
    return picture;
}

void MakeTexture(const TextureOptions& o) {
    // Checked before anything is read or written; standard output is no file and cannot be the
    // input.
    if (!IsStandardOutput(o.output)) RefuseOutputOverInput("--output", o.output, {{o.input}});
    const QImage picture = ReadPictureOrFail(o.input);
    const std::vector<std::uint8_t> bytes = image::GameTextureBytes(picture, o.size, o.dither);
    if (bytes.empty()) Fail(o.input, "Cannot make a texture of the picture", "too large for a bitmap");
    // A size the game does not take is only a notice: a 200x200 picture without --size is still
    // written. The test looks at the source picture, so it is skipped when --size is given.
    if (o.size == 0 && !image::IsGameTextureSize(picture.width(), picture.height()))
        Notice(o.input, "the game takes square textures of 256, 128, 64 or 32 pixels; this one is " +
                            std::to_string(picture.width()) + "x" + std::to_string(picture.height()) +
                            " (--size resizes it)");
    // The text view points into bytes, which must stay alive until the call returns.
    WriteOutputOrFail(o.output, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, "the bitmap");
}

}  // namespace

void AddTextureCommand(CLI::App& app) {
    auto o = std::make_shared<TextureOptions>();
    auto per = std::make_shared<PerInput>();
    CLI::App* sub = app.add_subcommand(
        "texture", "Make a picture (BMP, PNG, JPEG, ...) into the 8-bit palettised bitmap the game takes as a texture");
    AddPerInputOptions(sub, *per, "IN", "The picture: any file Qt reads, or ARCHIVE.far:ENTRY");
    sub->add_option("-o,--output", o->output, "The bitmap to write (.bmp), - for standard output, or a folder DIR/")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& path) -> std::string {
                image::PictureFormat format{};
                // To CLI11 an empty string means accepted and any other text is the error. format
                // is read only after FormatOfName has returned true.
                if (path == "-" || IsFolderOutput(path) || (image::FormatOfName(path, &format) && format == image::PictureFormat::Bmp))
                    return {};
                return "the game's textures are bitmaps: the output must end in .bmp, not \"" + path + "\"";
            },
            "OUT.bmp"));
    sub->add_option("--size", o->size, "Scale to SIZE x SIZE pixels (256 bodies, 128 heads, 64 or 32 hands and accessories)")
        ->check(CLI::IsMember({256, 128, 64, 32}));
    // The transformer replaces the typed word by the enum's value before it is stored, and refuses
    // words not in the map.
    sub->add_option("--dither", o->dither, "Error diffusion between the palette's colours: none (the default) or floyd-steinberg")
        ->transform(CLI::CheckedTransformer(
            std::map<std::string, image::Dither>{{"none", image::Dither::None},
                                                 {"floyd-steinberg", image::Dither::FloydSteinberg}}))
        ->option_text("none|floyd-steinberg");
    sub->callback([o, per] {
        RunPerInput(*per, o->output, "converting", [](const std::string&) { return std::string(".bmp"); },
                    [o](const std::string& input, const std::string& output) {
                        // Each input works on its own copy, so the options shared by the whole
                        // batch stay as they were parsed. input is filled only here, as the parser
                        // puts the input names in per.
                        TextureOptions one = *o;
                        one.input = input;
                        one.output = output;
                        MakeTexture(one);
                    });
    });
}

}  // namespace cli
