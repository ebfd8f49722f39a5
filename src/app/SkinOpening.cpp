/*
 * Opens a skin into the workspace, either with the texture given or with one searched for, and
 * tells the shell only when a document came of it.
 */
#include "app/SkinOpening.h"

#include "character/SkinTexture.h"
#include "rm/SearchPath.h"
#include "ui/StatusBar.h"

namespace app {

doc::SkinDocument* OpenSkinFile(Session& s, const ShellServices& shell, const std::string& skinPath,
                                const std::string& bitmapPath) {
    doc::SkinDocument* document = nullptr;
    std::string texture = bitmapPath;
    if (!bitmapPath.empty()) {
        document = s.workspace.OpenSkin(skinPath, bitmapPath);
    } else {
        character::TextureSearch search;
        document = s.workspace.OpenSkinWithItsTexture(skinPath, rm::SearchPath::FolderNames(), &search);
        if (!document) return nullptr;
        texture = search.found.path;
        // A search that finds nothing still leaves an open document, so this only adds a note, and
        // only where there is a status bar.
        if (ui::StatusBar* bar = s.workspace.stage.ui.statusBar; bar && !search.found)
            bar->ShowNote(character::MissingTextureText(skinPath, search) + "; it shows the blank texture");
    }
    if (document && shell.skinOpened) shell.skinOpened(skinPath, texture);
    return document;
}

}  // namespace app
