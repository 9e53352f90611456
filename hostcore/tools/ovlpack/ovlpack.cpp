// ovlpack: writes an overlay image from a built overlay module.
//
//   ovlpack --module FILE --id N --inits N --destructors N --out FILE
//
// The counts come from the build (one initialiser per source file, the
// overlay's number of global objects). The module's own "hs_sinit" and
// "hs_gdtor" sections are checked against them here, so a source file without
// its OVERLAY_STATIC_INIT_* line fails the build rather than the loader.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "common/cli/CommandLine.h"
#include "common/files/OutputFile.h"
#include "host/OverlayHeader.h"

namespace {
// Wraps a compiled ELF module in an overlay image after proving that its contents agree with the
// counts given on the command line. main collects the options through ParseCount, loads the whole
// module into memory and hands it to ReadListSections, which walks the ELF section headers and
// totals the bytes of two named sections. Dividing those totals by the module's own pointer size
// gives the real counts. The image is built only when both match, is parsed back as a check, and
// is written last, so a failure at an earlier step writes no output.
uint64_t ReadU64LE(const uint8_t* p) { return uint64_t(ReadU32LE(p)) | (uint64_t(ReadU32LE(p + 4)) << 32); }

struct SectionSize {
    bool found = false;
    // Bytes summed over the sections of one name. It stays 0 when the module has none, which main
    // then counts as zero entries.
    uint64_t size = 0;
};

// Sizes of the two list sections of an ELF module, and its pointer size.
bool ReadListSections(const std::vector<uint8_t>& elf, unsigned* pointerSize, SectionSize* sinit, SectionSize* gdtor,
                      std::string* error) {
    const uint8_t* d = elf.data();
    const size_t size = elf.size();
    // 64 bytes is the length of the 64-bit ELF header and more than the 52 of the 32-bit one, so
    // the fixed offsets read below stay inside the buffer for both classes. Byte 5 is the data
    // encoding, where 1 means little-endian.
    if (size < 64 ||
        std::memcmp(d,
                    "\x7F"
                    "ELF",
                    4) != 0 ||
        d[5] != 1) {
        *error = "not a little-endian ELF module";
        return false;
    }
    const bool is64 = d[4] == 2;
    uint64_t shoff;
    unsigned shentsize, shnum, shstrndx;
    if (is64) {
        shoff = ReadU64LE(d + 0x28);
        shentsize = ReadU16LE(d + 0x3A);
        shnum = ReadU16LE(d + 0x3C);
        shstrndx = ReadU16LE(d + 0x3E);
    } else {
        shoff = ReadU32LE(d + 0x20);
        shentsize = ReadU16LE(d + 0x2E);
        shnum = ReadU16LE(d + 0x30);
        shstrndx = ReadU16LE(d + 0x32);
    }
    const unsigned minEntry = is64 ? 64 : 40;
    // The order matters: shoff is compared with size before size - shoff is computed, because the
    // unsigned subtraction would wrap for a larger offset. The product is taken in 64 bits.
    // Together the tests keep every header that header(i) can return inside the file.
    if (shentsize < minEntry || shnum == 0 || shstrndx >= shnum || shoff > size ||
        uint64_t(shentsize) * shnum > size - shoff) {
        *error = "bad section header table";
        return false;
    }
    auto header = [&](unsigned i) { return d + shoff + uint64_t(shentsize) * i; };
    auto offsetOf = [&](const uint8_t* h) { return is64 ? ReadU64LE(h + 24) : ReadU32LE(h + 16); };
    auto sizeOf = [&](const uint8_t* h) { return is64 ? ReadU64LE(h + 32) : ReadU32LE(h + 20); };
    const uint8_t* strtab = header(shstrndx);
    const uint64_t strOff = offsetOf(strtab), strSize = sizeOf(strtab);
    // Same pattern as above: the offset is tested first so that the subtraction cannot wrap.
    if (strOff > size || strSize > size - strOff) {
        *error = "bad section name table";
        return false;
    }
    for (unsigned i = 0; i < shnum; ++i) {
        const uint8_t* h = header(i);
        const uint32_t nameOff = ReadU32LE(h);
        // A name offset outside the string table is skipped rather than treated as an error. It
        // also keeps room, computed below, above zero.
        if (nameOff >= strSize) continue;
        const char* name = reinterpret_cast<const char*>(d + strOff + nameOff);
        const size_t room = size_t(strSize - nameOff);
        SectionSize* target = nullptr;
        // Both names are 8 characters long. The length test is needed because strncmp stops after
        // room bytes: with 3 bytes left in the table, "hs_" alone would compare equal.
        if (strnlen(name, room) == 8 && std::strncmp(name, "hs_sinit", room) == 0) target = sinit;
        if (strnlen(name, room) == 8 && std::strncmp(name, "hs_gdtor", room) == 0) target = gdtor;
        if (target) {
            target->found = true;
            // Adds rather than assigns, since a module may hold several sections of one name: 16
            // and 8 bytes total 24, which is 3 initialisers with 8-byte pointers.
            target->size += sizeOf(h);
        }
    }
    *pointerSize = is64 ? 8 : 4;
    return true;
}

// Accepts decimal text up to max and leaves *out unchanged on failure. Base 10 makes "0x10" stop
// at the x and fail the end test, as "12k" does. The minus is refused by hand because strtoul
// would take it and return the negated value as unsigned.
bool ParseCount(const char* text, unsigned long max, unsigned long* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 10);
    if (*end != '\0' || text[0] == '-' || v > max) return false;
    *out = v;
    return true;
}

