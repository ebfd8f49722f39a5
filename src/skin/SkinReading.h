#pragma once
// Reading a skin file, whichever form it is in: a text skin (SknReader) or a binary mesh (BmfReader), told
// apart by content whatever the name; and the same with the refusal shown in an error box.
#include <memory>
#include <string>
#include <string_view>

#include "skin/ParsedSkin.h"

namespace skin {

// Reads the skin file at path into a complete record whose tag is not yet set; nothing half-built
// escapes. A text skin or a binary mesh, told apart by content (TryParseSkinBytes), whatever the name.
// Every count is checked against the rest of the file before anything is allocated for it.
// Only a regular file is read. Shows nothing.
ParsedSkin TryParseSkin(const std::string& path);

// A whole file's bytes already in memory: a binary mesh when LooksLikeBinaryMesh says so, else a text skin.
// path is only stored as skinPath.
ParsedSkin TryParseSkinBytes(std::string_view bytes, const std::string& path);

// As the Try forms, but a refusal is shown through ui::ErrorBox and null returned.
[[nodiscard]] std::unique_ptr<SkinRecord> ParseSkin(const std::string& path);
[[nodiscard]] std::unique_ptr<SkinRecord> ParseSkinBytes(std::string_view bytes, const std::string& path);
[[nodiscard]] std::unique_ptr<SkinRecord> ParseSkinText(std::string_view text, const std::string& path);

}  // namespace skin
