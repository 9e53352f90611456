// hostcore's console: the printf replacement the scenes report through.
#pragma once
#include <string>

int HostPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace Console {
// Everything printed since the last Clear (tests read this).
const std::string& Text();
void Clear();
// Also copy every line to stderr (the runner turns this on with --verbose).
void SetEcho(bool echo);
}  // namespace Console
