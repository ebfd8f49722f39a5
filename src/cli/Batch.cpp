/*
 * Runs one piece of work per input, either directly for a single output or in child processes when
 * the outputs go into a folder. For a folder, RunPerInput first settles all output names, then
 * keeps up to the chosen number of children running, each with its standard error sent into a
 * pipe. The parent polls the pipes, collects the messages and prints them when a child ends.
 * Failures are gathered by input index and reported together at the end, so one bad input does not
 * stop the others.
 */
#include "cli/Batch.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "archive/ArchiveMember.h"
#include "cli/Progress.h"
#include "cli/Report.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// A child at work: index is its place in the inputs, and fd the read end of its pipe, which the
// parent closes when the child is done. Messages are held until then, so that those of different
// children don't mix.
struct Running {
    std::size_t index;
    int fd;
    std::string messages;
};

// In the child: the work, its status as the exit code. Nothing of the parent's is flushed or destroyed.
[[noreturn]] void RunChild(const std::function<void(const std::string&, const std::string&)>& one,
                           const std::string& input, const std::string& output) {
    int status = 0;
    // The order of the handlers matters: CLI::RuntimeError derives from CLI::ParseError, and that
    // from std::exception, so a wider one placed first would hide the exit code.
    try {
        one(input, output);
    } catch (const CLI::RuntimeError& e) {
        status = e.get_exit_code();
    } catch (const CLI::ParseError& e) {
        Report(input, e.what());
        status = 2;
    } catch (const std::exception& e) {
        Report(input, "Failed", e.what());
        status = 1;
    }
    // _exit does not flush the C streams, so text still in their buffers would be lost without
    // this.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

}  // namespace

// A trailing '/' is enough, even when the folder does not exist yet; without one, it has to exist.
// The error code makes a path that can't be examined count as no folder instead of throwing.
bool IsFolderOutput(const std::string& output) {
    std::error_code ec;
    // A folder named like a file (out.png) is no folder output: it is refused as the output it names.
    return !output.empty() && output != "-" &&
           (output.back() == '/' || (fs::is_directory(output, ec) && !fs::path(output).has_extension()));
}

std::string OutputInFolder(const std::string& folder, const std::string& input, const std::string& extension) {
    const std::optional<archive::MemberPath> member = archive::MemberOf(input);
    fs::path name = fs::path(member ? member->entry : input).filename();
    // An entry's name may use the game's '\' between folders.
    const std::string text = name.string();
    if (const std::size_t slash = text.find_last_of('\\'); slash != std::string::npos) name = text.substr(slash + 1);
    // A binary character file's two extensions go together.
    const std::string whole = name.string();
    // replace_extension drops one extension only and would leave "walk.cmx" of "walk.cmx.bcf". A
    // name that is nothing but the two extensions is left alone, as cutting them would leave it
    // empty.
    if (whole.size() > 8) {
        std::string tail = whole.substr(whole.size() - 8);
        for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (tail == ".cmx.bcf") name = whole.substr(0, whole.size() - 8);
    }
    name.replace_extension(extension);
    return (fs::path(folder) / name).string();
}

void AddPerInputOptions(CLI::App* sub, PerInput& per, const std::string& name, const std::string& help) {
    sub->add_option(name, per.inputs, help + "; with several, -o names a folder (DIR/) for their outputs")->required();
    sub->add_option("--jobs", per.jobs, "Inputs worked on at once (default: the cores)")
        ->check(CLI::Range(1, 1024));
}

