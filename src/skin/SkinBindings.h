#pragma once
// What the text and the binary skin readers share beyond their own syntax: the refusal's words cut to the
// error box, the checks of what the counts and bindings say (in the words both readers' messages use after
// their own place, "Skin file, line 12: " or "Binary mesh, byte 64: "), and the bones bound to their names.
#include <cstdarg>
#include <cstdint>
#include <string>

#include "skin/SkinRecord.h"

namespace skin {

// printf-style words cut to what the error box's buffer holds.
[[nodiscard]] std::string RefusalV(const char* format, va_list args);

// Each check is empty when the numbers agree, else says why not. A "written" number is the field as the
// file writes it (a text skin may write -1 where a binary mesh writes 4294967295), for the message.

// The whole message ("Invalid Bone Count: %ld"), with no place before it.
[[nodiscard]] std::string BoneCountProblem(std::int64_t countWritten);
[[nodiscard]] std::string BindingCountProblem(std::int64_t bindingsWritten, std::uint32_t names);
// Binds bone k (its fields read) to the name its name index picks and to its standard bone, and adds its
// vertex and blend counts to the sums.
[[nodiscard]] std::string BindBone(SkinRecord& r, std::uint32_t k, std::int64_t nameIndexWritten, std::uint32_t names,
                                   std::uint64_t& vertexSum, std::uint64_t& blendSum);
// The first face with a corner that is no vertex; unsignedCorners: the file writes corners unsigned.
[[nodiscard]] std::string FaceProblem(const SkinRecord& r, std::uint32_t vertexCount, bool unsignedCorners);
[[nodiscard]] std::string UvCountProblem(std::uint32_t uvs, std::uint32_t vertexCount);
[[nodiscard]] std::string BlendCountProblem(std::int64_t blendsWritten, std::uint64_t blendSum);
[[nodiscard]] std::string BlendTargetProblem(std::uint32_t blend, std::int64_t targetWritten, std::uint32_t vertexCount);

// Sets the counterpart of every bone in use: an "L..." bone in PairedBoneMask pairs with the first bone
// named "R..." with the same rest, and the other way round. Bones outside the mask get none; bones whose
// names start with another letter, or whose opposite is missing, keep what they had.
void LinkCounterparts(SkinRecord& record);

}  // namespace skin
