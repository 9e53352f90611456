// Helpers of the loader and runner tests: where the build put the test disc
// and the runner, and the trace of the test overlays' lives.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hostcore/control/TraceControl.h"
#include "test_paths.h"
#include "tests/support/TestFiles.h"

namespace overlay_test {

using test_files::ReadBytes;
using test_files::TempDir;
using test_files::WriteBytes;
using test_files::WriteText;

inline std::string BuildDir() {
    const char* dir = std::getenv("HS_BUILD_DIR");
    return dir && *dir ? dir : HS_DEFAULT_BUILD_DIR;
}
// The disc holding testalpha.ovl (overlay 90, scene 9000), testbeta.ovl (91, 9001)
// and res/testalpha.pack.
inline std::string TestDisc() { return BuildDir() + "/testdisc"; }
inline std::vector<uint8_t> TestImage(const std::string& name) {
    return ReadBytes(TestDisc() + "/overlay/" + name + ".ovl");
}

// The loader's and the test overlays' calls, as "Op arg0", in order.
inline std::vector<std::string> LifeSteps() {
    std::vector<std::string> steps;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op.rfind("TestOverlay::", 0) != 0 && r.op.rfind("OverlayLoader::", 0) != 0) continue;
        std::string step(r.op);
        if (!r.args.empty())
            step += " " + (r.args[0].kind == TraceValue::kText ? std::string(r.args[0].Text())
                                                               : std::to_string(r.args[0].i));
        steps.push_back(step);
    }
    return steps;
}

inline size_t CountOps(const std::string& prefix) {
    size_t n = 0;
    for (const TraceRecord& r : HostTrace::Calls()) n += r.op.rfind(prefix, 0) == 0;
    return n;
}

inline std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct RunOutput {
    int status = -1;
    std::vector<std::string> out;  // stdout lines
    std::string err;
};

// Run a program of the build with `args`; its exit status (128 + the signal
// that ended it, as a shell says) and output. Spawned directly: a shell in
// between would cost an exec per run and the quoting of every argument.
inline RunOutput RunProgram(const std::string& program, const std::vector<std::string>& args) {
    TempDir tmp;
    const std::string out = tmp / "out", err = tmp / "err";
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    RunOutput r;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = Lines(ReadText(out));
    r.err = ReadText(err);
    return r;
}

// Run the built runner with `args`.
inline RunOutput RunHostcore(const std::vector<std::string>& args) {
    return RunProgram(BuildDir() + "/hostcore/hostcore", args);
}

}  // namespace overlay_test
