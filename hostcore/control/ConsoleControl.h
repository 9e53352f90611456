// The console seen from tests and the runner.
#pragma once
#include <string>
#include <vector>

#include "host/Console.h"

namespace Console {
// Everything printed since the last Clear (tests read this).
const std::string& Text();
// Forget the text and the errors.
void Clear();
// Also copy every line to stderr (the runner turns this on with --verbose).
void SetEcho(bool echo);
// Keep the printed lines for Text() (on after a reset). The runner turns
// this off: a line neither kept nor echoed is then not even formatted.
// Errors, and the lines that tell of a text or resource the disc lacks (the
// runner's "disc:" lines), are kept either way.
void SetKept(bool kept);
// A line the user must see whether or not the run is verbose (what the
// stand-in did on its own, not an error): written to stderr once, and kept
// as a printed line is.
void Notice(const std::string& line);
// The errors reported with HostError since the last Clear, oldest first.
const std::vector<std::string>& Errors();
}  // namespace Console
