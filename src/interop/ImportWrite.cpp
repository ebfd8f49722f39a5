#include "interop/ImportWrite.h"

#include <cctype>

#include "image/GameTexture.h"
#include "skin/FileNames.h"
#include "skin/GameCheck.h"
#include "skin/SaveFile.h"
#include "skin/SknWriter.h"

namespace interop {

std::string SafeFileName(std::string name) {
    for (char& c : name)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '\\' || c == ':') c = '_';
    return name.empty() ? std::string("imported") : name;
}

WrittenSkin WriteImportedSkin(ImportedSkin& s, const std::string& path, bool writeCmx, bool childSkeleton) {
    WrittenSkin out;
    skin::SkinRecord& record = *s.record;
    skin::UseStandardSkeleton(record, !childSkeleton);
    record.textureName = SafeFileName(record.textureName);
    const skin::SkinSaveOutcome saved = skin::SaveSkin(record, path, writeCmx);
    if (!saved) {
        out.problems.push_back(saved.error);
        return out;
    }
    out.skinPath = saved.path;
    if (!saved.cmxError.empty()) out.problems.push_back(saved.cmxPath + ": " + saved.cmxError);
    if (s.texture.isNull()) return out;
    const std::string bitmap = skin::DirectoryPart(saved.path) + skin::TextureFileName(record.textureName);
    const std::vector<std::uint8_t> bytes = image::GameTextureBytes(s.texture, 0, image::Dither::FloydSteinberg);
    const skin::SaveOutcome written =
        bytes.empty() ? skin::SaveOutcome{false, "the texture is too large for a bitmap", {}}
                      : skin::SaveFileAtomically(bitmap, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (written) out.bitmapPath = bitmap;
    else out.problems.push_back(bitmap + ": " + written.error);
    return out;
}

}  // namespace interop
