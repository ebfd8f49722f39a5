// plindra-cli uvmap FILE.skn -o OUT.bmp [--size N] [--line|--vertex|--fill|--back RRGGBB]: the skin's UV map
// template as the program saves it, an 8-bit bitmap.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/Commands.h"
#include "cli/PictureOutput.h"
#include "cli/OutputFiles.h"
#include "cli/Report.h"
#include "image/BmpFile.h"
#include "image/PictureFile.h"
#include "image/UvTemplate.h"

namespace cli {
namespace {

struct UvMapOptions {
    std::string path;
    std::string output;
    // Taken from a default-built settings object, so the command follows the template's own
    // default. It serves as both width and height.
    int size = image::UvTemplateSettings{}.width;
    // Left empty when not given, which keeps the defaults of image::UvColors.
    std::string line, vertex, fill, back;
};

// "RRGGBB" as the program's 0x00BBGGRR colour.
CLI::Validator HexColour() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Both tests are needed for SetColour: std::stoul would take a sign or a 0x prefix and
            // throw on other text. 0xFF00 has six characters, but its x is refused.
            if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return "must be six hexadecimal digits RRGGBB, not \"" + text + "\"";
            return {};
        },
        "RRGGBB");
}

void SetColour(const std::string& text, image::GdiColor& colour) {
    if (text.empty()) return;
    const auto rgb = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
    // Swaps red and blue and leaves green in place: FF8000 has red FF, green 80 and blue 00, and
    // becomes 0x0080FF.
    colour = (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

void WriteUvMap(const UvMapOptions& o) {
    // Done before the skin is read, so a refused output costs no work and the input cannot be
    // overwritten.
    if (!IsStandardOutput(o.output)) RefuseOutputOverInput("--output", o.output, {{o.path}});
    const auto record = ReadSkinOrFail(o.path);
    image::UvColors colors;
    SetColour(o.line, colors.line);
    SetColour(o.vertex, colors.vertex);
    SetColour(o.fill, colors.fill);
    SetColour(o.back, colors.back);
    const std::optional<image::UvRaster> raster = image::MakeUvTemplate(*record, o.size, o.size, colors);
    if (!raster) Fail(o.output, "Cannot draw the template");
    // The indexed image is built with the same colours the template was drawn with; a change to
    // them must reach both calls.
    const image::DibBlock block = image::PackDib(image::UvIndexedImage(*raster, colors));
    // Standard output has no name whose extension could choose the format, so it gets a BMP.
    if (IsStandardOutput(o.output)) {
        const std::vector<std::uint8_t> bytes = image::BmpFileBytes(block);
        WriteOutputOrFail(o.output, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, "the template");
        return;
    }
    // The name's extension chooses BMP or PNG.
    if (const skin::SaveOutcome saved = image::WritePictureFile(o.output, block); !saved) Fail("", saved.error);
}

}  // namespace

void AddUvMapCommand(CLI::App& app) {
    auto o = std::make_shared<UvMapOptions>();
    auto per = std::make_shared<PerInput>();
    CLI::App* sub = app.add_subcommand("uvmap", "Write the skin's UV map template as an 8-bit bitmap");
    AddPerInputOptions(sub, *per, "FILE.skn", "The skin file");
    sub->add_option("-o,--output", o->output, "The picture to write (.bmp, or .png for the same pixels), - for a bitmap on standard output, or a folder DIR/ (bitmaps)")
        ->required()
        ->check(PictureOutputName());
    // capture_default_str copies the value size holds at this moment into the help, so the default
    // must be set before this call.
    sub->add_option("--size", o->size, "Width and height in pixels")
        ->check(WholeNumberAmong({64, 128, 256, 512, 768}))
        ->capture_default_str();
    // The defaults in these four help texts are typed out, not read from image::UvColors, so a
    // change there must be repeated here.
    sub->add_option("--line", o->line, "Colour of the triangle edges (default FFFFFF)")->check(HexColour());
    sub->add_option("--vertex", o->vertex, "Colour of the corner dots (default FF0000)")->check(HexColour());
    sub->add_option("--fill", o->fill, "Colour inside closed islands (default 000000)")->check(HexColour());
    sub->add_option("--back", o->back, "Colour flooded in from the corners (default FF00FF)")->check(HexColour());
    sub->callback([o, per] {
        // The extension handed over is .bmp for any input; a PNG comes only from an output name
        // that asks for it.
        RunPerInput(*per, o->output, "drawing", [](const std::string&) { return std::string(".bmp"); },
                    [o](const std::string& input, const std::string& output) {
                        UvMapOptions one = *o;
                        one.path = input;
                        one.output = output;
                        WriteUvMap(one);
                    });
    });
}

}  // namespace cli
