/*
 * Walks a character record field by field, skeletons first, then suits, then skills, once for
 * reading and once for writing. Reader pulls fields from a FieldSource and stops at the first
 * refusal, which travels up as false while its message stays in the source's error. Writer pushes
 * the same fields in the same order to a FieldSink and checks nothing. The two orders must stay
 * equal, so a field added to one goes at the same place in the other. Suits can only be read after
 * the skeletons, because their skins are checked against the bones already read.
 */
#include "character/CharacterWalk.h"

#include <set>
#include <string_view>

#include "skeleton/StandardSkeletons.h"

namespace character {
namespace {

using Kind = FieldKind;

// Keeps no position of its own; progress and the error text live in the source. A check belongs
// close behind the read it concerns, because Fail prefixes the place of the field last read.
class Reader {
public:
    explicit Reader(FieldSource& source) : s_(source) {}

    // On false, out is left partly filled: each vector gets its full size before its items are
    // read, so the items after the refused one still hold their defaults. Finish comes last, so
    // leftover data can refuse a record whose fields were all good.
    bool File(CharacterFile& out) {
        std::size_t n = 0;
        if (!Count(n, "skeleton count", SkeletonCost())) return false;
        out.skeletons.resize(n);
        for (Skeleton& skeleton : out.skeletons)
            if (!ReadSkeleton(skeleton)) return false;
        if (!Count(n, "suit count", SuitCost())) return false;
        out.suits.resize(n);
        for (Suit& suit : out.suits)
            if (!ReadSuit(suit, out)) return false;
        if (!Count(n, "skill count", SkillCost())) return false;
        out.skills.resize(n);
        for (Skill& skill : out.skills)
            if (!ReadSkill(skill)) return false;
        return s_.Finish();
    }

private:
    // Adds up the least room one item can take, for Count to divide by. The lists below must stay
    // lower bounds: a kind listed for a field that is not always there would refuse good files.
    // Nested lists are represented by their count alone, since they may be empty.
    std::uint64_t Cost(std::initializer_list<Kind> kinds) const {
        std::uint64_t units = 0;
        for (Kind k : kinds) units += s_.MinUnits(k);
        return units;
    }
    std::uint64_t SkeletonCost() const { return Cost({Kind::String, Kind::Int}); }
    // In ReadSkeleton's order: name, parent, property list count, position, rotation, the three
    // flags and the two wiggle numbers.
    std::uint64_t BoneCost() const {
        return Cost({Kind::String, Kind::String, Kind::Int, Kind::Vector3, Kind::Vector4, Kind::Int, Kind::Int,
                     Kind::Int, Kind::Float, Kind::Float});
    }
    std::uint64_t SuitCost() const { return Cost({Kind::String, Kind::Int, Kind::Int, Kind::Int}); }
    std::uint64_t SuitSkinCost() const { return Cost({Kind::String, Kind::String, Kind::Int, Kind::Int}); }
    std::uint64_t SkillCost() const {
        return Cost({Kind::String, Kind::String, Kind::Float, Kind::Float, Kind::Int, Kind::Int, Kind::Int, Kind::Int});
    }
    // The last two Ints are the counts of property lists and of time property lists.
    std::uint64_t MotionCost() const {
        return Cost({Kind::String, Kind::Int, Kind::Float, Kind::Int, Kind::Int, Kind::Int, Kind::Int, Kind::Int,
                     Kind::Int});
    }

    // Returns false so that a check can end with "return Fail(...)". After a failed read of the
    // source, callers return plain false instead, which keeps the message the source has already
    // set.
    bool Fail(std::string message) {
        s_.error = s_.Where() + ": " + std::move(message);
        return false;
    }

    // A count that cannot be negative and whose items, each taking at least unitsEach, fit in what is left.
    bool Count(std::size_t& out, std::string_view what, std::uint64_t unitsEach) {
        std::int32_t n = 0;
        if (!s_.Int(n, what)) return false;
        if (n < 0) return Fail("the " + std::string(what) + " is " + std::to_string(n) + ", below zero");
        // Measured after the count itself was read, so it covers only what follows. Dividing
        // instead of multiplying n by unitsEach avoids overflow: with 10 units left and 3 for each
        // item, 10 / 3 is 3, so a count of 3 passes and 4 is refused. A cost of zero skips the
        // test and the division.
        const std::uint64_t left = s_.UnitsLeft();
        if (unitsEach > 0 && static_cast<std::uint64_t>(n) > left / unitsEach)
            return Fail("the " + std::string(what) + " is " + std::to_string(n) + ", more than the rest of the file holds");
        out = static_cast<std::size_t>(n);
        return true;
    }

