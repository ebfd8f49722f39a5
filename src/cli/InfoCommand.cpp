// plindra-cli info FILE... [--json] [--skeleton S]: names, counts and the bone bindings of each skin, and
// the skeletons, suits and skills of each character file.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CharacterInfo.h"
#include "cli/CharacterInput.h"
#include "cli/Commands.h"
#include "cli/InputFiles.h"
#include "cli/Report.h"
#include "skeleton/StandardSkeletons.h"

namespace cli {
namespace {

struct InfoOptions {
    std::vector<std::string> paths;
    bool json = false;
    std::string skeleton;
};

// Raised when a key of the JSON object changes meaning or goes away; new keys keep it.
constexpr int kJsonSchemaVersion = 1;

// Binding numbers as the file wrote them: the reader keeps -1 as its 32-bit pattern.
long AsWritten(std::uint32_t v) { return static_cast<std::int32_t>(v); }

nlohmann::ordered_json Json(const std::string& path, const skin::SkinRecord& r) {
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
    return {
        {"schemaVersion", kJsonSchemaVersion},
        {"path", path},
        {"skinName", r.skinName},
        {"textureName", r.textureName},
        {"boneCount", r.boneCount},
        {"faceCount", r.faceCount},
        {"uvCount", r.uvCount},
        {"blendCount", r.blendCount},
        {"vertexCount", r.vertexCount},
        {"bones", bones},
    };
}

void PrintText(const std::string& path, const skin::SkinRecord& r) {
    std::printf("file:         %s\n", path.c_str());
    std::printf("skin name:    %s\n", r.skinName.c_str());
    std::printf("texture name: %s\n", r.textureName.c_str());
    // The record counts regular and blended vertices apart; the file writes their sum.
    std::printf("bones %u, faces %u, texture coordinates %u, vertices %u + %u blended\n", r.boneCount, r.faceCount,
                r.uvCount, r.vertexCount, r.blendCount);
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
    CLI::App* sub = app.add_subcommand(
        "info", "Print a skin's names, counts and bone bindings, or a character file's skeletons, suits and skills");
    sub->add_option("FILE", options->paths, "The skin files (*.skn, *.bmf) and character files (*.cmx, *.cmx.bcf)")->required();
    sub->add_flag("--json", options->json, "A JSON array, one object per file, instead of text");
    sub->add_option("--skeleton", options->skeleton,
                    "A character file whose skeleton the suits' skins are held to instead of the built-in one");
    sub->callback([options] {
        // As cat and ls do: every file that reads is shown, the others are reported, and any refusal
        // makes the status 1.
        bool refused = false;
        nlohmann::ordered_json all = nlohmann::ordered_json::array();
        bool first = true;
        for (const std::string& path : options->paths) {
            std::unique_ptr<skin::SkinRecord> record;
            std::optional<CharacterInfo> character;
            std::string error;  // why the file is not shown, for --json (its message went to stderr)
            if (IsCharacterPath(path)) {
                const character::ParsedCharacter probe = character::ReadCharacterFile(path);
                if (!probe.character) {
                    Report({}, probe.refusal);
                    // The refusal begins with the path; the object names it apart.
                    error = probe.refusal.starts_with(path + ": ") ? probe.refusal.substr(path.size() + 2) : probe.refusal;
                } else {
                    try {
                        character = ReadCharacterInfo(path, options->skeleton);
                    } catch (const CLI::RuntimeError&) {
                        error = "its skeleton file (--skeleton) cannot be read";
                    }
                }
            } else {
                SkinRead read = ReadSkin(path);
                if (!read.record) {
                    Report(path, read.words, read.reason);
                    error = read.Message();
                }
                record = std::move(read.record);
            }
            if (!record && !character) {
                refused = true;
                // Kept in its place, as check --json keeps an unreadable file.
                if (options->json)
                    all.push_back({{"schemaVersion", kJsonSchemaVersion}, {"path", path}, {"error", error}});
                continue;
            }
            if (character) {
                if (options->json) {
                    all.push_back(CharacterJson(*character));
                    continue;
                }
                if (!first) std::printf("\n");
                first = false;
                PrintCharacter(*character);
                continue;
            }
            if (options->json) {
                all.push_back(Json(path, *record));
                continue;
            }
            if (!first) std::printf("\n");
            first = false;
            PrintText(path, *record);
        }
        // Names come from outside: bytes that are not UTF-8 are replaced rather than refused.
        if (options->json)
            std::cout << all.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        if (refused) throw CLI::RuntimeError(1);
    });
}

}  // namespace cli
