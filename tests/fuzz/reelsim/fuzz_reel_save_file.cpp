// A save file on the host as the save-data utility reads it (the game's bytes
// behind their size, CRC-32 and tag, or an older file without them): any
// bytes are refused or read within the game's buffer, and a save over them
// never loses them: unless they were a whole save with its checksum, they
// are still on disk, byte for byte, beside the new save, which reads back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "common/bytes/Crc32.h"
#include "console/Control.h"
#include "console/Display.h"
#include "console/Utility.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;
using FuzzTargets::Require;

const fs::path& Dir() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("fuzz_reel_save_file_" + std::to_string(::getpid()));
        console::control::SetSaveDirectory(d.string());
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("fuzz_reel_save_file_" + std::to_string(::getpid())), ignored);
        });
        return d;
    }();
    return dir;
}

// One operation through the utility's status sequence; its result.
int Run(int mode, std::vector<uint8_t>* buffer, uint32_t dataSize, uint32_t* read) {
    console::SavedataParams p{};
    p.mode = mode;
    std::strcpy(p.gameName, "GAME00001");
    std::strcpy(p.saveName, "d100");
    std::strcpy(p.fileName, "DATA.BIN");
    p.dataBuf = buffer->data();
    p.dataBufSize = uint32_t(buffer->size());
    p.dataSize = dataSize;
    Require(console::SavedataInitStart(&p) == 0);
    for (int i = 0; i < 8 && console::SavedataGetStatus() != 0; ++i) {
        if (console::SavedataGetStatus() == 2) console::SavedataUpdate(1);
        if (console::SavedataGetStatus() == 3) console::SavedataShutdownStart();
        console::DisplayWaitVblankStart();
    }
    Require(console::SavedataGetStatus() == 0);
    if (read) *read = p.dataSize;
    return p.base.result;
}

std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Whether `file` is a save the utility wrote: the bytes behind a matching size and CRC-32.
bool WholeSave(const std::vector<uint8_t>& file) {
    const size_t n = file.size();
    return n >= 12 && std::memcmp(file.data() + n - 4, "SUM1", 4) == 0 && ReadU32LE(file.data() + n - 12) == n - 12 &&
           ReadU32LE(file.data() + n - 8) == Crc32(file.data(), n - 12);
}

}  // namespace

HS_FUZZ_TARGET(reel_save_file) {
    if (size > 1 << 16) return 0;
    const fs::path save = Dir() / "GAME00001d100", file = save / "DATA.BIN";
    std::error_code ec;
    fs::remove_all(save, ec);
    fs::create_directories(save);
    const std::vector<uint8_t> input(data, data + size);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    std::vector<uint8_t> buffer(4096);
    uint32_t read = 0;
    if (Run(0, &buffer, 0, &read) == 0) Require(read <= buffer.size());

    std::vector<uint8_t> fresh = {'n', 'e', 'w', ' ', 's', 'a', 'v', 'e'};
    Require(Run(1, &fresh, uint32_t(fresh.size()), nullptr) == 0);
    if (!WholeSave(input)) {
        bool kept = false;
        for (const auto& e : fs::directory_iterator(save))
            if (e.path() != file && Bytes(e.path()) == input) kept = true;
        Require(kept);
    }
    std::vector<uint8_t> back(64);
    Require(Run(0, &back, 0, &read) == 0 && read == fresh.size() && std::memcmp(back.data(), fresh.data(), read) == 0);
    return 0;
}
