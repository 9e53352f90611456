#include <cstdarg>
#include <cstdio>
#include <vector>

#include "hostcore/StandInModule.h"
#include "hostcore/control/ConsoleControl.h"

int EditorDebugLevel = 0;

namespace {
struct ConsoleState {
    std::string text;
    std::vector<std::string> errors;
    bool echo = false;
};

ConsoleState& ConsoleData() {
    static ConsoleState state;
    return state;
}

// Scenes print debug lines on many frames: a line that fits a small buffer
// is formatted once, a longer one is measured first.
std::string Format(const char* format, va_list args) {
    char line[256];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    if (size_t(n) < sizeof line) return std::string(line, size_t(n));
    std::vector<char> out(size_t(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    return std::string(out.data(), size_t(n));
}

void ResetConsole() {
    EditorDebugLevel = 0;
    Console::Clear();
    ConsoleData().echo = false;
}
StandIn::Module g_consoleModule("Console", &ResetConsole);
}  // namespace

int HostPrintf(const char* format, ...) {
    // One formatting pass into the stack for the usual short line; a longer
    // one is measured and made whole.
    char line[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    std::string longer;
    const char* out = line;
    if (n < 0) {
        va_end(args);
        return 0;
    }
    if (size_t(n) >= sizeof line) {
        longer = Format(format, args);
        out = longer.data();
    }
    va_end(args);
    ConsoleData().text.append(out, size_t(n));
    if (ConsoleData().echo) std::fwrite(out, 1, size_t(n), stderr);
    return n;
}

void HostError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = Format(format, args);
    va_end(args);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    ConsoleData().errors.push_back(out);
    ConsoleData().text += "error: " + out + "\n";
    std::printf("error: %s\n", out.c_str());
    std::fflush(stdout);
}

namespace Console {
const std::string& Text() { return ConsoleData().text; }
void Clear() {
    ConsoleData().text.clear();
    ConsoleData().errors.clear();
}
void SetEcho(bool echo) { ConsoleData().echo = echo; }
const std::vector<std::string>& Errors() { return ConsoleData().errors; }
}  // namespace Console
