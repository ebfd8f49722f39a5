/*
 * Collects findings about a character file and the skins and textures it names. Run reads the
 * character, settles which skeleton the skins are held to, and walks the skins of each suit; for
 * each one it checks the bone, the skin file and then the textures. Problems become findings and
 * the walk goes on where it can, but an unreadable character file ends it at once. One Checker
 * serves one run, because its findings are moved out at the end.
 */
#include "character/CharacterCheck.h"

#include <algorithm>
#include <set>
#include <span>

#include "archive/ArchiveMember.h"
#include "character/Assembly.h"
#include "character/CharacterIo.h"
#include "character/Tones.h"
#include "skeleton/StandardSkeletons.h"
#include "skin/BmfReader.h"
#include "skin/SkinReading.h"

namespace character {
namespace {

using skin::GameFinding;
using skin::Severity;

constexpr std::size_t kMaxCheckedFileBytes = std::size_t{256} << 20;

// A view, not a copy: the string must stay alive and unchanged while the span is in use.
std::span<const unsigned char> Bytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Without a skeleton the name is held to the built-in adult bone list. Both ways compare exactly,
// so a difference in case makes a bone unknown.
bool KnownBone(const Skeleton* skeleton, std::string_view bone) {
    if (skeleton) return FindBone(*skeleton, bone) >= 0;
    return std::any_of(skel::AdultBoneDefs.begin(), skel::AdultBoneDefs.end(),
                       [&](const skel::BoneDef& def) { return bone == def.name; });
}

class Checker {
public:
    Checker(std::string path, FileFinder& finder) : path_(std::move(path)), finder_(finder) {}

    std::vector<GameFinding> Run(const Skeleton* given) {
        const ParsedCharacter parsed = ReadCharacterFile(path_);
        if (!parsed.character) {
            Add(path_, Severity::Error, "character-unreadable", parsed.refusal);
            // A member is not moved on return by itself; without std::move the whole list would be
            // copied.
            return std::move(findings_);
        }
        const CharacterFile& file = *parsed.character;
        if (parsed.form == CharacterForm::Text && archive::MemberOf(path_))
            Add(path_, Severity::Error, "character-text-in-archive",
                "a text character file inside an archive crashes the game; store it there as a binary .cmx.bcf");
        // The caller's skeleton comes first, then the file's first one, then null, which KnownBone
        // takes as the built-in bones. The pointer may lead into parsed, so it must not be kept
        // beyond this run.
        const Skeleton* skeleton = given ? given : file.skeletons.empty() ? nullptr : &file.skeletons.front();
        for (const Suit& suit : file.suits)
            for (const SuitSkin& skin : suit.skins) CheckSkin(suit, skin, skeleton);
        return std::move(findings_);
    }

private:
    void Add(const std::string& file, Severity severity, const char* id, std::string message) {
        findings_.push_back({id, file, severity, std::move(message)});
    }

    void CheckSkin(const Suit& suit, const SuitSkin& skin, const Skeleton* skeleton) {
        // Checked before the file is looked for, so a wrong bone is reported even when the skin is
        // missing too.
        if (!KnownBone(skeleton, skin.boneName))
            Add(path_, Severity::Error, "character-skin-bone",
                "suit " + suit.name + " puts " + skin.meshName + " on bone " + skin.boneName + ", which the skeleton lacks");
        const FoundFile found = finder_.FindSkin(skin.meshName);
        if (!found) {
            Add(path_, Severity::Error, "character-skin-missing",
                "suit " + suit.name + " names the skin " + skin.meshName + ", which is not beside the character file, "
                "in an archive beside it, or on the search path");
            return;
        }
        std::unique_ptr<skin::SkinRecord> record = CheckSkinFile(found);
        // Here the skin file's own bones are checked, not the one the suit names. It happens just
        // when there is an actual skeleton, given or from the file; the built-in list is not used
        // for this.
        if (record && skeleton)
            for (std::uint32_t b = 0; b < record->boneCount; ++b)
                if (!KnownBone(skeleton, record->bones[b].name))
                    Add(found.path, Severity::Error, "character-skin-bone",
                        "the skin has vertices on bone " + record->bones[b].name + ", which the skeleton lacks");
        // The record may be null when the skin did not read; the textures are then looked for by
        // the tone rule's name alone.
        CheckTextures(suit, skin, record.get());
    }

    // The skin's own findings; the record when it reads.
    std::unique_ptr<skin::SkinRecord> CheckSkinFile(const FoundFile& found) {
        std::string bytes, problem;
        if (!ReadWholeFile(found.path, kMaxCheckedFileBytes, bytes, problem)) {
            Add(found.path, Severity::Error, "unreadable", problem);
            return nullptr;
        }
        const std::optional<archive::MemberPath> member = archive::MemberOf(found.path);
        // The entry name is passed along for a skin inside an archive; for a plain file it is
        // empty.
        std::vector<GameFinding> own = skin::CheckSkinBytes(Bytes(bytes), found.path, member ? member->entry : std::string());
        findings_.insert(findings_.end(), own.begin(), own.end());
        // The check above yields findings but no record, so the bytes are parsed as well to get
        // the bones and texture name that CheckSkin goes on to use.
        skin::ParsedSkin parsed = skin::TryParseSkinBytes(bytes, found.path);
        // Asking for a record first limits this warning to text skins that do read.
        if (parsed.record && member && !skin::LooksLikeBinaryMesh(bytes))
            Add(found.path, Severity::Warning, "character-text-skin-in-archive",
                "the game ignores text skins inside archives; store it there as a binary mesh (.bmf)");
        return std::move(parsed.record);
    }

    // One finding at most sums up the missing tones of a skin: an error when no tone has a
    // texture, a warning when some do and others do not. A texture that is found but cannot be
    // read counts as present here and gets its own error.
    void CheckTextures(const Suit& suit, const SuitSkin& skin, const skin::SkinRecord* record) {
        std::vector<std::string> missing;
        bool any = false;
        for (const Tone tone : kTones) {
            ToneTexture looked;
            const FoundFile texture = FindWornTexture(suit, skin, record, tone, finder_, &looked);
            if (!texture) {
                missing.push_back(looked.exact);
                continue;
            }
            any = true;
            // Suits can share a texture, and a fallback name without a tone part gives the same
            // file for several tones. Its contents are checked once per run, but any is set before
            // this skip so that the texture still counts for this skin.
            if (!checkedTextures_.insert(texture.path).second) continue;
            std::string bytes, problem;
            if (!ReadWholeFile(texture.path, kMaxCheckedFileBytes, bytes, problem)) {
                Add(texture.path, Severity::Error, "texture-unreadable", problem);
                continue;
            }
            std::vector<GameFinding> own = skin::CheckTextureBytes(Bytes(bytes), texture.path);
            findings_.insert(findings_.end(), own.begin(), own.end());
        }
        if (missing.empty()) return;
        std::string names;
        for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
        if (!any)
            Add(path_, Severity::Error, "character-texture-missing",
                "no texture of " + skin.meshName + " is there in any tone (looked for " + names + ")");
        else
            Add(path_, Severity::Warning, "character-tone-missing",
                skin.meshName + " has no texture in every tone: " + names + " missing");
    }

    std::string path_;
    FileFinder& finder_;
    std::vector<GameFinding> findings_;
    // Paths of the textures already checked in this run, shared by all skins and suits.
    std::set<std::string> checkedTextures_;
};

}  // namespace

std::vector<skin::GameFinding> CheckCharacter(const std::string& path, FileFinder& finder, const Skeleton* skeleton) {
    return Checker(path, finder).Run(skeleton);
}

}  // namespace character
