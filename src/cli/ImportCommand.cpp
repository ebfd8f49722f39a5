// plindra-cli import X.glb|X.gltf -o DIR [--skin NAME] [--max-joints N]: each skinned mesh of a glTF file
// as a skin file with its character file and 8-bit texture, each checked as the game would.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Report.h"
#include "image/BmpFile.h"
#include "interop/GltfImport.h"
#include "interop/GltfTexture.h"
#include "skin/GameCheck.h"
#include "skin/InputFile.h"
#include "skin/SknWriter.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

struct ImportCommandOptions {
    std::string input, directory, mesh;
    int maxJoints = 0;
};

// A glTF file is far larger than a skin; this only bounds what is read into memory.
constexpr std::uintmax_t kMaxGltfBytes = std::uintmax_t(512) << 20;

// A name a skin file can carry: blanks (which the text skin cannot hold) and separators become "_".
std::string FileNameOf(std::string name) {
    for (char& c : name)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '\\' || c == ':') c = '_';
    return name.empty() ? std::string("imported") : name;
}

}  // namespace

void AddImportCommand(CLI::App& app) {
    auto o = std::make_shared<ImportCommandOptions>();
    CLI::App* sub = app.add_subcommand(
        "import", "Make skin files (with their character files and 8-bit textures) of a glTF file's skinned meshes");
    sub->add_option("FILE", o->input, "The glTF file: .glb, or .gltf with its files beside it")->required();
    sub->add_option("-o,--output", o->directory, "The folder the skins go into (made when missing)")->required();
    sub->add_option("--skin", o->mesh, "Only the mesh of this name (or of its node)");
    sub->add_option("--max-joints", o->maxJoints,
                    "Keep this many of the strongest joints of each vertex and share the weight out again (1 or 2); "
                    "without it a vertex on more than two joints refuses its mesh")
        ->check(CLI::Range(1, 2));
    sub->callback([o] {
        std::vector<unsigned char> bytes;
        if (rm::Failed(skin::ReadInputFile(o->input, kMaxGltfBytes, &bytes)))
            Fail(o->input, "Cannot read the glTF file", OpenFailureReason(o->input));
        const interop::GltfImport imported = interop::ImportGltf(bytes, o->input, {o->maxJoints, o->mesh});
        if (!imported) Fail(o->input, imported.error);
        std::error_code ec;
        fs::create_directories(o->directory, ec);
        if (!fs::is_directory(o->directory)) Fail(o->directory, "Cannot make the folder", ec.message());
        bool failed = false;
        for (const interop::MeshRefusal& r : imported.refusals) {
            Report(o->input, "mesh " + r.mesh + " is not imported: " + r.reason);
            failed = true;
        }
        for (const interop::ImportedSkin& s : imported.skins) {
            skin::SkinRecord& record = *s.record;
            skin::UseStandardSkeleton(record, !imported.childSkeleton);
            for (const std::string& note : s.notes) Report(o->input, "mesh " + s.meshName + ": " + note);
            record.textureName = FileNameOf(record.textureName);
            const std::string skinPath = (fs::path(o->directory) / (FileNameOf(record.skinName) + ".skn")).string();
            const skin::SkinSaveOutcome saved = skin::SaveSkin(record, skinPath, true);
            if (!saved) {
                Report(skinPath, saved.error);
                failed = true;
                continue;
            }
            if (!saved.cmxError.empty()) {
                Report(saved.cmxPath, saved.cmxError);
                failed = true;
            }
            std::string bitmapPath;
            if (!s.texture.isNull()) {
                bitmapPath = (fs::path(o->directory) / skin::TextureFileName(record.textureName)).string();
                const skin::SaveOutcome written =
                    image::WriteBmpFile(bitmapPath, image::PackDib(interop::PalettedBitmap(s.texture)));
                if (!written) {
                    Report(bitmapPath, written.error);
                    failed = true;
                    bitmapPath.clear();
                }
            }
            std::printf("%s: %u vertices + %u blended, %u faces, %s%s%s\n", saved.path.c_str(), record.vertexCount,
                        record.blendCount, record.faceCount, s.orderKept ? "the skin's vertex order" : "a new vertex order",
                        bitmapPath.empty() ? "" : ", texture ", bitmapPath.c_str());
            for (const skin::GameFinding& f : skin::CheckSkinAndTexture(saved.path, bitmapPath))
                std::printf("%s: %s %s: %s\n", f.file.c_str(), skin::SeverityName(f.severity), f.id.c_str(),
                            f.message.c_str());
        }
        if (failed) throw CLI::RuntimeError(1);
    });
}

}  // namespace cli