    // Pairs are kept in file order and keys are not compared, so repeated keys survive and are
    // written back as they came.
    bool ReadPropertyList(PropertyList& list) {
        std::size_t n = 0;
        if (!Count(n, "property count", Cost({Kind::String, Kind::String}))) return false;
        list.resize(n);
        for (Property& p : list)
            if (!s_.String(p.key, "property key") || !s_.String(p.value, "property value")) return false;
        return true;
    }

    bool ReadPropertyLists(PropertyLists& lists) {
        std::size_t n = 0;
        // An empty list still takes its own count, hence one Int as the least for each.
        if (!Count(n, "property list count", Cost({Kind::Int}))) return false;
        lists.resize(n);
        for (PropertyList& list : lists)
            if (!ReadPropertyList(list)) return false;
        return true;
    }

    // Three levels deep: the number of lists, for each list its number of events, and for each
    // event a time and a property list. Times are kept as read, with no demand on their order or
    // sign.
    bool ReadTimeProperties(TimePropertyLists& lists) {
        std::size_t n = 0;
        if (!Count(n, "time property list count", Cost({Kind::Int}))) return false;
        lists.resize(n);
        for (TimePropertyList& list : lists) {
            std::size_t events = 0;
            if (!Count(events, "time property count", Cost({Kind::Int, Kind::Int}))) return false;
            list.resize(events);
            for (TimeProperty& event : list)
                if (!s_.Int(event.timeMs, "time property time") || !ReadPropertyList(event.properties)) return false;
        }
        return true;
    }

    bool ReadSkeleton(Skeleton& skeleton) {
        std::size_t n = 0;
        if (!s_.String(skeleton.name, "skeleton name") || !Count(n, "bone count", BoneCost())) return false;
        skeleton.bones.resize(n);
        // The views point into the name strings of skeleton.bones. That holds because the vector
        // got its final size above and a name is not changed once inserted; growing the vector
        // inside this loop would leave them dangling.
        std::set<std::string_view> seen;
        for (Bone& bone : skeleton.bones) {
            if (!s_.String(bone.name, "bone name")) return false;
            // A child naming such a bone as its parent could not be told from a bone without a
            // parent.
            if (bone.name.empty() || bone.name == kNoParentName)
                return Fail("a bone of skeleton \"" + skeleton.name + "\" is named \"" + bone.name +
                            "\", which cannot name a parent");
            // Names are compared exactly, case included. Parents and skins refer to bones by name,
            // so a name must mean one bone within its skeleton.
            if (!seen.insert(bone.name).second)
                return Fail("skeleton \"" + skeleton.name + "\" has two bones named \"" + bone.name + "\"");
            if (!s_.String(bone.parentName, "parent name")) return false;
            // The bone's own name is already in seen, so naming itself as parent needs its own
            // test. Requiring an earlier bone rules out cycles and lets one front-to-back pass
            // meet each parent before its children: A without a parent, then B under A passes,
            // while B under A placed before A is refused.
            if (bone.parentName != kNoParentName && (bone.parentName == bone.name || !seen.contains(bone.parentName)))
                return Fail("the parent \"" + bone.parentName + "\" of bone \"" + bone.name +
                            "\" is not an earlier bone of skeleton \"" + skeleton.name + "\" (parents come first)");
            // The || chain runs left to right and stops at the first failure, so the order of its
            // terms is the order of the fields in the file.
            if (!ReadPropertyLists(bone.properties) || !s_.Floats(bone.position.data(), 3, "bone position") ||
                !s_.Floats(bone.rotation.data(), 4, "bone rotation") || !s_.Int(bone.canTranslate, "can-translate flag") ||
                !s_.Int(bone.canRotate, "can-rotate flag") || !s_.Int(bone.canBlend, "can-blend flag") ||
                !s_.Float(bone.wiggleValue, "wiggle value") || !s_.Float(bone.wigglePower, "wiggle power"))
                return false;
        }
        return true;
    }

