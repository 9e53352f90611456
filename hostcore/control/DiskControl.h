// The disc seen from tests and the runner: where disc paths are taken from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/DiskFile.h"

namespace DiskControl {
// The disc root every path is taken from (the runner's --disc). With no
// root set, paths are taken from the current directory.
void SetRoot(const std::string& root);
const std::string& Root();
// The full host path of a disc path, or "" when the path is refused.
std::string Resolve(const char* path);
// From now on the disc path `name` reads the host file `hostPath` (the
// runner's --disc-file). Refused, with `error`, when `name` is not a path on
// the disc or `hostPath` is not a readable regular file.
bool MapFile(const std::string& name, const std::string& hostPath, std::string* error);
// Whether `path` (as a scene asks it) is mapped to a host file.
bool IsMapped(const char* path);
// Forget every mapping.
void ClearMappings();
// The disc path of the file read whole by a DiskFile still holding it (or
// named with NameHeldBytes) whose bytes contain `data`, with those bytes; ""
// when none does.
std::string HeldFileAt(const void* data, const uint8_t** base, size_t* size);
// The `size` bytes at `base` are a copy of the disc file `path` that a host
// object keeps (an archive read whole): faults found in them, or in packs
// nested in them, name the file. The keeper forgets them before they go.
void NameHeldBytes(const void* base, size_t size, const std::string& path);
void ForgetHeldBytes(const void* base);
}  // namespace DiskControl
