// Save blocks as read back from the memory card: loaded through the save-data
// utility wrapper from the stand-in's store, then checked within the bytes
// read; a block that passes still passes after its check is rewritten.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/Control.h"
#include "console/Display.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/osutility.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// The first call sets up the store and the save utility through the static initializer; later
// calls only build the path. The process id in the name keeps parallel runs apart.
std::filesystem::path SaveFile() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("fuzz_reel_save_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "QTVR40817d100");
        console::control::SetSaveDirectory(d.string());
        // Static because its address is handed out and must stay valid after the lambda returns.
        static UtilityState utility;
        osUtilityInit(&utility);
        osSavedataInit();
        osSaveSetGameName("QTVR40817");
        // The save directory goes with the run.
        std::atexit([] {
            // With an error code, a failed removal does not throw out of the exit handler.
            std::error_code ignored;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("fuzz_reel_save_" + std::to_string(::getpid())), ignored);
        });
        return d;
    }();
    return dir / "QTVR40817d100" / "DATA.BIN";
}

// A null payload means the block was refused; an accepted one starts right after the 24-byte
// header.
void CheckBlock(uint8_t* block, uint32_t size) {
    uint8_t* payload = osSaveVerify(block, size);
    if (payload && payload != block + 24) std::abort();
}

}  // namespace

HS_FUZZ_TARGET(reel_save_block) {
    if (size > 1 << 16) return 0;
    std::vector<uint8_t> block(data, data + size);
    CheckBlock(block.data(), uint32_t(block.size()));
    if (block.size() >= 24) {
        osSaveSetCheck(block.data(), uint32_t(block.size()));
        if (!osSaveVerify(block.data(), uint32_t(block.size()))) std::abort();
    }

    // The temporary stream closes at the end of the statement, so the file is complete before the
    // load starts. SaveFile's set-up also has to come before osSavedataStart.
    std::ofstream(SaveFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::vector<uint8_t> buffer(4096);
    SavedataRequest load{};
    load.dataBuffer = buffer.data();
    load.dataBufferSize = uint32_t(buffer.size());
    load.operation = 0;
    int done = 0;
    if (osSavedataStart(&load, &done) != 1) std::abort();
    // `done` is set through the pointer given to osSavedataStart; ten frames without it count as a
    // hang.
    for (int i = 0; i < 10 && !done; ++i) {
        osSavedataUpdate(1);
        console::DisplayWaitVblankStart();
    }
    if (!done) std::abort();
    // Inputs may reach 65536 bytes but the buffer holds 4096, so a load that succeeds must report
    // no more than that.
    if (load.result == 0) {
        if (load.dataSize > buffer.size() || load.saveNumber != 0) std::abort();
        std::vector<uint8_t> read(buffer.begin(), buffer.begin() + load.dataSize);  // no slack behind
        CheckBlock(read.data(), uint32_t(read.size()));
    } else if (load.saveNumber != -1) {
        std::abort();
    }
    return 0;
}
