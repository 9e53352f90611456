// The format checks of the disc files the modules load whole, chosen by the
// file's extension: ".ssw" movies, ".upc" screen packs (with the movies in
// them; the save screens are single movies), ".pac" archives and ".gim"
// pictures; other files are not looked into.
#pragma once
#include <cstdint>
#include <string>

// What keeps the bytes from being read whole ("" when nothing does).
std::string utlFileProblem(const char* path, const void* data, uint32_t size);
// The same, said as the file's fault (osFileFault); true when the bytes are whole.
bool utlFileCheck(const char* path, const void* data, uint32_t size);
// osFileLoadAlloc, then the check: a file that fails it is freed, its
// buffer null and the result -1; otherwise as osFileLoadAlloc.
int utlFileLoadChecked(const char* path, void** buffer, int* size, int heap);
