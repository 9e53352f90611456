/*
 * Starts another program in place of the running one and carries video memory across. LoadExec
 * finds the program through FindProgram, writes video memory to a temporary file, names that file
 * in an environment variable and calls execv; the new process calls ReceiveVideoMemory to copy the
 * bytes in and remove the file. Both ends build the file's name from TempDirectory and
 * kFilePrefix, so they must see the same TMPDIR, which execv passes on with the rest of the
 * environment.
 */
#include "common/execlink/ProgramLoader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "common/execlink/ExecLinkFormat.h"

namespace ProgramLoader {
namespace {
// A program path below the disc root: relative, without "." or ".." steps.
bool SafeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    // Each step between slashes is checked by itself, so "bin/../x" and "bin//x" are refused while
    // a name such as "a..b" passes.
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
        // write may take fewer bytes than asked, so the pointer and the remaining count advance by
        // what it took.
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}
}  // namespace

const char* Describe(int error) {
    switch (error) {
        case 0:
            return "loaded";
        case kErrorUnknownPath:
            return "the loader's table has no row for the boot path";
        case kErrorArgsTooLong:
            return "the argument block is longer than 255 bytes";
        case kErrorNoProgram:
            return "the table's program is not an executable file below the disc root";
        case kErrorVideoMemory:
            return "video memory could not be handed over";
        case kErrorExec:
            return "the program could not be started";
        case kErrorNoTable:
            return "the loader's table loadexec.tbl cannot be read";
        case kErrorBadTable:
            return "the loader's table loadexec.tbl is damaged (empty, comments alone, cut short, or a row that is "
                   "not two words)";
        default:
            return "an unknown refusal";
    }
}

bool IsDiscFault(int error) { return error == kErrorNoProgram || error == kErrorNoTable || error == kErrorBadTable; }

bool ParseTable(const std::string& text, std::vector<std::pair<std::string, std::string>>* rows) {
    rows->clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string path, program, extra;
        if (!(words >> path)) continue;  // blank or comment
        // A third word makes the row bad, and so does a NUL byte, which would cut the path short
        // as a C string. Rows gathered so far stay in the vector, so the result must be checked
        // before they are used.
        if (!(words >> program) || (words >> extra) || line.find('\0') != std::string::npos) return false;
        rows->emplace_back(path, program);
    }
    // A table that is not whole is a damaged disc: one without a row (empty,
    // or comments alone) or whose last row lacks its line end (cut short).
    // A whole table without the boot path's row is the game's own refusal.
    return !rows->empty() && text.back() == '\n';
}

std::string FindProgram(const std::string& discRoot, const char* bootPath, int* error, const std::string& table) {
    *error = kErrorUnknownPath;
    if (!bootPath || !*bootPath || discRoot.empty()) return "";
    // The whole table is read and checked before any row is taken: a damaged
    // table starts nothing, whichever row it names.
    std::ifstream in(table.empty() ? discRoot + "/" + kTableName : table, std::ios::binary);
    std::string text;
    char buffer[4096];
    // Stops at the end of the file or at the first chunk past the limit. A table of exactly 65,536
    // bytes still passes: the size test lets one more read through, and that read meets the end.
    while (in && text.size() <= kMaxTableSize) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, size_t(in.gcount()));
    }
    // A file that did not open, or a read that failed, leaves eof clear and gives kErrorNoTable.
    if (text.size() > kMaxTableSize || !in.eof()) {
        *error = text.size() > kMaxTableSize ? kErrorBadTable : kErrorNoTable;
        return "";
    }
    std::vector<std::pair<std::string, std::string>> rows;
    if (!ParseTable(text, &rows)) {
        *error = kErrorBadTable;
        return "";
    }
    for (const auto& row : rows) {
        // The first row with exactly this path decides; a later duplicate is not tried, even when
        // this row's program is refused.
        if (row.first != bootPath) continue;
        *error = kErrorNoProgram;
        if (!SafeRelative(row.second)) return "";
        const std::string full = discRoot + "/" + row.second;
        struct stat st;
        if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(full.c_str(), X_OK) != 0) return "";
        *error = 0;
        return full;
    }
    return "";
}

int LoadExec(const std::string& discRoot, const char* bootPath, const void* args, uint32_t argLength,
             const void* videoMemory, size_t videoMemorySize, const std::string& table) {
    if (argLength > ExecLinkFormat::kArgsCapacity) return kErrorArgsTooLong;
    int error = 0;
    const std::string program = FindProgram(discRoot, bootPath, &error, table);
    if (program.empty()) return error;

    const std::string file = TempDirectory() + kFilePrefix + "XXXXXX";
    std::vector<char> name(file.begin(), file.end());
    name.push_back(0);
    // mkstemp replaces the six X's in place, so it needs this writable, NUL-terminated copy, which
    // then holds the real name.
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
    // argv points into program and strings, so neither may change before execv.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    ::setenv(kVideoMemoryVariable, name.data(), 1);
    // execv discards this process's stdio buffers, and text still waiting in them would be lost.
    std::fflush(nullptr);
    ::execv(program.c_str(), argv.data());
    ::unsetenv(kVideoMemoryVariable);
    ::unlink(name.data());
    return kErrorExec;
}

bool ReceiveVideoMemory(void* videoMemory, size_t size) {
    const char* path = std::getenv(kVideoMemoryVariable);
    if (!path || !*path) return false;
    // Copied first, since unsetenv may invalidate the pointer getenv returned.
    const std::string file = path;
    ::unsetenv(kVideoMemoryVariable);
    // Only a file this loader made: the variable must not name another file to remove.
    const std::string prefix = TempDirectory() + kFilePrefix;
    // Six is the length of the part mkstemp filled in: under /tmp the name has 13 + 6 = 19
    // characters and no further slash.
    if (file.size() != prefix.size() + 6 || file.compare(0, prefix.size(), prefix) != 0 ||
        file.find('/', prefix.size()) != std::string::npos)
        return false;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    bool ok = false;
    if (f) {
        // Room for one byte too many makes a longer file read as size + 1 and a shorter one as
        // less than size; in both cases videoMemory stays untouched.
        std::vector<char> bytes(size + 1);
        ok = std::fread(bytes.data(), 1, size + 1, f) == size;
        std::fclose(f);
        if (ok) std::memcpy(videoMemory, bytes.data(), size);
    }
    ::unlink(file.c_str());
    return ok;
}

}  // namespace ProgramLoader
