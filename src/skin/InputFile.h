#pragma once
// A file read whole, where the path may also name an archive's entry ("ARCHIVE.far:ENTRY").
#include <cstdint>
#include <string>
#include <vector>

#include "rm/Result.h"

namespace skin {

// As rm::ReadRegularFile for a file. For an archive's entry: D3DRMERR_FILENOTFOUND when the archive or the
// entry is not there, D3DRMERR_BADFILE when the archive is refused or the entry is longer than maxBytes.
[[nodiscard]] rm::Result ReadInputFile(const std::string& path, std::uintmax_t maxBytes, std::vector<unsigned char>* out);

}  // namespace skin
