/*
 * Turns the paths and names typed for a command into a parsed character, a stance, a suit or a
 * file finder. Input that cannot be used ends in Fail, so callers go on without checking the
 * result. StanceOrFail reads its file through ReadCharacterOrFail and converts the first skeleton,
 * while SuitOrFail picks from a file the caller has already read.
 */
#include "cli/CharacterInput.h"

#include "archive/ArchiveMember.h"
#include "character/SkeletonFiles.h"
#include "cli/Report.h"
#include "rm/SearchPath.h"

namespace cli {

bool IsCharacterPath(std::string_view path) {
    return character::EndsWithIgnoringCase(path, ".cmx") || character::EndsWithIgnoringCase(path, ".bcf");
}

character::ParsedCharacter ReadCharacterOrFail(const std::string& path) {
    character::ParsedCharacter parsed = character::ReadCharacterFile(path);
    // The refusal begins with the path already.
    if (!parsed.character) Fail({}, parsed.refusal);
    return parsed;
}

character::Stance StanceOrFail(const std::string& skeletonPath, bool adult) {
    // A null skeleton in the stance stands for the built-in one.
    if (skeletonPath.empty()) return {nullptr, adult};
    const character::ParsedCharacter parsed = ReadCharacterOrFail(skeletonPath);
    if (parsed.character->skeletons.empty()) Fail(skeletonPath, "The file holds no skeleton");
    auto skeleton = std::make_shared<skel::Skeleton>();
    std::string problem;
    if (!character::ToStandardSkeleton(parsed.character->skeletons.front(), *skeleton, problem))
        Fail(skeletonPath, "Can't place skins on this skeleton", problem);
    return {std::move(skeleton), adult};
}

// The suit returned is a reference into file, so file must outlive it.
const character::Suit& SuitOrFail(const character::CharacterFile& file, const std::string& name, const std::string& path) {
    if (file.suits.empty()) Fail(path, "The character file holds no suit");
    if (name.empty()) return file.suits.front();
    if (const character::Suit* exact = character::FindSuit(file, name)) return *exact;
    std::string names;
    // One pass both looks for the name in another case and gathers the names for the refusal. The
    // list is complete only when nothing matched, which is the only time it is used.
    for (const character::Suit& suit : file.suits) {
        if (character::SameNameIgnoringCase(suit.name, name)) return suit;
        names += (names.empty() ? "" : ", ") + suit.name;
    }
    Fail(path, "No suit is named " + name, "the suits are " + names);
}

character::FileFinder FinderFor(const std::string& characterPath) {
    // For an archive's entry the folder is the one the archive lies in, as the entry itself has
    // none on disk.
    const std::optional<archive::MemberPath> member = archive::MemberOf(characterPath);
    return character::FileFinder(character::FolderOf(member ? member->archive : characterPath),
                                 rm::SearchPath::FolderNames());
}

}  // namespace cli
