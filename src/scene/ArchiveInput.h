#pragma once
// Bitmaps by a path that may name an archive's entry ("ARCHIVE.far:ENTRY") as well as a file, so that a
// skin opened from an archive keeps its texture there, and reloading it reads the entry again.
#include <cstdint>
#include <memory>
#include <string>

#include "rm/Result.h"
#include "rm/Root.h"
#include "rm/Texture.h"

namespace scene {

// As root.LoadTexture, and for an archive's entry: D3DRMERR_FILENOTFOUND when the archive or the entry is
// not there, D3DRMERR_BADFILE when the archive is refused or the entry is no bitmap that reads whole.
[[nodiscard]] rm::Result LoadTextureFile(rm::Root& root, const std::string& nameOrPath, std::shared_ptr<rm::Texture>* out);

// Why the file or archive's entry at path cannot be read whole (at most maxBytes), in the archive's or the
// system's words; empty when it can.
[[nodiscard]] std::string InputProblem(const std::string& path, std::uintmax_t maxBytes);

// Why the bitmap at nameOrPath (a bare name is looked for on the search path) does not load as a texture,
// in a few words: the archive's or the system's reason, or what is wrong inside it; empty when it loads.
[[nodiscard]] std::string BitmapProblem(const std::string& nameOrPath);

}  // namespace scene
