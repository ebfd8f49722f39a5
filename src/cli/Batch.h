#pragma once
// Work over several inputs: "-o DIR/" (a name ending in '/', or a folder that is there and whose name has no
// extension) writes one output per
// input into DIR, named after the input; the inputs are worked on side by side, each in a process of its
// own (--jobs, default the cores), so one input's failure or crash cannot touch another's. Each input's
// messages are printed whole when it is done, a progress bar runs on a terminal after a second, and at the
// end the inputs that failed are listed; the others are still written.
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

// Whether output names a folder for the outputs: it ends in '/', or is a folder that exists and whose name has
// no extension.
[[nodiscard]] bool IsFolderOutput(const std::string& output);

// Where input's output goes in folder: input's base name (an archive entry's own) with extension, which
// replaces the input's.
[[nodiscard]] std::string OutputInFolder(const std::string& folder, const std::string& input, const std::string& extension);

struct PerInput {
    std::vector<std::string> inputs;
    int jobs = 0;  // 0: the machine's cores
};

// Adds the inputs positional (required) and --jobs to the command.
void AddPerInputOptions(CLI::App* sub, PerInput& per, const std::string& name, const std::string& help);

// Calls one(input, output) for the single input with output as given, or for each input with its output in
// the folder output names. extension(input) gives the extension of an output in the folder (".png"). Several
// inputs with an output that is not a folder is a usage error. A batch ends with status 1 when any input
// failed, after listing them.
void RunPerInput(const PerInput& per, const std::string& output, const std::string& verb,
                 const std::function<std::string(const std::string& input)>& extension,
                 const std::function<void(const std::string& input, const std::string& output)>& one);

}  // namespace cli
