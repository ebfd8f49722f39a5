#pragma once
// The far command's parts: listing and extraction (FarCommand.cpp), creating and adding (FarWriteCommands.cpp).
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "archive/FarArchive.h"

namespace cli {

// The archive opened, its manifest checked; a refusal ends the command with status 1.
std::unique_ptr<archive::FarFile> OpenFarOrFail(const std::string& path);

// far create and far add, as subcommands of far.
void AddFarWriteCommands(CLI::App* far);

}  // namespace cli
