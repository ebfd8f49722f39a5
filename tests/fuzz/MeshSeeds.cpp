// Writes the binary mesh of every text skin in tests/data into the folder given, as seeds for the skin
// target: the samples' binary meshes are larger than its input limit, and small whole meshes let the
// fuzzer reach every field of the binary reader quickly.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "skeleton/StandardSkeletons.h"
#include "skin/BmfWriter.h"
#include "skin/SkinReading.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    skel::buildSkeletons();
    for (const auto& entry : std::filesystem::directory_iterator(PLINDRA_TEST_DATA_DIR)) {
        if (entry.path().extension() != ".skn") continue;
        const skin::ParsedSkin parsed = skin::TryParseSkin(entry.path().string());
        if (!parsed.record) continue;  // the fixtures of refusals
        const skin::EncodedMesh mesh = skin::EncodeBmf(*parsed.record);
        const auto out = std::filesystem::path(argv[1]) / (entry.path().stem().string() + ".bmf");
        std::ofstream file(out, std::ios::binary);
        if (!mesh || !file.write(mesh.bytes.data(), static_cast<std::streamsize>(mesh.bytes.size()))) {
            std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
            return 1;
        }
    }
    return 0;
}
