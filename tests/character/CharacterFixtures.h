#pragma once
// Small character records for the tests: one that has every kind of field, and a text file spelled
// differently from how the writer spells it.
#include <string>

#include "character/CharacterFile.h"

namespace character::test {

// Two skeletons (one with a second root), a suit with two skins and properties, a skill with a moving
// flag, property lists, time events and both channels; wiggle values, a 255-byte and a 300-byte string.
inline CharacterFile FullCharacter() {
    CharacterFile file;
    Skeleton adult{"adult", {}};
    Bone root;
    root.name = "ROOT";
    root.position = {0, 3.0143f, 0};
    root.rotation = {0, 0, 0, 1};
    root.canTranslate = 1;
    root.canRotate = 1;
    Bone pelvis;
    pelvis.name = "PELVIS";
    pelvis.parentName = "ROOT";
    pelvis.properties = {{{"blend", "1"}, {"note", std::string(255, 'p')}}, {}};
    pelvis.position = {0.5f, -0.25f, 1e-7f};
    pelvis.rotation = {0.1f, -0.2f, 0.3f, 0.927362f};
    pelvis.canRotate = 1;
    pelvis.canBlend = 1;
    pelvis.wiggleValue = 0.05f;
    pelvis.wigglePower = 2.5f;
    Bone head;
    head.name = "HEAD";
    head.parentName = "PELVIS";
    head.position = {0, 1.75f, -0.0625f};
    head.canTranslate = 7;  // kept as read, whatever the game's files hold
    adult.bones = {root, pelvis, head};
    Bone prop;
    prop.name = "PROP";
    prop.wiggleValue = -0.5f;
    Skeleton extra{std::string(300, 's'), {prop}};
    file.skeletons = {adult, extra};

    Suit suit;
    suit.name = "B001FAFit_01";
    suit.type = 3;
    suit.properties = {{{"age", "adult"}}};
    suit.skins = {{"PELVIS", "xskin-b001fafit_01-PELVIS-BODY", 0, {}},
                  {"HEAD", "xskin-c001fa_01-HEAD-HEAD", 2, {{{"", ""}}}}};
    file.suits = {suit, Suit{"empty", 0, {}, {}}};

    Skill walk;
    walk.name = "a2o-walk";
    walk.animationName = "a2o-walk-loop";
    walk.durationMs = 1300.0f;
    walk.distance = 1.8f;
    walk.isMoving = 1;
    walk.translationCount = 4;
    walk.rotationCount = 6;
    Motion rootMotion;
    rootMotion.boneName = "ROOT";
    rootMotion.frameCount = 4;
    rootMotion.durationMs = 133.2f;
    rootMotion.hasTranslation = 1;
    rootMotion.hasRotation = 1;
    rootMotion.translationOffset = 0;
    rootMotion.rotationOffset = 2;
    rootMotion.timeProperties = {{{0, {{"footstep", "1"}, {"interruptable", "0"}}}, {633, {{"xevt", "101"}}}}, {}};
    Motion headMotion;
    headMotion.boneName = "HEAD";
    headMotion.frameCount = 2;
    headMotion.hasRotation = 1;
    headMotion.rotationOffset = 0;
    headMotion.properties = {{{"anchor", "2"}}};
    walk.motions = {rootMotion, headMotion};
    file.skills = {walk, Skill{"still", "none", 0, 0, 0, 0, 0, {}}};
    return file;
}

}  // namespace character::test
