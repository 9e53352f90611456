// The program loader of both stand-ins: a boot path names a program by the
// disc's table "loadexec.tbl" (lines "BOOTPATH PROGRAM", the program a path
// below the disc root); the caller's process becomes that program (execv),
// with the argument block's strings as its arguments. Only video memory
// survives: it travels in a temporary file that the new program reads and
// removes at its start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ProgramLoader {

constexpr char kTableName[] = "loadexec.tbl";
// The environment variable that names the video-memory file during the hand-over.
constexpr char kVideoMemoryVariable[] = "HS_VRAM_HANDOVER";

enum : int {
    kErrorUnknownPath = -1,  // no row for the boot path
    kErrorArgsTooLong = -2,  // an argument block over 255 bytes
    kErrorNoProgram = -3,    // the row's program is not an executable below the disc root
    kErrorVideoMemory = -4,  // the video-memory file could not be written
    kErrorExec = -5,         // execv itself failed
    kErrorNoTable = -6,      // the table cannot be read
    kErrorBadTable = -7,     // the table is not whole: no row, a last row cut short, a row not two words, too large
};
// The table is a few rows; a larger file is not one.
constexpr size_t kMaxTableSize = 64 * 1024;

// What a refusal code means, for messages ("no row for the boot path").
const char* Describe(int error);
// Whether a refusal is the disc's fault (its table or program), not the caller's.
bool IsDiscFault(int error);

// The rows of a table's text (path, program), or false when the table is
// not whole (kErrorBadTable). The text is at most kMaxTableSize bytes.
bool ParseTable(const std::string& text, std::vector<std::pair<std::string, std::string>>* rows);

// The program a boot path names on the disc at `discRoot`, or "" (with the
// refusal in `error`). `table` is the table's host path; empty means the
// disc's own (`discRoot`/loadexec.tbl).
std::string FindProgram(const std::string& discRoot, const char* bootPath, int* error,
                        const std::string& table = std::string());

// Replaces this process by the program of `bootPath`; returns only when the
// loader refuses (a negative code above). Standard output and error are
// flushed first.
int LoadExec(const std::string& discRoot, const char* bootPath, const void* args, uint32_t argLength,
             const void* videoMemory, size_t videoMemorySize, const std::string& table = std::string());

// At a program's start: fills `videoMemory` from the file the previous
// program left and removes the file. False when no hand-over is under way
// (or the file is not as large as video memory: then nothing is copied).
bool ReceiveVideoMemory(void* videoMemory, size_t size);

}  // namespace ProgramLoader