    // A suit's skin goes on a bone of the file's skeletons, or of the standard skeleton when it has none.
    static bool KnownBone(const CharacterFile& file, std::string_view name) {
        if (file.skeletons.empty()) {
            for (const skel::BoneDef& def : skel::AdultBoneDefs)
                if (name == def.name) return true;
            return false;
        }
        // One skeleton with the bone is enough, since a suit does not say which skeleton it is
        // for.
        for (const Skeleton& skeleton : file.skeletons)
            if (FindBone(skeleton, name) >= 0) return true;
        return false;
    }

    // file is the record being filled and suit is one of its own elements. Only its skeletons are
    // consulted here, and those are complete by now.
    bool ReadSuit(Suit& suit, const CharacterFile& file) {
        std::size_t n = 0;
        if (!s_.String(suit.name, "suit name") || !s_.Int(suit.type, "suit type") ||
            !ReadPropertyLists(suit.properties) || !Count(n, "skin count", SuitSkinCost()))
            return false;
        suit.skins.resize(n);
        for (SuitSkin& skin : suit.skins) {
            if (!s_.String(skin.boneName, "skin bone")) return false;
            // Tested before the mesh name is read, so that the message gives the place of the bone
            // name.
            if (!KnownBone(file, skin.boneName))
                return Fail("suit \"" + suit.name + "\" puts a skin on bone \"" + skin.boneName + "\", which " +
                            (file.skeletons.empty() ? "the standard skeleton" : "no skeleton of the file") + " has");
            if (!s_.String(skin.meshName, "skin mesh") || !s_.Int(skin.flags, "skin flags") ||
                !ReadPropertyLists(skin.properties))
                return false;
        }
        return true;
    }

    // A channel's frames must lie inside the skill's data, or a pose would read past it.
    bool CheckChannel(const Skill& skill, const Motion& motion, std::int32_t has, std::int32_t offset,
                      std::int32_t count, std::string_view channel) {
        // Without the channel, the offset is never used for a check and may hold any value; any
        // flag other than zero counts as having it.
        if (has == 0) return true;
        // The sum is made in 64 bits, because an offset near the 32-bit limit plus the frame count
        // would overflow. Ending exactly at the end is allowed: offset 10 with 5 frames fits a
        // count of 15, but not one of 14.
        if (offset < 0 || static_cast<std::int64_t>(offset) + motion.frameCount > count)
            return Fail("the " + std::string(channel) + " frames of bone \"" + motion.boneName + "\" in skill \"" +
                        skill.name + "\" (from " + std::to_string(offset) + ", " + std::to_string(motion.frameCount) +
                        " frames) lie outside the skill's " + std::to_string(count) + " " + std::string(channel) + "s");
        return true;
    }

    bool ReadSkill(Skill& skill) {
        std::size_t n = 0;
        if (!s_.String(skill.name, "skill name") || !s_.String(skill.animationName, "animation name") ||
            !s_.Float(skill.durationMs, "skill duration") || !s_.Float(skill.distance, "skill distance") ||
            !s_.Int(skill.isMoving, "moving flag") || !s_.Int(skill.translationCount, "translation count") ||
            !s_.Int(skill.rotationCount, "rotation count"))
            return false;
        // These two are totals that the offsets are checked against, not numbers of items
        // following in the record, so they are read as plain Ints and need their own test for
        // negatives.
        if (skill.translationCount < 0 || skill.rotationCount < 0)
            return Fail("skill \"" + skill.name + "\" has a translation or rotation count below zero");
        if (!Count(n, "motion count", MotionCost())) return false;
        skill.motions.resize(n);
        for (Motion& m : skill.motions) {
            if (!s_.String(m.boneName, "motion bone") || !s_.Int(m.frameCount, "frame count") ||
                !s_.Float(m.durationMs, "motion duration") || !s_.Int(m.hasTranslation, "has-translation flag") ||
                !s_.Int(m.hasRotation, "has-rotation flag") || !s_.Int(m.translationOffset, "translation offset") ||
                !s_.Int(m.rotationOffset, "rotation offset"))
                return false;
            // Must come before CheckChannel, where a negative count would shrink the sum: offset
            // 20 with -10 frames would seem to fit a count of 15.
            if (m.frameCount < 0) return Fail("bone \"" + m.boneName + "\" has a frame count below zero");
            if (!CheckChannel(skill, m, m.hasTranslation, m.translationOffset, skill.translationCount, "translation") ||
                !CheckChannel(skill, m, m.hasRotation, m.rotationOffset, skill.rotationCount, "rotation"))
                return false;
            if (!ReadPropertyLists(m.properties) || !ReadTimeProperties(m.timeProperties)) return false;
        }
        return true;
    }

