// plindra-cli thumbnail -s SIZE IN OUT.png: the desktop's thumbnail of a skin, binary mesh, character file or
// FAR archive (its first mesh, or its first four in a 2 x 2 grid): rendered in software with no display,
// fitted into the square, untinted, on a transparent background.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "archive/ArchiveMember.h"
#include "archive/FarArchive.h"
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/OutputFiles.h"
#include "cli/PictureOutput.h"
#include "cli/RenderScene.h"
#include "cli/Report.h"
#include "rm/Device.h"
#include "rm/ErrorText.h"
#include "scene/DefaultScene.h"
#include "scene/DeviceAndScene.h"

namespace cli {
namespace {

// Desktops ask for 128 to 1024; a grid's cells must stay above the view's least side.
constexpr int kMinThumbnail = 2 * scene::kMinViewSide;
constexpr int kMaxThumbnail = 2048;
constexpr std::size_t kGridCells = 4;

struct ThumbnailOptions {
    int size = 256;
    std::string input, output;
};

// One mesh or character rendered side x side: fitted, untinted, no light marker; what no geometry covered
// (depth still at the clear value) is transparent.
QImage RenderOne(const std::string& path, int side) {
    RenderOptions o;
    o.path = path;
    o.fit = true;
    o.noMarker = true;
    HeadlessProgram program({side, side}, o.depth);
    (void)BuildRenderScene(o, program);
    const state::AppState& app = program.App();
    if (const scene::Outcome drawn = scene::DrawFrame(*app.scene, scene::View{app.device, app.viewport}); drawn.Failed())
        Fail(path, "Rendering failed.", rm::ErrorText(drawn.result));
    rm::Device& device = *app.device;
    QImage picture(device.GetWidth(), device.GetHeight(), QImage::Format_ARGB32);
    const std::uint32_t* color = device.Pixels();
    const float* depth = device.Depth();
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(picture.width()) + std::size_t(x);
            line[x] = depth[i] < 1.0f ? (color[i] | 0xFF000000u) : 0u;
        }
    }
    return picture;
}

bool IsMeshName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.ends_with(".skn") || lower.ends_with(".bmf");
}

// The first meshes of an archive, by its entries' order.
std::vector<std::string> ArchiveMeshes(const std::string& path) {
    archive::Problem problem;
    const std::unique_ptr<archive::FarFile> file = archive::FarFile::Open(path, &problem);
    if (!file) Fail(path, problem.words, problem.reason);
    std::vector<std::string> meshes;
    for (const archive::FarEntry& e : file->Entries())
        if (meshes.size() < kGridCells && IsMeshName(e.name)) meshes.push_back(archive::MemberPathText(path, e.name));
    if (meshes.empty()) Fail(path, "The archive holds no skin (*.skn) or binary mesh (*.bmf)");
    return meshes;
}

bool IsArchive(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;  // a pipe would keep the read waiting
    std::ifstream in(path, std::ios::binary);
    std::string head(archive::kFarSignature.size(), '\0');
    return in.read(head.data(), std::streamsize(head.size())) && head == archive::kFarSignature;
}

QImage Thumbnail(const ThumbnailOptions& o) {
    if (!IsArchive(o.input)) return RenderOne(o.input, o.size);
    const std::vector<std::string> meshes = ArchiveMeshes(o.input);
    if (meshes.size() == 1) return RenderOne(meshes.front(), o.size);
    const int cell = o.size / 2;
    QImage grid(o.size, o.size, QImage::Format_ARGB32);
    grid.fill(Qt::transparent);
    QPainter painter(&grid);
    for (std::size_t k = 0; k < meshes.size(); ++k)
        painter.drawImage(int(k % 2) * cell, int(k / 2) * cell, RenderOne(meshes[k], cell));
    return grid;
}

}  // namespace

void AddThumbnailCommand(CLI::App& app) {
    auto o = std::make_shared<ThumbnailOptions>();
    CLI::App* sub = app.add_subcommand(
        "thumbnail", "Write a thumbnail of a skin, binary mesh, character file or FAR archive, as desktops ask for");
    sub->add_option("-s,--size", o->size, "The thumbnail's side in pixels")
        ->check(CLI::Range(kMinThumbnail, kMaxThumbnail))
        ->capture_default_str();
    sub->add_option("IN", o->input, "The skin (*.skn, *.bmf), character file (*.cmx) or archive (*.far)")->required();
    sub->add_option("OUT", o->output, "The picture to write (.png), or - for standard output")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& path) -> std::string {
                PictureFormat format{};
                if (path == "-" || (FormatOfName(path, &format) && format == PictureFormat::Png)) return {};
                return "a thumbnail is a PNG (it keeps the transparency): the output must end in .png, not \"" +
                       path + "\"";
            },
            "OUT.png|-"));
    sub->callback([o] {
        if (o->output != "-") RefuseOutputOverInput("OUT", o->output, {{o->input}});
        WritePicture(Thumbnail(*o), o->output, PictureFormat::Png);
    });
}

}  // namespace cli
