// plindra-cli info FILE.skn [--json]: names, counts and the bone bindings of a skin.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "skeleton/StandardSkeletons.h"

namespace cli {
namespace {

struct InfoOptions {
    std::string path;
    bool json = false;
};

// Binding numbers as the file wrote them: the reader keeps -1 as its 32-bit pattern.
long AsWritten(std::uint32_t v) { return static_cast<std::int32_t>(v); }

void PrintJson(const skin::SkinRecord& r) {
    nlohmann::ordered_json bones = nlohmann::ordered_json::array();
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        const skin::SkinBone& b = r.bones[k];
        const std::optional<int> row = skel::matchStandardBone(skel::AdultSkeleton, b.name);
        bones.push_back({
            {"name", b.name},
            {"standardBone", row ? nlohmann::ordered_json(skel::AdultSkeleton[static_cast<std::size_t>(*row)].name) : nullptr},
            {"boneIndex", row ? nlohmann::ordered_json(*row) : nullptr},
            {"counterpart", b.counterpart ? nlohmann::ordered_json(b.counterpart->name) : nullptr},
            {"firstVertex", AsWritten(b.firstVertex)},
            {"vertexCount", AsWritten(b.vertexCount)},
            {"firstBlend", AsWritten(b.firstBlend)},
            {"blendCount", AsWritten(b.blendCount)},
        });
    }
    const nlohmann::ordered_json out = {
        {"skinName", r.skinName},     {"textureName", r.textureName}, {"boneCount", r.boneCount},
        {"faceCount", r.faceCount},   {"uvCount", r.uvCount},         {"blendCount", r.blendCount},
        {"vertexCount", r.vertexCount}, {"bones", bones},
    };
    // Names come from outside: bytes that are not UTF-8 are replaced rather than refused.
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void PrintText(const skin::SkinRecord& r) {
    std::printf("skin name:    %s\n", r.skinName.c_str());
    std::printf("texture name: %s\n", r.textureName.c_str());
    std::printf("bones %u, faces %u, texture coordinates %u, blends %u, vertices %u\n", r.boneCount, r.faceCount,
                r.uvCount, r.blendCount, r.vertexCount);
    std::printf("%-3s %-31s %-14s %-31s %11s %11s %11s %11s\n", "#", "name", "standard", "counterpart",
                "firstVertex", "vertexCount", "firstBlend", "blendCount");
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        const skin::SkinBone& b = r.bones[k];
        const std::optional<int> row = skel::matchStandardBone(skel::AdultSkeleton, b.name);
        const std::string standard =
            row ? std::string(skel::AdultSkeleton[static_cast<std::size_t>(*row)].name) + " (" + std::to_string(*row) + ")"
                : "none";
        std::printf("%-3u %-31s %-14s %-31s %11ld %11ld %11ld %11ld\n", k, b.name.c_str(), standard.c_str(),
                    b.counterpart ? b.counterpart->name.c_str() : "none", AsWritten(b.firstVertex),
                    AsWritten(b.vertexCount), AsWritten(b.firstBlend), AsWritten(b.blendCount));
    }
}

}  // namespace

void AddInfoCommand(CLI::App& app) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* sub = app.add_subcommand("info", "Print a skin's names, counts and bone bindings");
    sub->add_option("FILE.skn", options->path, "The skin file")->required();
    sub->add_flag("--json", options->json, "One JSON object instead of text");
    sub->callback([options] {
        auto record = ReadSkinOrFail(options->path);
        if (options->json)
            PrintJson(*record);
        else
            PrintText(*record);
    });
}

}  // namespace cli
