// plindra-cli import X.glb|X.gltf -o DIR [--skin NAME] [--max-joints N]: each skinned mesh of a glTF file
// as a skin file with its 8-bit texture, each checked as the game would, and one character file for the
// suit they make.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/OutputFiles.h"
#include "cli/Report.h"
#include "interop/GltfImport.h"
#include "interop/ImportWrite.h"
#include "skin/GameCheck.h"
#include "skin/InputFile.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// Makes skin files, their textures and one character file from the skinned meshes of a glTF file.
// Failing to read the input, to import it or to make the folder ends the command at once. From
// there on, trouble with one mesh is reported and remembered while the others are still written,
// and status 1 follows at the end. The result of each write is gathered in a list, from which the
// suit's character file is made last.
struct ImportCommandOptions {
    std::string input, directory, mesh;
    // 0 stands for the option not being given, since its check admits only 1 and 2.
    int maxJoints = 0;
};

// A glTF file is far larger than a skin; this only bounds what is read into memory.
constexpr std::uintmax_t kMaxGltfBytes = std::uintmax_t(512) << 20;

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
        RefuseStandardOutput("--output", o->directory, "import writes a skin and its texture for each mesh and a character file for the suit");
        std::vector<unsigned char> bytes;
        if (rm::Failed(skin::ReadInputFile(o->input, kMaxGltfBytes, &bytes)))
            Fail(o->input, "Cannot read the glTF file", OpenFailureReason(o->input));
        interop::GltfImport imported = interop::ImportGltf(bytes, o->input, {o->maxJoints, o->mesh});
        if (!imported) Fail(o->input, imported.error);
        std::error_code ec;
        fs::create_directories(o->directory, ec);
        // The folder itself is tested, not ec, so one that was already there passes; ec only
        // supplies the words for the refusal.
        if (!fs::is_directory(o->directory)) Fail(o->directory, "Cannot make the folder", ec.message());
        bool failed = false;
        std::vector<interop::WrittenSkin> saved;
        for (const interop::MeshRefusal& r : imported.refusals) {
            Report(o->input, "mesh " + r.mesh + " is not imported: " + r.reason);
            failed = true;
        }
        for (interop::ImportedSkin& s : imported.skins) {
            for (const std::string& note : s.notes) Report(o->input, "mesh " + s.meshName + ": " + note);
            const std::string path =
                (fs::path(o->directory) / (interop::SafeFileName(s.record->skinName) + ".skn")).string();
            // An element is added even when the write fails, so saved also holds failed skins when
            // it reaches WriteImportedSuit. The reference is good only for this pass: the next
            // emplace_back may move the elements.
            interop::WrittenSkin& written = saved.emplace_back(interop::WriteImportedSkin(s, path, imported.childSkeleton));
            for (const std::string& problem : written.problems) Report(written ? written.skinPath : path, problem);
            // A skin can be written and still have problems. It is then listed and checked like
            // the others, but the command ends with status 1.
            failed |= !written.problems.empty();
            if (!written) continue;
            const skin::SkinRecord& record = *s.record;
            // Without a texture the last two strings are empty, and the line ends after the words
            // on vertex order.
            std::printf("%s: %u vertices + %u blended, %u faces, %s%s%s\n", written.skinPath.c_str(), record.vertexCount,
                        record.blendCount, record.faceCount, s.orderKept ? "the skin's vertex order" : "a new vertex order",
                        written.bitmapPath.empty() ? "" : ", texture ", written.bitmapPath.c_str());
            // The check is given the paths of the files just written, not the records in memory.
            // Its findings are only printed and do not touch failed, so they leave the exit status
            // alone.
            for (const skin::GameFinding& f : skin::CheckSkinAndTexture(written.skinPath, written.bitmapPath))
                std::printf("%s: %s %s: %s\n", f.file.c_str(), skin::SeverityName(f.severity), f.id.c_str(),
                            f.message.c_str());
        }
        // There are three outcomes: a problem, which is reported and counts as failure; a
        // character file, whose path is printed; or success with an empty path, where nothing is
        // said.
        if (const interop::WrittenSuit suit = interop::WriteImportedSuit(saved); !suit) {
            Report(suit.path, suit.problem);
            failed = true;
        } else if (!suit.path.empty())
            std::printf("%s: the character file of the suit\n", suit.path.c_str());
        // Comes after the suit, so a refused mesh does not keep the character file from being
        // attempted.
        if (failed) throw CLI::RuntimeError(1);
    });
}

}  // namespace cli
