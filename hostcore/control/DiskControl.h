// The disc seen from tests and the runner: where disc paths are taken from.
#pragma once
#include <string>

#include "host/DiskFile.h"

namespace DiskControl {
// The disc root every path is taken from (the runner's --disc). With no
// root set, paths are taken from the current directory.
void SetRoot(const std::string& root);
const std::string& Root();
// The full host path of a disc path, or "" when the path is refused.
std::string Resolve(const char* path);
}  // namespace DiskControl
