#pragma once
// What plindra-cli info shows of a character file, as text and as JSON.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "character/CharacterIo.h"

namespace cli {

struct CharacterInfo {
    std::string path;
    character::ParsedCharacter parsed;
    std::optional<character::Skeleton> skeletonFile;  // --skeleton's, which the skins' bones are held to
};

// Reads the file (and the skeleton file, when given), or ends the command with status 1.
[[nodiscard]] CharacterInfo ReadCharacterInfo(const std::string& path, const std::string& skeletonPath);

[[nodiscard]] nlohmann::ordered_json CharacterJson(const CharacterInfo& info);
void PrintCharacter(const CharacterInfo& info);

}  // namespace cli
