#pragma once
// The fixed English text of a result code (rm/Result.h), for the "%s" of the program's error messages.
// Never null; codes it does not know give "Unrecognized error value.".
#include <cstdint>

#include "rm/Result.h"

namespace rm {

[[nodiscard]] const char* ErrorText(Result code);
// Codes written as unsigned literals (0x88760313).
[[nodiscard]] inline const char* ErrorText(std::uint32_t code) { return ErrorText(MakeResult(code)); }

}  // namespace rm
