// Several files at once (the command line, drops) and the File popup's "Recent Files": skins open with
// their textures, warp files and bitmaps go on the selected skin, vanished recent entries are dropped.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

#include "../support/ScratchDir.h"
#include "MessageRecorder.h"
#include "app/GameWarnings.h"
#include "app/MainFrame.h"
#include "app/OpenFiles.h"
#include "app/Prompter.h"
#include "app/QtMenus.h"
#include "app/RecentFiles.h"
#include "app/Shell.h"
#include "doc/Workspace.h"
#include "rm/Frame.h"
#include "scene/SkinMesh.h"
#include "skin/SkinRecord.h"
#include "state/AppState.h"
#include "ui/CommandIds.h"

namespace {

namespace fs = std::filesystem;
using app::FileOpening;
using app::FileRole;

const std::string kSamples = PLINDRA_SAMPLES_DIR;
const std::string kData = PLINDRA_TEST_DATA_DIR;

// Flattens a plan into one string, so a single comparison checks the number, order, roles and
// texture pairing of the openings. A skin with its bitmap gives "skin a.skn with t.bmp; ", and an
// empty plan gives an empty string.
std::string Describe(const std::vector<FileOpening>& openings) {
    std::string out;
    for (const FileOpening& o : openings) {
        const char* role = o.role == FileRole::Skin        ? "skin"
                           : o.role == FileRole::Character ? "character"
                           : o.role == FileRole::Warp      ? "warp"
                           : o.role == FileRole::Texture   ? "texture"
                                                           : "unknown";
        out.append(role).append(" ").append(o.path);
        if (!o.texture.empty()) out.append(" with ").append(o.texture);
        out.append("; ");
    }
    return out;
}

// On the command line a bitmap becomes a skin's texture only when it comes directly after that
// skin. Anything in between breaks the pair: in a.SKN t.BMP w.wrp u.bmp, t.BMP joins the skin
// while u.bmp, coming after a warp file, is an opening of its own.
TEST(OpenFiles, TheCommandLineKeepsItsOrderAndABitmapAfterASkinIsItsTexture) {
    struct Case {
        std::vector<std::string> files;
        std::string planned;
    };
    // The mixed-case names check that extensions match in any case. A character file takes no
    // bitmap, and a file of unknown type stays in the plan, which lets the caller report it.
    const std::vector<Case> cases{
        {{"a.skn", "t.bmp"}, "skin a.skn with t.bmp; "},
        {{"a.skn"}, "skin a.skn; "},
        {{"a.SKN", "t.BMP", "w.wrp", "u.bmp"}, "skin a.SKN with t.BMP; warp w.wrp; texture u.bmp; "},
        {{"w.wrp", "a.bmf", "b.skn", "t.bmp"}, "warp w.wrp; skin a.bmf; skin b.skn with t.bmp; "},
        {{"t.bmp", "a.skn"}, "texture t.bmp; skin a.skn; "},
        {{"a.skn", "notes.txt", "t.bmp"}, "skin a.skn; unknown notes.txt; texture t.bmp; "},
        {{"c.cmx", "t.bmp", "d.CMX.BCF"}, "character c.cmx; texture t.bmp; character d.CMX.BCF; "},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(app::CommandLineOpenings(c.files)), c.planned);
}

// A drop has no meaningful order, so the plan is sorted: skins and characters, then warp files,
// then loose bitmaps, so the later kinds find a skin to go on. Pairing goes by name instead of
// position.
TEST(OpenFiles, ADropOpensSkinsFirstWithTheBitmapsNamedLikeThem) {
    struct Case {
        std::vector<std::string> files;
        std::string planned;
    };
    // The folder counts in the pairing: /d/a.bmp joins /d/a.skn, but /e/a.bmp stays a loose
    // texture. Unlike on the command line, an unknown file such as /d/x.txt is left out of the
    // plan.
    const std::vector<Case> cases{
        {{"/d/a.bmp", "/d/a.skn"}, "skin /d/a.skn with /d/a.bmp; "},
        {{"/d/t.bmp", "/d/w.wrp", "/d/a.skn", "/d/b.BMF"}, "skin /d/a.skn; skin /d/b.BMF; warp /d/w.wrp; texture /d/t.bmp; "},
        {{"/e/a.bmp", "/d/a.skn"}, "skin /d/a.skn; texture /e/a.bmp; "},
        {{"/d/x.txt", "/d/w.wrp"}, "warp /d/w.wrp; "},
        {{"/d/w.wrp", "/d/c.bmp", "/d/c.cmx"}, "character /d/c.cmx; warp /d/w.wrp; texture /d/c.bmp; "},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(app::DropOpenings(c.files)), c.planned);
}

// The list lives in the application's persistent settings, which outlast a test and even the
// process. It is cleared before each test against leftovers and after it so that nothing is passed
// on.
class RecentList : public ::testing::Test {
protected:
    void SetUp() override { QSettings().remove("RecentFiles"); }
    void TearDown() override { QSettings().remove("RecentFiles"); }
};

TEST_F(RecentList, NewestFirstEachSkinOnceAtMostTen) {
    // Skins 0 to 11 are noted, the odd ones with a texture, which leaves 11 down to 2 in a list of
    // ten. Noting 5 again moves it to the front with its new texture instead of adding an entry,
    // so the order becomes 5, 11, 10, 9, 8, 7, 6, 4, 3, 2 and skin 2 stays last.
    for (int i = 0; i < 12; ++i) app::NoteRecentFile({"/s/" + std::to_string(i) + ".skn", i % 2 ? "/s/t.bmp" : ""});
    app::NoteRecentFile({"/s/5.skn", "/s/other.bmp"});
    const std::vector<app::RecentFile> files = app::LoadRecentFiles();
    ASSERT_EQ(files.size(), app::kMaxRecentFiles);
    EXPECT_EQ(files[0], (app::RecentFile{"/s/5.skn", "/s/other.bmp"}));
    EXPECT_EQ(files[1], (app::RecentFile{"/s/11.skn", "/s/t.bmp"}));
    EXPECT_EQ(files[2], (app::RecentFile{"/s/10.skn", ""}));
    EXPECT_EQ(files.back().skin, "/s/2.skn") << "the two oldest are gone";
    // Starts at 1 because the front entry is the one place where skin 5 belongs.
    for (std::size_t i = 1; i < files.size(); ++i) EXPECT_NE(files[i].skin, "/s/5.skn");

    app::ForgetRecentFile("/s/10.skn");
    const std::vector<app::RecentFile> left = app::LoadRecentFiles();
    EXPECT_EQ(left.size(), app::kMaxRecentFiles - 1);
    // With 10 forgotten, the entries behind it move up by one, so index 2 now holds 9.
    EXPECT_EQ(left[2].skin, "/s/9.skn");
}

TEST_F(RecentList, RelativePathsAreKeptWhole) {
    app::NoteRecentFile({"rel/a.skn", "rel/a.bmp"});
    const std::vector<app::RecentFile> files = app::LoadRecentFiles();
    ASSERT_EQ(files.size(), 1u);
    // The stored path is made absolute when it is noted, because a later run may start in another
    // working directory, where the relative path would name a different file.
    EXPECT_EQ(files[0].skin, (fs::current_path() / "rel/a.skn").string());
    EXPECT_EQ(files[0].texture, (fs::current_path() / "rel/a.bmp").string());
}

// Names that collide show as much of their folders as tells them apart; the others stay bare.
TEST(RecentEntryNames, CollidingNamesShowTheirFolders) {
    struct Case {
        const char* what;
        std::vector<std::string> skins, shown;
    };
    // One folder is shown where it is enough, as with (a) and (b). When the last folders agree, as
    // with the two mods folders, more of the path is shown until the names differ. Archive entries
    // already differ by the archive's name in front of the colon, so they get no folder.
    const Case cases[] = {
        {"no collision", {"/m/a/body.skn", "/m/b/head.skn"}, {"body.skn", "head.skn"}},
        {"same name, other folders", {"/m/a/body.skn", "/m/b/body.skn", "/m/head.skn"},
         {"body.skn  (a)", "body.skn  (b)", "head.skn"}},
        {"same last folder", {"/x/mods/body.skn", "/y/mods/body.skn"}, {"body.skn  (/x/mods)", "body.skn  (/y/mods)"}},
        {"one in the other's parent", {"/m/body.skn", "/n/m/body.skn"}, {"body.skn  (/m)", "body.skn  (/n/m)"}},
        {"an archive's entries", {"/m/a.far:body.skn", "/m/b.far:body.skn"}, {"a.far:body.skn", "b.far:body.skn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<app::RecentFile> files;
        for (const std::string& s : c.skins) files.push_back({s, ""});
        EXPECT_EQ(app::RecentEntryNames(files), c.shown);
    }
}

// Runs the whole shell with a recorder in place of the message boxes, so each message ends up as a
// string in shown and no test waits for a click. Tests call Start themselves, because some must
// fill the recent list or copy files first.
class DesktopFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(QApplication::instance(), nullptr);
        QSettings().remove("RecentFiles");
        // The recorder writes through a pointer to shown, so it must be taken out again before
        // shown is destroyed. The prompter it replaces is kept for that.
        previous_ = app::SetPrompter(std::make_unique<apptest::MessageRecorder>(&shown));
    }
    void TearDown() override {
        // The shell is shut down while the recorder is still installed, so a message raised on the
        // way out cannot open a real box. The settings are cleared last, which also covers entries
        // noted by the running shell.
        shell.Shutdown();
        app::SetPrompter(std::move(previous_));
        QSettings().remove("RecentFiles");
    }
    void Start(std::vector<std::string> files = {}) {
        app::ShellOptions options;
        options.resizeDelayMs = 0;
        options.files = std::move(files);
        // A fatal assertion in a helper leaves only the helper: if the shell fails to start, the
        // failure is recorded but the calling test goes on.
        ASSERT_TRUE(shell.Start(options));
    }
    // Plays a drag in the two steps the window sees. If the enter event is refused, no drop
    // follows and the result is false, as it would be for a user. The mime data can live on the
    // stack because sendEvent returns only after the event is handled.
    bool Drop(const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shell.Main(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shell.Main(), &drop);
        return drop.isAccepted();
    }
    // Looks only at the direct children of the scene frame and leaves out visuals that have no
    // skin record. The result follows scene order, which the tests use as the order of opening,
    // and the pointers are not owned.
    std::vector<skin::SkinRecord*> Skins() {
        std::vector<skin::SkinRecord*> out;
        for (const auto& frame : shell.App().scene->GetChildren())
            for (const auto& visual : frame->GetVisuals())
                if (skin::SkinRecord* r = scene::SkinRecordOf(shell.GetSession().workspace.stage, visual.get())) out.push_back(r);
        return out;
    }
    skin::SkinRecord* Selected() { return scene::SkinRecordOf(shell.GetSession().workspace.stage, shell.GetSession().workspace.stage.picked.visual); }
    // Returns the first bone of that name, or null, so callers assert on the result before reading
    // it. The pointer leads into the record and is good only as long as the record's bones are.
    static const skin::SkinBone* Bone(const skin::SkinRecord& r, const std::string& name) {
        for (std::uint32_t k = 0; k < r.boneCount; ++k)
            if (r.bones[k].name == name) return &r.bones[k];
        return nullptr;
    }
    // Works on a copy in the scratch folder, so a test can delete the file without touching the
    // shared samples.
    std::string Copy(const std::string& from, const std::string& name) {
        const fs::path to = dir / name;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        return to.string();
    }
    // The popup is rebuilt before it is read, since tests change the stored list without ever
    // opening the menu. Index 0 is the newest entry.
    QList<QAction*> RecentEntries() {
        shell.Recent()->Rebuild();
        return shell.Recent()->Widget()->actions();
    }

    // Members are destroyed in reverse order, so shown and dir go before the shell. TearDown
    // therefore has to shut the shell down and remove the recorder while both still exist.
    app::Shell shell;
    std::vector<std::string> shown;
    const test::ScratchDir dir{"plindra-desktop-files"};

private:
    std::unique_ptr<app::Prompter> previous_;
};

TEST_F(DesktopFiles, EachDroppedFileTypeDoesItsPart) {
    Start();
    // A warp file or a bitmap alone has nothing to go on yet.
    EXPECT_FALSE(Drop({kData + "/shape.wrp"}));
    EXPECT_FALSE(Drop({kSamples + "/head.bmp"}));
    EXPECT_FALSE(Drop({dir.String() + "/notes.txt"}));
    EXPECT_TRUE(Skins().empty());

    // Neither bitmap is part of the drop, yet hands.bmf finds hands.bmp beside it on disk. The
    // skin opened last, arms.skn, ends up selected, and the next two drops depend on that.
    ASSERT_TRUE(Drop({kSamples + "/hands.bmf", kData + "/arms.skn"}));
    ASSERT_EQ(Skins().size(), 2u);
    EXPECT_EQ(Skins()[0]->texturePath, kSamples + "/hands.bmp") << "a binary mesh takes the bitmap named like it";
    skin::SkinRecord* arms = Selected();
    ASSERT_NE(arms, nullptr);
    EXPECT_EQ(arms->skinPath, kData + "/arms.skn");

    ASSERT_TRUE(Drop({kData + "/shape.wrp"}));
    const skin::SkinBone* arm = Bone(*arms, "L_ARM");
    ASSERT_NE(arm, nullptr);
    EXPECT_FLOAT_EQ(arm->warp.scale.x, 1.05f);
    EXPECT_FLOAT_EQ(arm->warp.rotation.y, 10.0f);

    ASSERT_TRUE(Drop({kSamples + "/head.bmp"}));
    // Only the selected skin changes its texture; the first one keeps the bitmap it opened with.
    EXPECT_EQ(arms->texturePath, kSamples + "/head.bmp");
    EXPECT_EQ(Skins()[0]->texturePath, kSamples + "/hands.bmp");
    // This also covers the three refused drops at the start: they are turned away without a
    // message. The front element is read only on failure, when there is one.
    EXPECT_TRUE(shown.empty()) << shown.front();
}

TEST_F(DesktopFiles, TheCommandLineOpensEachFileInTurn) {
    // The order matters: the warp file comes while arms.skn is the newest skin and so goes on it,
    // and only then does hands.skn open and take the selection. The text file is reported in one
    // message and does not stop the rest.
    Start({kData + "/arms.skn", kSamples + "/head.bmp", kData + "/shape.wrp", kSamples + "/hands.skn",
           dir.String() + "/notes.txt"});
    const std::vector<skin::SkinRecord*> skins = Skins();
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_EQ(skins[0]->texturePath, kSamples + "/head.bmp");
    const skin::SkinBone* arm = Bone(*skins[0], "L_ARM");
    ASSERT_NE(arm, nullptr);
    EXPECT_FLOAT_EQ(arm->warp.scale.x, 1.05f);
    EXPECT_EQ(skins[1]->texturePath, kSamples + "/hands.bmp");
    EXPECT_EQ(Selected(), skins[1]);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("notes.txt"), std::string::npos) << shown[0];
}

