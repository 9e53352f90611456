/*
 * Looks through a file's bytes before a module relies on them and answers with a text naming the
 * first problem found, or an empty text. The path's ending picks the checker, and the pack checker
 * hands the movies inside it to the movie checker. The outer calls turn that text into a reported
 * fault and, for a load, into a freed buffer. No state is kept here between calls.
 */
#include "zekutl/src/utlfilecheck.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "zekos/src/gimpicture.h"
#include "zekos/src/osfile.h"
#include "zekos/src/pspsswplayer.h"
#include "zekutl/src/utlpac.h"

namespace {

// Setting bit 0x20 makes capital and small ASCII letters equal, so MENU.SSW ends with .ssw. The
// length is passed in because pack names are measured within their field.
bool EndsWith(const char* text, size_t length, const char* tail) {
    const size_t n = std::strlen(tail);
    if (length < n) return false;
    for (size_t i = 0; i < n; ++i)
        if ((text[length - n + i] | 0x20) != (tail[i] | 0x20)) return false;
    return true;
}

// The pack readers pass over what lies outside the archive; a whole file has none.
std::string PackProblem(const uint8_t* d, uint32_t size) {
    if (size < 16 || std::memcmp(d, "utlpack0100", 12) != 0) return "no utlpack0100 signature";
    const uint64_t count = ReadU32LE(d + 12);
    // Dividing the room left keeps the test free of overflow: an 80-byte file has room for (80 -
    // 16) / 32 = 2 rows.
    if (count > (size - 16) / 32) return "an entry table of " + std::to_string(count) + " entries past the file's end";
    const uint64_t data = 16 + 32 * count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* row = d + 16 + 32 * i;
        const char* name = reinterpret_cast<const char*>(row);
        const size_t length = strnlen(name, 24);
        if (length == 24) return "entry " + std::to_string(i) + " has no name";
        // Offsets count from the end of the table. The sums are 64-bit, so a huge offset or size
        // cannot wrap and pass the bounds test below.
        const uint64_t start = data + ReadU32LE(row + 24), n = ReadU32LE(row + 28);
        const std::string entry = "entry " + std::string(name, length);
        // Screens are found by name (their events name them): a damaged name
        // left a screen that never answered, and the run said nothing. A pack
        // of several screens names each NAME.ssw; one alone may go bare.
        bool printable = length > 0;
        for (size_t k = 0; k < length && printable; ++k) printable = name[k] > 0x20 && name[k] < 0x7F;
        if (!printable) return "entry " + std::to_string(i) + " has a damaged name";
        if (count > 1 && !EndsWith(name, length, ".ssw")) return entry + " is not named as a screen (NAME.ssw)";
        if (start + n > size) return entry + " runs past the file's end";
        // Only a pack's sole entry can get here without the .ssw ending, and its contents are then
        // not looked into.
        if (EndsWith(name, length, ".ssw")) {
            const std::string problem = sswMovieProblem(d + start, uint32_t(n));
            if (!problem.empty()) return entry + ": " + problem;
        }
    }
    return "";
}

std::string PacProblem(const uint8_t* d, uint32_t size) {
    if (size < 4) return "not a pac archive (shorter than its count)";
    const uint32_t head = ReadU32LE(d) & 0xFFFFFF;
    PacHandle h;
    const int count = pacAttach(&h, d, size);
    // pacAttach answers 0 when the table does not fit, which differs from any nonzero head; an
    // archive of 0 entries passes.
    if (count != int(head)) return "an entry table of " + std::to_string(head) + " entries past the file's end";
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = nullptr;
        uint32_t n = 0;
        if (!pacGetEntry(&h, &entry, &n, i)) return "entry " + std::to_string(i) + " lies outside the archive";
    }
    return "";
}

std::string GimProblem(const uint8_t* d, uint32_t size) {
    if (!gimIsGim(d, size)) return "not a GIM picture";
    const uint8_t* picture = gimFindPicture(d, size, 0);
    if (!picture) return "a GIM file without a picture";
    const uint32_t limit = uint32_t(d + size - picture);
    uint32_t n = 0;
    if (!gimFindBlockHeader(picture, limit, 4, &n)) return "a GIM picture without a whole image block";
    return "";
}

}  // namespace

std::string utlFileProblem(const char* path, const void* data, uint32_t size) {
    if (!path) return "";
    const auto* d = static_cast<const uint8_t*>(data);
    // This comes before the choice by extension, so an empty file of an unlisted kind is a fault
    // too.
    if (!d || size == 0) return "empty";
    const size_t length = std::strlen(path);
    if (EndsWith(path, length, ".ssw")) return sswMovieProblem(d, size);
    // The save screens are single movies under the packs' extension.
    if (EndsWith(path, length, ".upc"))
        return size >= 3 && std::memcmp(d, "WSS", 3) == 0 ? sswMovieProblem(d, size) : PackProblem(d, size);
    if (EndsWith(path, length, ".pac")) return PacProblem(d, size);
    if (EndsWith(path, length, ".gim")) return GimProblem(d, size);
    return "";
}

bool utlFileCheck(const char* path, const void* data, uint32_t size) {
    const std::string problem = utlFileProblem(path, data, size);
    if (problem.empty()) return true;
    osFileFault(path, problem);
    return false;
}

int utlFileLoadChecked(const char* path, void** buffer, int* size, int heap) {
    const int r = osFileLoadAlloc(path, buffer, size, heap);
    // A failed load or a null buffer goes back as it came, with nothing to free; a file that
    // passes keeps the loader's result.
    if (r < 0 || !buffer || !*buffer || utlFileCheck(path, *buffer, uint32_t(*size))) return r;
    osFileFree(*buffer, heap);
    *buffer = nullptr;
    *size = 0;
    return -1;
}
