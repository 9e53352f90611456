// Opening a disc file for reading whole, for readers that keep its bytes
// elsewhere than a DiskFile (the overlay loader copies an image into a
// memory file of its own).
#pragma once
#include <cstddef>

namespace DiskControl {
// The disc file `path` opened for reading whole, with DiskFile::ReadAll's
// checks and reports: its descriptor and size, or -1 when it is refused or
// cannot be opened. The caller closes it.
int OpenWhole(const char* path, size_t* size);
}  // namespace DiskControl
