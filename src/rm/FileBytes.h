#pragma once
// Reading a data file whole, for the loaders that must see its size and type before they trust it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rm/Result.h"

namespace rm {

// Reads the regular file at path, at most maxBytes long, into *out. Never blocks on a pipe or device:
// D3DRMERR_FILENOTFOUND when it cannot be opened, D3DRMERR_BADFILE when it is not a regular file, is
// longer than maxBytes or cannot be read whole, D3DRMERR_BADALLOC when memory runs out, D3DRMERR_BADVALUE
// for a null out. *out is untouched on failure.
[[nodiscard]] Result ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::vector<unsigned char>* out);

// Why path cannot be opened for reading, in the system's words ("No such file or directory"); empty when
// it can be. Never blocks on a pipe or device.
[[nodiscard]] std::string OpenFailureReason(const std::string& path);

}  // namespace rm
