#include "skin/SkinReading.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "rm/FileBytes.h"
#include "rm/Result.h"
#include "skin/BmfReader.h"
#include "skin/SkinBindings.h"
#include "skin/SknReader.h"
#include "ui/ErrorBox.h"

namespace skin {
namespace {

constexpr const char* kOpenMessage = "Failed to open Skin File";
constexpr std::uint64_t kMaxSkinFileMegabytes = 256;
constexpr std::uint64_t kMaxSkinFileBytes = kMaxSkinFileMegabytes << 20;

__attribute__((format(printf, 1, 2))) ParsedSkin Refused(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ParsedSkin refused{nullptr, RefusalV(format, args)};
    va_end(args);
    return refused;
}

const char* KindOfFile(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a special file";
}

std::unique_ptr<SkinRecord> ShowRefusal(ParsedSkin parsed) {
    if (!parsed.record) ui::ErrorBox("%s", parsed.refusal.c_str());
    return std::move(parsed.record);
}

}  // namespace

// Only a regular file is read: a pipe without a writer would keep the reader waiting for ever, and a device
// such as /dev/zero would be read until memory runs out. The path's type and size are looked at before
// anything is opened, so no device is touched; the read checks both again on what it opened. A skin of
// all 29 bones with a million vertices is far below the size limit.
ParsedSkin TryParseSkin(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return {nullptr, kOpenMessage};
    if (!S_ISREG(info.st_mode))
        return Refused("Skin file is %s, not a regular file: no skin can be read from it", KindOfFile(info.st_mode));
    if (static_cast<std::uint64_t>(info.st_size) > kMaxSkinFileBytes)
        return Refused("Skin file is larger than %lu MB: no skin is that large",
                       static_cast<unsigned long>(kMaxSkinFileMegabytes));
    rm::FileBytes bytes;
    const rm::Result read = rm::ReadRegularFile(path, kMaxSkinFileBytes, &bytes);
    if (read == D3DRMERR_BADALLOC) return {nullptr, kSkinMemoryMessage};
    // Any other failure is a file that changed since it was looked at, or one that cannot be read.
    if (rm::Failed(read)) return {nullptr, kOpenMessage};
    return TryParseSkinBytes(bytes.Text(), path);
}

ParsedSkin TryParseSkinBytes(std::string_view bytes, const std::string& path) {
    return LooksLikeBinaryMesh(bytes) ? TryParseBmf(bytes, path) : TryParseSkinText(bytes, path);
}


std::unique_ptr<SkinRecord> ParseSkin(const std::string& path) { return ShowRefusal(TryParseSkin(path)); }

std::unique_ptr<SkinRecord> ParseSkinBytes(std::string_view bytes, const std::string& path) {
    return ShowRefusal(TryParseSkinBytes(bytes, path));
}

std::unique_ptr<SkinRecord> ParseSkinText(std::string_view text, const std::string& path) {
    return ShowRefusal(TryParseSkinText(text, path));
}

}  // namespace skin