    FieldSource& s_;
};

// Takes each list's count from the size of its vector, so the count written cannot disagree with
// the items after it.
class Writer {
public:
    explicit Writer(FieldSink& sink) : s_(sink) {}

    void File(const CharacterFile& file) {
        Count(file.skeletons.size());
        for (const Skeleton& skeleton : file.skeletons) {
            s_.String(skeleton.name);
            Count(skeleton.bones.size());
            for (const Bone& b : skeleton.bones) {
                s_.String(b.name);
                s_.String(b.parentName);
                PropertyListsOut(b.properties);
                s_.Floats(b.position.data(), 3);
                s_.Floats(b.rotation.data(), 4);
                s_.Int(b.canTranslate);
                s_.Int(b.canRotate);
                s_.Int(b.canBlend);
                s_.Float(b.wiggleValue);
                s_.Float(b.wigglePower);
            }
        }
        Count(file.suits.size());
        for (const Suit& suit : file.suits) {
            s_.String(suit.name);
            s_.Int(suit.type);
            PropertyListsOut(suit.properties);
            Count(suit.skins.size());
            for (const SuitSkin& skin : suit.skins) {
                s_.String(skin.boneName);
                s_.String(skin.meshName);
                s_.Int(skin.flags);
                PropertyListsOut(skin.properties);
            }
        }
        Count(file.skills.size());
        for (const Skill& skill : file.skills) SkillOut(skill);
    }

private:
    // Goes through the sink's Count and not its Int, so a sink that overrides Count can tell
    // counts from ordinary numbers.
    void Count(std::size_t n) { s_.Count(n); }

    void PropertyListOut(const PropertyList& list) {
        Count(list.size());
        for (const Property& p : list) {
            s_.String(p.key);
            s_.String(p.value);
        }
    }
    void PropertyListsOut(const PropertyLists& lists) {
        Count(lists.size());
        for (const PropertyList& list : lists) PropertyListOut(list);
    }

    // The translation and rotation counts are written as stored, since no vector here has their
    // size; the motion count comes from the vector.
    void SkillOut(const Skill& skill) {
        s_.String(skill.name);
        s_.String(skill.animationName);
        s_.Float(skill.durationMs);
        s_.Float(skill.distance);
        s_.Int(skill.isMoving);
        s_.Int(skill.translationCount);
        s_.Int(skill.rotationCount);
        Count(skill.motions.size());
        for (const Motion& m : skill.motions) {
            s_.String(m.boneName);
            s_.Int(m.frameCount);
            s_.Float(m.durationMs);
            s_.Int(m.hasTranslation);
            s_.Int(m.hasRotation);
            s_.Int(m.translationOffset);
            s_.Int(m.rotationOffset);
            PropertyListsOut(m.properties);
            // Mirrors ReadTimeProperties: one list of two events gives 1, then 2, then each
            // event's time and property list.
            Count(m.timeProperties.size());
            for (const TimePropertyList& list : m.timeProperties) {
                Count(list.size());
                for (const TimeProperty& event : list) {
                    s_.Int(event.timeMs);
                    PropertyListOut(event.properties);
                }
            }
        }
    }

    FieldSink& s_;
};

}  // namespace

bool ReadFields(FieldSource& source, CharacterFile& out) { return Reader(source).File(out); }

void WriteFields(const CharacterFile& file, FieldSink& sink) { Writer(sink).File(file); }

}  // namespace character
