// The resource manager seen from tests and the loader: what is loaded, and
// where a piece of resource memory came from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/ResourceManager.h"

namespace ResourceControl {
// Put a file under a key (a copy is kept). Replaces an earlier one, whose
// data pointer is then no longer valid.
void Add(uint32_t key, const void* data, uint32_t size);
// Load every entry of a pack file on the disc under its key. A missing or
// corrupt file is an error of the run (HostError with the path and the
// reason); nothing is added then.
bool LoadPack(const char* discPath);
void Clear();
// Blocks of ResourceUnpackAlloc not yet freed.
size_t LiveAllocBlocks();
size_t Count();
// Where `data` lies, for messages: "resource 0x1234ABCD of res/x.pack",
// "resource 0x1234ABCD of res/x.pack at +64", "unpacked resource ...";
// "" for memory hostcore did not hand out.
std::string Describe(const void* data);
// `size` bytes at `copy` were copied from `source` (an archive's entry
// handed to a scene): Describe names the copy by its source.
void RecordCopy(const void* copy, uint32_t size, const void* source);
// How PackReader names the resource of a corrupt pack in its report: the
// resource manager installs Describe; programs without it (the data tools)
// report the pack unnamed.
void SetPackDescriber(std::string (*describe)(const void* data));
// The block hostcore handed out that holds `data` (a loaded file, a file
// read whole, an unpack area, a recorded copy of a resource): false for
// memory hostcore does not know.
bool HolderOf(const void* data, const uint8_t** base, size_t* size);
// How PackReader bounds a pack it is given only the pointer of: the resource
// manager installs HolderOf.
void SetPackHolder(bool (*holder)(const void* data, const uint8_t** base, size_t* size));
// Why `size` bytes at `data` are not a pack (as PackReader::Attach would
// refuse them, without reporting), or "" when they are one.
std::string CheckPack(const void* data, uint32_t size);
// The load progress ResourceManager::LoadProgress reports (1 at start).
void SetLoadProgress(float progress);
// Between frames: a load a scene started (StartLoad) and did not wait for is
// finished, as the console's loader would have done meanwhile.
void FrameUpdate();
}  // namespace ResourceControl
