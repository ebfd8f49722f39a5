// The file dialogs, answered by a scripted prompter.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <unistd.h>

#include "../support/ScratchDir.h"
#include "ScriptedPrompter.h"
#include "app/FileDialogs.h"

namespace {

// Runs the program's file dialogs with a Scripted prompter whose callback stands in for the user:
// it receives the QDialog, reads what it shows, selects a file and returns Accepted or Rejected.
// Locals captured by reference carry those readings back to the test, which compares them with
// what the Ask function returned. A Scripted has to be alive while an Ask function runs, so it is
// created just before the call. In the folder test the order of calls matters too, because an
// accepted dialog decides where a later one of its type opens.
struct SaveCase {
    const char* preset;
    const char* typed;  // null: cancel
    std::optional<std::string> expected;
};

TEST(SaveDialog, PresetTitleFiltersAndTheAddedExtension) {
    // The folder takes 5 characters and the name 251, so the path is 256 long before the suffix
    // and 260 after it. The last case expects such a path to give no answer.
    const std::string longName = "/tmp/" + std::string(251, 'n');  // 256 characters with ".bmp"
    // The suffix is added only where an extension is lacking: "/tmp/shot" comes back as
    // "/tmp/shot.bmp", while "/tmp/picture.png" stays as typed although the default suffix is bmp.
    const SaveCase cases[] = {
        {"headUVMap", "/tmp/shot", "/tmp/shot.bmp"},
        {"", "/tmp/shot.bmp", "/tmp/shot.bmp"},
        {"", "/tmp/picture.png", "/tmp/picture.png"},
        {"headUVMap", nullptr, std::nullopt},
        {"", longName.c_str(), std::nullopt},
    };
    for (const SaveCase& c : cases) {
        std::string shownPreset, filters, suffix;
        // Starts as the opposite of what is expected, so the check below fails if the callback
        // never ran.
        bool confirmsOverwrite = true;
        apptest::Scripted scripted([&](QDialog& d) {
            auto& dialog = dynamic_cast<QFileDialog&>(d);
            // The field is found by the object name it has in Qt's own dialog. If it is missing,
            // the placeholder text fails the preset check instead of a null pointer being read.
            const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            shownPreset = name ? name->text().toStdString() : "(no name field)";
            filters = dialog.nameFilters().join(QStringLiteral("|")).toStdString();
            suffix = dialog.defaultSuffix().toStdString();
            confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
            if (!c.typed) return int(QDialog::Rejected);
            dialog.selectFile(QString::fromLatin1(c.typed));
            return int(QDialog::Accepted);
        });
        const std::optional<std::string> got = app::AskSaveBitmapFile(nullptr, "Save .bmp Snapshot", c.preset);
        EXPECT_EQ(got, c.expected) << (c.typed ? c.typed : "cancel");
        // One title means one dialog, also for the name that is too long: it is turned down
        // without asking again.
        ASSERT_EQ(scripted.titles->size(), 1u);
        EXPECT_EQ(scripted.titles->front(), "Save .bmp Snapshot");
        EXPECT_EQ(shownPreset, c.preset);
        EXPECT_EQ(filters, "Bmp files (*.bmp)|Png files (*.png)|All Files (*.*)");
        EXPECT_EQ(suffix, "bmp");
        EXPECT_FALSE(confirmsOverwrite) << "an existing file is replaced without a question";
    }
}

TEST(SaveDialog, TheWarpFileDialogOffersWarpFilesAndAddsWrp) {
    std::string filters, shownPreset;
    apptest::Scripted scripted([&](QDialog& d) {
        auto& dialog = dynamic_cast<QFileDialog&>(d);
        const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        shownPreset = name ? name->text().toStdString() : "(no name field)";
        filters = dialog.nameFilters().join(QStringLiteral("|")).toStdString();
        dialog.selectFile(QStringLiteral("/tmp/shape"));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(app::AskSaveWarpFile(nullptr, "Select a Warp File", ""), std::optional<std::string>("/tmp/shape.wrp"));
    // Comparing the whole list also rules out a second dialog.
    EXPECT_EQ(*scripted.titles, std::vector<std::string>{"Select a Warp File"});
    EXPECT_EQ(filters, "Wrp files (*.wrp)|All Files (*.*)");
    EXPECT_EQ(shownPreset, "");
}

// The open dialogs go through the prompter too, each with its type's filters, taking only an existing file.
TEST(OpenDialog, EachTypeShowsItsFiltersAndTakesAnExistingFile) {
    struct OpenCase {
        // The three open functions share this signature, so one loop can call them through a
        // pointer.
        std::optional<std::string> (*ask)(QWidget*, const std::string&);
        const char* filters;
    };
    const OpenCase cases[] = {
        {app::AskOpenSkinFile, "Skn files (*.skn)|Bmf files (*.bmf)|All Files (*.*)"},
        {app::AskOpenBitmapFile, "Bmp files (*.bmp)|All Files (*.*)"},
        {app::AskOpenWarpFile, "Wrp files (*.wrp)|All Files (*.*)"},
    };
    for (const OpenCase& c : cases) {
        for (const bool accept : {true, false}) {
            std::string filters;
            bool existingOnly = false, opens = false;
            apptest::Scripted scripted([&](QDialog& d) {
                auto& dialog = dynamic_cast<QFileDialog&>(d);
                filters = dialog.nameFilters().join(QStringLiteral("|")).toStdString();
                existingOnly = dialog.fileMode() == QFileDialog::ExistingFile;
                opens = dialog.acceptMode() == QFileDialog::AcceptOpen;
                if (!accept) return int(QDialog::Rejected);
                // The same skin file answers all three types, though the bitmap and warp filters
                // do not list it: the file has to exist, not to match the filter.
                dialog.selectFile(QStringLiteral(PLINDRA_SAMPLES_DIR "/head.skn"));
                return int(QDialog::Accepted);
            });
            const std::optional<std::string> got = c.ask(nullptr, "Select a File");
            EXPECT_EQ(got, accept ? std::optional<std::string>(PLINDRA_SAMPLES_DIR "/head.skn") : std::nullopt);
            EXPECT_EQ(*scripted.titles, std::vector<std::string>{"Select a File"});
            EXPECT_EQ(filters, c.filters);
            EXPECT_TRUE(existingOnly && opens);
        }
    }
}

// Each type's dialog opens where the last one of that type was answered, not in the start folder; other
// types keep their own; a save preset with a folder opens in that folder with the name filled in.
TEST(FileDialogFolders, EachTypeRemembersItsLastFolder) {
    namespace fs = std::filesystem;
    const test::ScratchDir base("plindra-dialog-folders");
    fs::create_directories(base / "skins");
    fs::create_directories(base / "warps");
    std::ofstream(base / "skins" / "a.skn") << "x";
    std::ofstream(base / "warps" / "a.wrp") << "x";
    // Folders remembered by an earlier run would otherwise decide where the first dialogs open.
    QSettings().remove(QStringLiteral("FileDialogs"));

    std::string shownFolder, shownName;
    const auto answer = [&](const fs::path& chosen) {
        // The chosen path is captured by copy because the parameter refers to a temporary that is
        // gone by the time the dialog calls this.
        return [&, chosen](QDialog& d) {
            auto& dialog = dynamic_cast<QFileDialog&>(d);
            // Read before selectFile, which can move the dialog to another folder, so this is the
            // folder it opened in.
            shownFolder = fs::path(dialog.directory().absolutePath().toStdString()).string();
            const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            shownName = name ? name->text().toStdString() : "";
            if (chosen.empty()) return int(QDialog::Rejected);
            dialog.selectFile(QString::fromStdString(chosen.string()));
            return int(QDialog::Accepted);
        };
    };
    {
        // The two accepted dialogs here give skins and warp files their different folders; the
        // checks below rest on that, hence the ASSERTs.
        apptest::Scripted scripted(answer(base / "skins" / "a.skn"));
        ASSERT_EQ(app::AskOpenSkinFile(nullptr, "Open"), (base / "skins" / "a.skn").string());
    }
    {
        apptest::Scripted scripted(answer(base / "warps" / "a.wrp"));
        ASSERT_EQ(app::AskOpenWarpFile(nullptr, "Open"), (base / "warps" / "a.wrp").string());
    }
    {
        apptest::Scripted scripted(answer({}));
        EXPECT_EQ(app::AskOpenSkinFile(nullptr, "Open"), std::nullopt);
        EXPECT_EQ(shownFolder, (base / "skins").string()) << "the skins' own folder";
        EXPECT_EQ(app::AskSaveWarpFile(nullptr, "Save", "shape"), std::nullopt);
        EXPECT_EQ(shownFolder, (base / "warps").string()) << "the warp files' own";
        EXPECT_EQ(shownName, "shape");
        // A skin dialog with a preset in the warps folder: the preset's folder wins over the one
        // remembered for skins.
        EXPECT_EQ(app::AskSaveSkinFile(nullptr, "Save", (base / "warps" / "body").string()), std::nullopt);
        EXPECT_EQ(shownFolder, (base / "warps").string()) << "the preset's folder";
        EXPECT_EQ(shownName, "body");
    }
    // A folder that is gone since is not offered.
    fs::remove_all(base / "skins");
    // The empty result also shows that the cancelled save above did not make the warps folder the
    // skins' own; that folder still exists and would have been returned.
    EXPECT_EQ(app::LastFolder(app::kSkinFiles), "");
    EXPECT_EQ(app::LastFolder(app::kWarpFiles), (base / "warps").string());
}

}  // namespace
