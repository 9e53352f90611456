// The sample disc's sound banks for scenes under test. The sound system loads
// only a bank that is on the disc, and a test's disc is often a scratch
// directory or none at all: a fixture whose scene loads banks maps every bank
// of the built sample disc (HS_DISC_DIR, which ctest sets) onto its disc path,
// so a scene asking for a bank the sample disc lacks still fails.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "hostcore/control/DiskControl.h"

namespace test_files {

// "" once every bank is mapped, else what went wrong.
inline std::string MapSampleBanks() {
    const char* disc = std::getenv("HS_DISC_DIR");
    if (!disc || !*disc) return "HS_DISC_DIR (the built sample disc; ctest sets it) is not set";
    const std::filesystem::path dir = std::filesystem::path(disc) / "sound";
    std::error_code ec;
    int mapped = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".sgd") continue;
        std::string error;
        if (!DiskControl::MapFile("sound/" + e.path().filename().string(), e.path().string(), &error)) return error;
        ++mapped;
    }
    if (ec) return dir.string() + ": " + ec.message();
    return mapped ? std::string() : "no banks in " + dir.string();
}

}  // namespace test_files