TEST_F(DesktopFiles, AWarpFileWithNoSkinSaysSo) {
    // Unlike a drop, which is simply refused, a warp file named at the start has no other way to
    // show that it did nothing, so a message is expected.
    Start({kData + "/shape.wrp"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("No skin is selected"), std::string::npos) << shown[0];
}

TEST_F(DesktopFiles, RecentFilesSitInTheFilePopupAndTheOtherMenusStillFound) {
    Start({kData + "/arms.skn", kSamples + "/head.bmp"});
    app::QtMenuBar& menus = *shell.Menus();
    QMenu* file = menus.Popup(ui::kPopupFile)->Widget();
    ASSERT_NE(shell.Recent(), nullptr);
    // A submenu appears in its parent's action list as its menuAction, so that action is what is
    // searched for.
    EXPECT_TRUE(file->actions().contains(shell.Recent()->Widget()->menuAction()));
    EXPECT_EQ(shell.Recent()->Widget()->title(), "Recent Files");
    const int save = file->actions().indexOf(menus.ActionFor(ui::kCmdSaveSkin));
    EXPECT_EQ(file->actions().indexOf(shell.Recent()->Widget()->menuAction()), save + 1) << "below Save Skin";
    // The inserted submenu moves the entries below it, so these checks confirm that popups are
    // still found by their identifiers and that their check marks still reach the right commands.
    EXPECT_EQ(menus.Popup(ui::kPopupRenderer)->Widget()->title(), "&Renderer");
    EXPECT_TRUE(menus.Popup(ui::kPopupRenderer)->IsChecked(ui::kCmdSolid));
    EXPECT_TRUE(menus.Popup(ui::kPopupFile)->IsChecked(ui::kCmdSaveCmxFiles));

    const QList<QAction*> entries = RecentEntries();
    ASSERT_EQ(entries.size(), 1);
    // The ampersand makes the digit the entry's keyboard mnemonic. The name stands without its
    // folder because no other entry shares it.
    EXPECT_EQ(entries[0]->text(), "&1 arms.skn");
    EXPECT_EQ(app::LoadRecentFiles(), (std::vector<app::RecentFile>{{kData + "/arms.skn", kSamples + "/head.bmp"}}));
}

TEST_F(DesktopFiles, ARecentEntryReopensWithItsTextureAndAVanishedOneIsDropped) {
    const std::string gone = Copy(kSamples + "/head.skn", "gone.skn");
    const std::string kept = Copy(kData + "/arms.skn", "kept.skn");
    const std::string texture = Copy(kSamples + "/head.bmp", "kept-texture.bmp");
    // Noted first, so it is the older entry and sits at index 1 below kept.skn.
    app::NoteRecentFile({gone, ""});
    app::NoteRecentFile({kept, texture});
    Start();
    // Removed only after the start, so the entry is still listed and its absence must be noticed
    // when it is picked.
    fs::remove(gone);

    QList<QAction*> entries = RecentEntries();
    ASSERT_EQ(entries.size(), 2);
    entries[1]->trigger();  // the vanished one
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(gone), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("no longer exists"), std::string::npos) << shown[0];
    EXPECT_TRUE(Skins().empty());
    EXPECT_EQ(app::LoadRecentFiles(), (std::vector<app::RecentFile>{{kept, texture}}));
    EXPECT_EQ(RecentEntries().size(), 1);

    RecentEntries()[0]->trigger();
    ASSERT_EQ(Skins().size(), 1u);
    EXPECT_EQ(Skins()[0]->skinPath, kept);
    EXPECT_EQ(Skins()[0]->texturePath, texture);
    // Still the one message about the vanished file: reopening the kept entry adds none.
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace

namespace {

// An archive's entry stays on the list while its archive is there, and goes once the archive is gone.
TEST_F(DesktopFiles, ARecentArchiveEntryGoesWithItsArchive) {
    // A copy is used because the archive is deleted halfway through.
    const std::string archive = Copy(kData + "/archive/skins.far", "skins.far");
    // The archive's path, a colon and the entry's name. No file on disk has this whole name, so
    // whether the entry still exists has to be judged by the archive alone.
    const std::string entry = archive + ":tiny-head.skn";
    app::NoteRecentFile({entry, ""});
    Start();
    RecentEntries()[0]->trigger();
    ASSERT_EQ(Skins().size(), 1u);
    EXPECT_EQ(Skins()[0]->skinPath, entry);
    EXPECT_TRUE(shown.empty()) << shown.front();

    fs::remove(archive);
    RecentEntries()[0]->trigger();
    // The skin opened earlier stays in the scene; the second pick adds nothing to it.
    EXPECT_EQ(Skins().size(), 1u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("no longer exists"), std::string::npos) << shown[0];
    EXPECT_TRUE(app::LoadRecentFiles().empty());
}

}  // namespace

namespace {

// A character file named on the command line, dropped, or picked from Recent Files opens every skin of its
// suit as one character, and the game check's findings of it stand behind the status bar's button.
TEST_F(DesktopFiles, ACharacterFileOpensEverySkinOfItsSuitAsOneCharacter) {
    // Copied without the recursive option, so only the folder's own files come along. The copy
    // allows one skin to be removed on the next line.
    fs::copy(kSamples + "/character", dir / "character");
    fs::remove(dir / "character" / "xskin-hmro-R_HAND-HAND.skn");
    const std::string character = (dir / "character" / "plain-adult.cmx").string();
    Start({character});
    doc::Workspace& workspace = shell.GetSession().workspace;
    ASSERT_EQ(workspace.Characters().size(), 1u) << (shown.empty() ? "" : shown.back());
    // The missing skin does not stop the character from opening: the three that remain are loaded,
    // and the fourth becomes a finding that names it.
    EXPECT_EQ(workspace.Characters()[0]->Skins().size(), 3u);
    EXPECT_EQ(Skins().size(), 3u);
    ASSERT_NE(shell.Warnings(), nullptr);
    const auto& findings = shell.Warnings()->Findings();
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [](const skin::GameFinding& f) {
        return f.id == "character-skin-missing" && f.message.find("xskin-hmro-R_HAND-HAND") != std::string::npos;
    }));
    const QList<QAction*> recent = RecentEntries();
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_NE(recent[0]->text().toStdString().find("plain-adult.cmx"), std::string::npos) << recent[0]->text().toStdString();

    // Dropped (with a file nobody opens), the same character opens again beside the first.
    EXPECT_TRUE(Drop({character, (dir / "notes.txt").string()}));
    // Opening the same file again adds another character instead of replacing or reselecting the
    // first, so the count grows by one for each way of opening.
    EXPECT_EQ(workspace.Characters().size(), 2u);
    // From Recent Files too.
    recent[0]->trigger();
    EXPECT_EQ(workspace.Characters().size(), 3u);
}

}  // namespace
