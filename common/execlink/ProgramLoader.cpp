#include "common/execlink/ProgramLoader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/execlink/ExecLinkFormat.h"

namespace ProgramLoader {
namespace {
// A program path below the disc root: relative, without "." or ".." steps.
bool SafeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    std::stringstream steps(path);
    std::string step;
    while (std::getline(steps, step, '/'))
        if (step.empty() || step == "." || step == "..") return false;
    return true;
}

std::string TempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}
constexpr char kFilePrefix[] = "/hs-vram-";

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}
}  // namespace

std::string FindProgram(const std::string& discRoot, const char* bootPath, int* error) {
    *error = kErrorUnknownPath;
    if (!bootPath || !*bootPath || discRoot.empty()) return "";
    std::ifstream table(discRoot + "/" + kTableName);
    std::string line;
    while (std::getline(table, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string path, program, extra;
        if (!(words >> path >> program) || (words >> extra)) continue;
        if (path != bootPath) continue;
        *error = kErrorNoProgram;
        if (!SafeRelative(program)) return "";
        const std::string full = discRoot + "/" + program;
        struct stat st;
        if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(full.c_str(), X_OK) != 0) return "";
        *error = 0;
        return full;
    }
    return "";
}

int LoadExec(const std::string& discRoot, const char* bootPath, const void* args, uint32_t argLength,
             const void* videoMemory, size_t videoMemorySize) {
    if (argLength > ExecLinkFormat::kArgsCapacity) return kErrorArgsTooLong;
    int error = 0;
    const std::string program = FindProgram(discRoot, bootPath, &error);
    if (program.empty()) return error;

    const std::string file = TempDirectory() + kFilePrefix + "XXXXXX";
    std::vector<char> name(file.begin(), file.end());
    name.push_back(0);
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return kErrorVideoMemory;
    const bool written = WriteAll(fd, videoMemory, videoMemorySize);
    ::close(fd);
    if (!written) {
        ::unlink(name.data());
        return kErrorVideoMemory;
    }

    std::vector<std::string> strings = ExecLinkFormat::SplitArgs(static_cast<const char*>(args), args ? argLength : 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    ::setenv(kVideoMemoryVariable, name.data(), 1);
    std::fflush(nullptr);
    ::execv(program.c_str(), argv.data());
    ::unsetenv(kVideoMemoryVariable);
    ::unlink(name.data());
    return kErrorExec;
}

bool ReceiveVideoMemory(void* videoMemory, size_t size) {
    const char* path = std::getenv(kVideoMemoryVariable);
    if (!path || !*path) return false;
    const std::string file = path;
    ::unsetenv(kVideoMemoryVariable);
    // Only a file this loader made: the variable must not name another file to remove.
    const std::string prefix = TempDirectory() + kFilePrefix;
    if (file.size() != prefix.size() + 6 || file.compare(0, prefix.size(), prefix) != 0 ||
        file.find('/', prefix.size()) != std::string::npos)
        return false;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    bool ok = false;
    if (f) {
        std::vector<char> bytes(size + 1);
        ok = std::fread(bytes.data(), 1, size + 1, f) == size;
        std::fclose(f);
        if (ok) std::memcpy(videoMemory, bytes.data(), size);
    }
    ::unlink(file.c_str());
    return ok;
}

}  // namespace ProgramLoader
