// plindra-cli vertices FILE.skn [--child] [--pose] [--warp W.wrp]: the placed display vertices, one per line.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "skin/VertexSkinning.h"

namespace cli {
namespace {

struct VerticesOptions {
    std::string path;
    bool child = false;
    bool pose = false;
    std::string warp;
};

}  // namespace

void AddVerticesCommand(CLI::App& app) {
    auto options = std::make_shared<VerticesOptions>();
    CLI::App* sub = app.add_subcommand("vertices", "Print the placed vertices: x y z nx ny nz, one per line");
    sub->add_option("FILE.skn", options->path, "The skin file")->required();
    sub->add_flag("--child", options->child, "Place on the child skeleton instead of the adult one");
    sub->add_flag("--pose", options->pose, "Transform in pose mode (with the skin's pose rotations)");
    sub->add_option("--warp", options->warp, "Apply this warp file (*.wrp) first, pose rotations included");
    sub->callback([options] {
        auto record = ReadSkinOrFail(options->path);
        skin::UseStandardSkeleton(*record, !options->child);
        record->poseMode = options->pose ? 1 : 0;
        if (!options->warp.empty()) ApplyWarpFileOrFail(*record, options->warp);
        // The skeleton, the pose mode and the warp must be in the record before this call, because
        // the loop below prints the vertices as it leaves them.
        skin::SkinVertices(*record, skin::SkinUsesTranslations(*record));
        std::string out;
        // The longest line of finite floats is 96 characters: six numbers of at most 15, such as
        // -1.23456789e-38, five spaces and the line end. The buffer of 256 holds that with room to
        // spare.
        out.reserve(record->vertices.size() * 96);
        char line[256];
        for (const D3DRMVERTEX& v : record->vertices) {
            // Nine significant digits are enough to read a float back to the same value.
            const int n = std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g\n", v.position.x,
                                        v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z);
            out.append(line, static_cast<std::size_t>(n));
        }
        // The listing goes out in one write; main checks stdout after parsing, so a failed write
        // still ends with status 1.
        std::fwrite(out.data(), 1, out.size(), stdout);
    });
}

}  // namespace cli
