/*
 * Gathers the files and archive entries that may hold skills, lists the skills in them, and turns
 * a chosen one into a clip bound to a skeleton. SkillFiles yields paths, ListSkills pairs each
 * skill name with the path it was found in, and LoadSkill takes such a pair through finding,
 * reading, decoding and preparing the animation data, stopping at the first failure. An archive
 * entry travels as a single path string, so it passes through the same functions as a plain file.
 * Failures come back as text, and no state is kept here between calls.
 */
#include "doc/SkillLibrary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>

#include "anim/CfpCodec.h"
#include "archive/ArchiveMember.h"
#include "archive/FarArchive.h"
#include "character/CharacterIo.h"
#include "character/FileFinder.h"
#include "skin/InputFile.h"

namespace doc {
namespace fs = std::filesystem;
namespace {

// Larger animation data is refused unread (the game's are tens of kilobytes).
constexpr std::uintmax_t kMaxAnimationBytes = std::uintmax_t{64} << 20;

std::string Lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Only s is lowered, so tail must be given in lower case or nothing matches.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == tail;
}

std::string FolderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent: "a.cmx" gives ".", while "mods/a.cmx" gives "mods".
    return parent.empty() ? "." : parent.string();
}

// The regular files of folder whose names pass keep, in name order.
template <class Keep>
std::vector<std::string> FilesIn(const std::string& folder, Keep&& keep) {
    std::vector<std::string> out;
    // With an error code the iteration does not throw on a folder it cannot open: a missing folder
    // simply yields no files, and an error on the way ends the list with what was found so far.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && keep(it->path().filename().string())) out.push_back(it->path().string());
    // Directory iteration has no defined order; sorting makes the result, and so which of two
    // equal skill names wins in ListSkills, repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Where the animation data named entryName of a skill found in skillFile lies, or empty.
std::string FindAnimationData(const std::string& skillFile, const std::string& opened, const std::string& entryName) {
    // The skill's own folder is tried first, so data lying there wins over data of the same name
    // beside the opened file.
    for (const std::string& file : {skillFile, opened}) {
        character::FileFinder finder(character::FolderOf(file), {});
        if (const character::FoundFile found = finder.Find({entryName})) return found.path;
    }
    return {};
}

}  // namespace

// ".cmx.bcf" needs no test of its own, since it ends in ".bcf".
bool IsCharacterPath(const std::string& path) { return EndsWith(path, ".cmx") || EndsWith(path, ".bcf"); }
bool IsArchivePath(const std::string& path) { return EndsWith(path, ".far"); }

std::vector<std::string> ArchiveSkillFiles(const std::string& path, std::string* problem) {
    archive::Problem why;
    // problem must not be null, as it is written without a check when opening fails; on success it
    // is left as it was.
    const std::unique_ptr<archive::FarFile> far = archive::FarFile::Open(path, &why);
    if (!far) {
        *problem = path + ": " + why.words + (why.reason.empty() ? "" : " (" + why.reason + ")");
        return {};
    }
    std::vector<std::string> out;
    for (const archive::FarEntry& e : far->Entries())
        if (IsCharacterPath(e.name)) out.push_back(archive::MemberPathText(path, e.name));
    return out;
}

std::vector<std::string> SkillFiles(const std::string& opened, const std::vector<std::string>& folders) {
    std::vector<std::string> out;
    if (IsCharacterPath(opened)) out.push_back(opened);
    std::vector<std::string> places;
    if (!opened.empty()) places.push_back(FolderOf(opened));
    places.insert(places.end(), folders.begin(), folders.end());
    std::set<std::string> seen;
    std::error_code ec;
    for (const std::string& folder : places) {
        const fs::path canonical = fs::weakly_canonical(folder, ec);
        // The canonical path is the key, so "mods" and "./mods" are searched once; if it cannot be
        // worked out, the folder's spelling serves instead. The files are still listed under the
        // spelling given.
        if (!seen.insert(ec ? folder : canonical.string()).second) continue;
        // The opened file already heads the list. It is recognised as the same file on disk rather
        // than by its text, so another spelling of its path does not bring it in twice.
        for (const std::string& f : FilesIn(folder, [](const std::string& n) { return IsCharacterPath(n); }))
            if (!(IsCharacterPath(opened) && fs::equivalent(f, opened, ec))) out.push_back(f);
        for (const std::string& far : FilesIn(folder, [](const std::string& n) { return IsArchivePath(n); })) {
            // Filled by the call below and then dropped: an unreadable archive adds no entries and
            // does not stop the search.
            std::string problem;
            for (std::string& entry : ArchiveSkillFiles(far, &problem)) out.push_back(std::move(entry));
        }
    }
    return out;
}

