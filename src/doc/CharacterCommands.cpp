#include "doc/CharacterCommands.h"

#include <memory>

#include "character/Assembly.h"
#include "character/FileFinder.h"
#include "scene/SkinTextures.h"

namespace doc {

std::vector<std::string> ShowInTone(Workspace& workspace, Character& character, character::Tone tone) {
    std::vector<std::string> without;
    CharacterSource* source = character.Source();
    if (!source) return without;
    const character::Suit* suit = character::FindSuit(source->file, source->suit);
    if (!suit) return without;
    character::FileFinder finder(character::FolderOf(source->path), source->searchFolders);
    bool switched = false;
    for (const auto& skin : character.Skins()) {
        const character::SuitSkin* worn = character.SuitSkinOf(*skin);
        if (!worn || !skin->Shown()) continue;
        skin::SkinRecord& record = skin->Record();
        const character::FoundFile texture = character::FindWornTexture(*suit, *worn, &record, tone, finder);
        if (!texture) {
            without.push_back(worn->meshName);
            continue;
        }
        const std::shared_ptr<rm::Texture> was = record.texture;
        scene::ReplaceSkinTexture(workspace.stage, &skin->Shown().Mesh(), texture.path);
        skin->GetHistory().ReplaceTexture(was, {record.texturePath, record.texture});
        switched = true;
    }
    if (switched) source->tone = tone;
    workspace.Changed();
    return without;
}

}  // namespace doc
