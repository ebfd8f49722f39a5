// plindra-cli export SKIN -o OUT.glb|OUT.gltf: a skin on its standard skeleton as a glTF 2.0 asset.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveMember.h"
#include "cli/Commands.h"
#include "cli/Report.h"
#include "interop/GltfExport.h"
#include "interop/GltfTexture.h"
#include "skin/GameCheck.h"
#include "skin/InputFile.h"
#include "skin/SaveFile.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

struct ExportOptions {
    std::string input, output, texture, warp;
    bool child = false;
    bool noTexture = false;
};

// The bitmap at path (a file or ARCHIVE.far:ENTRY) as a picture; ends the command when it does not read.
QImage ReadTextureOrFail(const std::string& path) {
    std::vector<unsigned char> bytes;
    const rm::Result read = skin::ReadInputFile(path, rm::Texture::kMaxFileBytes, &bytes);
    if (rm::Failed(read)) Fail(path, "Cannot read the texture", OpenFailureReason(path));
    std::shared_ptr<rm::Texture> texture;
    if (rm::Failed(rm::Texture::FromBitmapBytes(bytes, path, &texture)))
        Fail(path, "Cannot read the texture", "not a bitmap that can be read whole");
    return interop::PictureOfTexture(*texture);
}

// --texture, else the bitmap the skin names beside it (in its archive for an archive's entry); none when
// there is no such file, which is said.
QImage ChooseTexture(const ExportOptions& o, const skin::SkinRecord& record) {
    if (o.noTexture) return {};
    if (!o.texture.empty()) return ReadTextureOrFail(o.texture);
    const std::string name = skin::TextureFileName(record.textureName);
    if (const auto member = archive::MemberOf(o.input)) {
        if (std::string found = archive::FindArchiveBitmap(member->archive, name); !found.empty())
            return ReadTextureOrFail(found);
    } else {
        std::error_code ec;
        const fs::path beside = fs::path(o.input).parent_path() / name;
        if (fs::is_regular_file(beside, ec)) return ReadTextureOrFail(beside.string());
    }
    Report(o.input, "no " + name + " beside the skin: the material has no texture");
    return {};
}

}  // namespace

void AddExportCommand(CLI::App& app) {
    auto options = std::make_shared<ExportOptions>();
    CLI::App* sub = app.add_subcommand("export", "Write a skin on its skeleton as glTF 2.0 (.glb or .gltf)");
    sub->add_option("SKIN", options->input, "The skin: a text skin or a binary mesh, or ARCHIVE.far:ENTRY")->required();
    sub->add_option("-o,--output", options->output, "OUT.glb (binary) or OUT.gltf (text, everything inside)")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& path) -> std::string {
                interop::GltfContainer c;
                return interop::ContainerOfName(path, &c) ? std::string() : "the output must end in .glb or .gltf: " + path;
            },
            "OUT.glb|OUT.gltf"));
    sub->add_option("--texture", options->texture, "The texture bitmap (default: the one the skin names, beside it)");
    sub->add_flag("--no-texture", options->noTexture, "Export without a texture");
    sub->add_flag("--child", options->child, "Place on the child skeleton instead of the adult one");
    sub->add_option("--warp", options->warp, "Apply this warp file (*.wrp) first; its warps are baked in");
    sub->callback([options] {
        auto record = ReadSkinOrFail(options->input);
        skin::UseStandardSkeleton(*record, !options->child);
        if (!options->warp.empty()) ApplyWarpFileOrFail(*record, options->warp);
        const interop::ExportSkin skins[] = {{record.get(), ChooseTexture(*options, *record)}};
        interop::GltfContainer container{};
        (void)interop::ContainerOfName(options->output, &container);
        const interop::GltfFile file = interop::ExportGltf(skins, *record->skeleton, options->child, container);
        if (!file) Fail(options->input, "Cannot export the skin", file.error);
        for (const std::string& note : file.notes) Report(options->input, note);
        if (file.blendsApart[0] > 0)
            Report(options->input, std::to_string(file.blendsApart[0]) + " of " + std::to_string(record->blendCount) +
                                       " blended vertices lie apart from the vertex they pull: other programs show "
                                       "them at that vertex, and the file keeps their own positions for the way back");
        const skin::SaveOutcome saved = skin::SaveFileAtomically(options->output, file.bytes);
        if (!saved) Fail(options->output, saved.error);
    });
}

}  // namespace cli
