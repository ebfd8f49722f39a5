// Regenerates samples/ and resources/: make_samples <source tree>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "samplegen/Generate.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples SOURCE_TREE\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const auto& file : samplegen::GenerateAll()) {
        const auto path = root / file.path;
        // Every parent folder is made first, because an output stream creates the file but not the
        // directories above it.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        // A file that could not be opened also ends up here, since a failed stream stays failed
        // through the write. The files written before it remain in the tree.
        if (!out) {
            std::fprintf(stderr, "make_samples: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("%s (%zu bytes)\n", file.path.c_str(), file.bytes.size());
    }
    return 0;
}