// Without a folder, the work runs in this process and its exceptions reach the caller. The inputs
// must not be empty, which the required option ensures.
void RunPerInput(const PerInput& per, const std::string& output, const std::string& verb,
                 const std::function<std::string(const std::string& input)>& extension,
                 const std::function<void(const std::string& input, const std::string& output)>& one) {
    if (!IsFolderOutput(output)) {
        if (per.inputs.size() > 1)
            throw CLI::ValidationError("--output", "several inputs need a folder to write in: -o DIR/");
        one(per.inputs.front(), output);
        return;
    }
    // An output in the folder is named after its input; standard input has no name.
    if (std::find(per.inputs.begin(), per.inputs.end(), "-") != per.inputs.end())
        throw CLI::ValidationError("--output", "standard input (-) has no name for a file in a folder: name the output");
    std::error_code ec;
    fs::create_directories(output, ec);
    if (ec) Fail(output, "Cannot make the folder", ec.message());

    std::vector<std::string> outputs;
    // One flag per input. An input marked here, before the work starts, gets no child but still
    // appears in the final list.
    std::vector<bool> failed(per.inputs.size(), false);
    std::set<std::string> taken;
    for (std::size_t i = 0; i < per.inputs.size(); ++i) {
        outputs.push_back(OutputInFolder(output, per.inputs[i], extension(per.inputs[i])));
        // Two inputs of one base name would write one file, the second over the first.
        if (!taken.insert(outputs.back()).second) {
            Report(per.inputs[i], "Not written: an input before it is written to " + outputs.back());
            failed[i] = true;
        }
    }

    // hardware_concurrency may return 0 when the number is unknown; at least one job is needed for
    // the loop to move on.
    const std::size_t jobs =
        per.jobs > 0 ? std::size_t(per.jobs) : std::max<std::size_t>(1, std::thread::hardware_concurrency());
    Progress progress(per.inputs.size(), verb);
    std::map<pid_t, Running> running;
    std::size_t next = 0, done = 0;
    // A child inherits a copy of unwritten output and flushes it before exiting, so anything left
    // here would be printed again by each child.
    std::fflush(stdout);
    std::fflush(stderr);
    while (next < per.inputs.size() || !running.empty()) {
        while (running.size() < jobs && next < per.inputs.size()) {
            const std::size_t i = next++;
            if (failed[i]) {
                // Skipped inputs count as done too, so that the progress reaches its total.
                progress.Done(++done);
                continue;
            }
            int pipeFds[2];
            if (pipe(pipeFds) != 0) Fail("", "Cannot start the work", std::strerror(errno));
            const pid_t pid = fork();
            if (pid < 0) Fail("", "Cannot start the work", std::strerror(errno));
            if (pid == 0) {
                close(pipeFds[0]);
                dup2(pipeFds[1], STDERR_FILENO);
                close(pipeFds[1]);
                // This never returns, so the child can't go on into the parent's loop and start
                // children of its own.
                RunChild(one, per.inputs[i], outputs[i]);
            }
            // The parent must give up its write end, or read would never report the end of the
            // pipe. Doing so before the next fork also keeps later children from inheriting it.
            close(pipeFds[1]);
            running[pid] = {i, pipeFds[0], {}};
        }
        // This happens when the last inputs were all skipped; poll without descriptors or a time
        // limit would wait forever.
        if (running.empty()) continue;
        std::vector<pollfd> fds;
        for (const auto& [pid, r] : running) fds.push_back({r.fd, POLLIN, 0});
        // An interrupted poll leaves each revents at the 0 set above, so the pass below reads
        // nothing and the loop polls again.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) Fail("", "Cannot wait for the work", std::strerror(errno));
        for (auto it = running.begin(); it != running.end();) {
            Running& r = it->second;
            const auto f = std::find_if(fds.begin(), fds.end(), [&](const pollfd& p) { return p.fd == r.fd; });
            // Any event counts, not just POLLIN: a closed pipe may show up as POLLHUP alone, and
            // that still has to be read to see its end.
            if (f == fds.end() || f->revents == 0) {
                ++it;
                continue;
            }
            char buffer[4096];
            // One read per child and round, so it can't block after poll; what doesn't fit in the
            // buffer waits for the next round.
            const ssize_t n = read(r.fd, buffer, sizeof buffer);
            if (n > 0) {
                r.messages.append(buffer, static_cast<std::size_t>(n));
                ++it;
                continue;
            }
            if (n < 0 && errno == EINTR) {
                ++it;
                continue;
            }
            // The child closed its end: it is done.
            close(r.fd);
            int status = 0;
            // Collects the child's status, trying again after a signal. Coming after the end of
            // the pipe, it can't wait on a child that is itself stuck writing to a full pipe.
            while (waitpid(it->first, &status, 0) < 0 && errno == EINTR) {
            }
            const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!r.messages.empty() || !ok) progress.Clear();
            std::fwrite(r.messages.data(), 1, r.messages.size(), stderr);
            if (WIFSIGNALED(status))
                Report(per.inputs[r.index], std::string("Failed: the work stopped with ") + strsignal(WTERMSIG(status)));
            failed[r.index] = !ok;
            progress.Done(++done);
            // erase gives the next entry, so this branch must not advance the iterator as the
            // others do.
            it = running.erase(it);
        }
    }
    progress.Clear();
    std::string list;
    std::size_t count = 0;
    for (std::size_t i = 0; i < failed.size(); ++i)
        if (failed[i]) list += (count++ ? ", " : "") + per.inputs[i];
    // All children have ended by now. Two failures among five inputs read "2 of 5 inputs failed:
    // a.skn, b.skn", in the order given, not that of finishing.
    if (count > 0)
        Fail("", std::to_string(count) + " of " + std::to_string(per.inputs.size()) + " inputs failed: " + list);
}

}  // namespace cli