const cli::Program kProgram = {
    "ovlpack", "ovlpack --module FILE --id N --inits N --destructors N --out FILE",
    "Wraps a built overlay module into the disc's overlay image, checking its static initialisers and\n"
    "global destructors against the counts the overlay declares. Every option is required.",
    {{"module", "FILE", "the overlay's built module"},
     {"id", "N", "the overlay id (0 to 4294967295)"},
     {"inits", "N", "the static initialisers the overlay declares (0 to 65535)"},
     {"destructors", "N", "the global objects with destructors it declares (0 to 65535)"},
     {"out", "FILE", "the image to write"}}};
}  // namespace

int main(int argc, char** argv) {
    std::string modulePath, outPath;
    unsigned long id = 0, inits = 0, destructors = 0;
    // Zero is a valid value for all three numbers, so the numbers themselves cannot show whether
    // an option was given.
    bool haveId = false, haveInits = false, haveDestructors = false;
    std::vector<std::string> operands;
    const int status = cli::Parse(
        kProgram, argc, argv,
        [&](const cli::Option& o, const char* value, cli::Rest&) -> std::string {
            const std::string opt = std::string("--") + o.name;
            bool counted = true;
            if (opt == "--module")
                modulePath = value;
            else if (opt == "--out")
                outPath = value;
            else if (opt == "--id")
                counted = haveId = ParseCount(value, 0xFFFFFFFFul, &id);
            else if (opt == "--inits")
                counted = haveInits = ParseCount(value, 0xFFFFul, &inits);
            else
                counted = haveDestructors = ParseCount(value, 0xFFFFul, &destructors);
            // The callback's text is the error message, and an empty one means the option was
            // accepted. o.help carries the allowed range into the message.
            return counted ? "" : opt + ": '" + value + "' is not a count (" + o.help + ")";
        },
        &operands);
    if (status != cli::kRun) return status;
    if (!operands.empty()) return cli::Fail(kProgram, "unexpected argument '" + operands[0] + "'");
    if (modulePath.empty() || outPath.empty() || !haveId || !haveInits || !haveDestructors)
        return cli::Fail(kProgram, "--module, --id, --inits, --destructors and --out are all required");

    // A folder opens as a stream whose first read throws: only a regular file is read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(modulePath, ec)) {
        std::fprintf(stderr, "ovlpack: %s is not a file that can be read\n", modulePath.c_str());
        return 1;
    }
    // Read in one piece: a sanitized module is tens of megabytes, which a
    // character-by-character read under the sanitizers takes seconds over.
    const uintmax_t fileSize = std::filesystem::file_size(modulePath, ec);
    // When file_size fails, its return value is not a size, so ec is tested first and that case
    // falls through to the "cannot read" message below.
    if (!ec && (fileSize == 0 || fileSize > kOverlayMaxImageSize - 1024)) {
        std::fprintf(stderr, "ovlpack: %s is empty or too large (%ju bytes)\n", modulePath.c_str(), fileSize);
        return 1;
    }
    std::ifstream in(modulePath, std::ios::binary);
    std::vector<uint8_t> module(ec ? 0 : size_t(fileSize));
    // A file that shrank since it was measured fails the read, and one that grew still has a byte
    // for peek to find. Either way a partial module is refused.
    if (ec || !in.read(reinterpret_cast<char*>(module.data()), std::streamsize(module.size())) ||
        in.peek() != std::ifstream::traits_type::eof()) {
        std::fprintf(stderr, "ovlpack: cannot read %s\n", modulePath.c_str());
        return 1;
    }

    unsigned pointerSize = 0;
    SectionSize sinit, gdtor;
    std::string error;
    if (!ReadListSections(module, &pointerSize, &sinit, &gdtor, &error)) {
        std::fprintf(stderr, "ovlpack: %s: %s\n", modulePath.c_str(), error.c_str());
        return 1;
    }
    const uint64_t moduleInits = sinit.size / pointerSize;
    // A destructor record is two pointers wide, an initialiser one. In a 64-bit module 48 bytes of
    // hs_gdtor make 48 / 16 = 3 destructors, and 40 bytes of hs_sinit make 40 / 8 = 5
    // initialisers.
    const uint64_t moduleDestructors = gdtor.size / (2 * pointerSize);
    if (moduleInits != inits) {
        std::fprintf(stderr,
                     "ovlpack: %s has %llu static initialisers but its overlay has %lu source files: every source "
                     "file needs exactly one OVERLAY_STATIC_INIT_* line\n",
                     modulePath.c_str(), static_cast<unsigned long long>(moduleInits), inits);
        return 1;
    }
    if (moduleDestructors != destructors) {
        std::fprintf(stderr,
                     "ovlpack: %s has %llu global objects with destructors but its overlay declares DESTRUCTORS %lu\n",
                     modulePath.c_str(), static_cast<unsigned long long>(moduleDestructors), destructors);
        return 1;
    }

    // The narrowing casts lose nothing: ParseCount capped the id at 32 bits and both counts at 16.
    std::vector<uint8_t> image =
        BuildOverlayImage(uint32_t(id), module.data(), uint32_t(module.size()), uint16_t(inits), uint16_t(destructors));
    // The finished image is put through the overlay parser before anything reaches the disk.
    if (!ParseOverlayImage(image.data(), image.size(), nullptr, &error)) {
        std::fprintf(stderr, "ovlpack: built image does not check: %s\n", error.c_str());
        return 1;
    }
    if (!OutputFile::WriteForTool("ovlpack", outPath, image.data(), image.size(), {modulePath})) return 1;
    return 0;
}
