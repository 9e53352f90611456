#include "host/Console.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
std::string& Buffer() {
    static std::string text;
    return text;
}
bool g_echo = false;
}  // namespace

int HostPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        std::vector<char> out(size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        Buffer().append(out.data(), size_t(n));
        if (g_echo) std::fwrite(out.data(), 1, size_t(n), stderr);
    }
    va_end(args);
    return n;
}

namespace Console {
const std::string& Text() { return Buffer(); }
void Clear() { Buffer().clear(); }
void SetEcho(bool echo) { g_echo = echo; }
}  // namespace Console
