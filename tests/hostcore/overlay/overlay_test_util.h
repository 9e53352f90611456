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

#include "host/Trace.h"

namespace overlay_test {

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "overlay_test_XXXXXX").string();
        path_ = mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

inline bool WriteText(const std::string& path, const std::string& text) {
    return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
        std::string step = r.op;
        if (!r.args.empty())
            step += " " + (r.args[0].kind == TraceValue::kText ? r.args[0].s : std::to_string(r.args[0].i));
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

}  // namespace overlay_test
