// Helpers of the loader and runner tests: where the build put the test disc
// and the runner, and the trace of the test overlays' lives.
#pragma once
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hostcore/control/TraceControl.h"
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

// Run a program of the build with `args`; its exit status and output.
inline RunOutput RunProgram(const std::string& program, const std::vector<std::string>& args) {
    auto quote = [](const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    TempDir tmp;
    std::string command = quote(program);
    for (const std::string& a : args) command += " " + quote(a);
    command += " >" + quote(tmp / "out") + " 2>" + quote(tmp / "err");
    RunOutput r;
    int status = std::system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Lines(ReadText(tmp / "out"));
    r.err = ReadText(tmp / "err");
    return r;
}

// Run the built runner with `args`.
inline RunOutput RunHostcore(const std::vector<std::string>& args) {
    return RunProgram(BuildDir() + "/hostcore/hostcore", args);
}

}  // namespace overlay_test
