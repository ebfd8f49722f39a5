#pragma once
// The commands of plindra-cli. Each registers itself as a subcommand; a command that fails after its
// arguments were accepted throws CLI::RuntimeError with exit status 1, its reason already on stderr.
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "skin/SkinRecord.h"

namespace cli {

void AddInfoCommand(CLI::App& app);
void AddVerticesCommand(CLI::App& app);
void AddRenderCommand(CLI::App& app);
void AddConvertCommand(CLI::App& app);
void AddCheckCommand(CLI::App& app);
void AddWarpInfoCommand(CLI::App& app);
void AddApplyCommand(CLI::App& app);
void AddSplitCommand(CLI::App& app);
void AddFarCommand(CLI::App& app);
void AddUvMapCommand(CLI::App& app);
void AddExportCommand(CLI::App& app);
void AddImportCommand(CLI::App& app);
void AddTextureCommand(CLI::App& app);
void AddThumbnailCommand(CLI::App& app);
void AddGenerateCommand(CLI::App& app);

// Reads a skin file, or an archive's entry "ARCHIVE.far:ENTRY"; a refused one ends the command with status 1
// after the reader's refusal went to stderr.
std::unique_ptr<skin::SkinRecord> ReadSkinOrFail(const std::string& path);

// Puts the warp file's values on the record's bones as the program's Load Warp File does (the display
// vertices are not placed again); a file that cannot be read, or that stops short, ends the command with
// status 1.
void ApplyWarpFileOrFail(skin::SkinRecord& record, const std::string& path);

}  // namespace cli