std::vector<SkillListing> ListSkills(const std::vector<std::string>& files, std::vector<std::string>* passedOver) {
    std::vector<SkillListing> out;
    // Shared by all files, so the first holder of a name wins and the order of files sets the
    // priority.
    std::set<std::string> names;
    for (const std::string& file : files) {
        const character::ParsedCharacter parsed = character::ReadCharacterFile(file);
        if (!parsed.character) {
            // passedOver may be null; refused files are then skipped silently.
            if (passedOver) passedOver->push_back(parsed.refusal);
            continue;
        }
        for (const character::Skill& s : parsed.character->skills)
            if (names.insert(s.name).second) out.push_back({s.name, file});
    }
    return out;
}

SkillLoad LoadSkill(const std::string& file, const character::Skill& skill, const std::string& opened,
                    const skel::Skeleton& skeleton) {
    SkillLoad out;
    // Built apart from out and moved in only at the end, so an early return leaves out.skill empty
    // beside its refusal.
    LoadedSkill loaded;
    loaded.skill = skill;
    loaded.skillFile = file;
    const std::string entryName = skill.animationName + ".cfp";
    loaded.dataFile = FindAnimationData(file, opened, entryName);
    if (loaded.dataFile.empty()) {
        out.refusal = file + ": skill " + skill.name + ": its animation data " + entryName +
                      " is neither beside it nor in an archive there";
        return out;
    }
    std::vector<unsigned char> bytes;
    if (rm::Failed(skin::ReadInputFile(loaded.dataFile, kMaxAnimationBytes, &bytes))) {
        out.refusal = loaded.dataFile + ": Cannot read the animation data";
        return out;
    }
    // The data is decoded against the translation and rotation counts the skill itself declares.
    // The view borrows bytes, which must therefore outlive the call.
    const anim::DecodedCfp data =
        anim::DecodeCfp(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        {skill.translationCount, skill.rotationCount}, loaded.dataFile);
    if (!data.refusal.empty()) {
        out.refusal = data.refusal;
        return out;
    }
    anim::PreparedSkill prepared = anim::PrepareSkill(skill, data.values, skeleton, file);
    if (!prepared.clip) {
        out.refusal = prepared.refusal;
        return out;
    }
    // Unknown bones do not refuse the skill; each becomes a note. They are read here because the
    // clip is moved away just below.
    for (const std::string& bone : prepared.clip->unknownBones)
        out.notes.push_back(file + ": skill " + skill.name + ": the motion of bone " + bone +
                            " is left out (no such standard bone)");
    loaded.clip = std::move(*prepared.clip);
    out.skill = std::move(loaded);
    return out;
}

SkillLoad LoadSkill(const std::string& file, const std::string& name, const std::string& opened,
                    const skel::Skeleton& skeleton) {
    const character::ParsedCharacter parsed = character::ReadCharacterFile(file);
    if (!parsed.character) return {std::nullopt, parsed.refusal, {}};
    const character::Skill* skill = character::FindSkill(*parsed.character, name);
    if (!skill) return {std::nullopt, file + ": no skill named " + name, {}};
    // skill points into parsed, which lives until this call returns; the other overload copies the
    // skill into its result.
    return LoadSkill(file, *skill, opened, skeleton);
}

}  // namespace doc
