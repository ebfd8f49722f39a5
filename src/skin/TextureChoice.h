#pragma once
// The own texture of a skin, chosen once its record is read: a skin names its texture, so the layers that
// read the skin ask the caller (who knows where to look) for the bitmap's path, or empty for none.
#include <functional>
#include <string>

#include "skin/SkinRecord.h"

namespace skin {

using TextureChoice = std::function<std::string(const SkinRecord&)>;

}  // namespace skin
