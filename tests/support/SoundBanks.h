// The sample disc's sound banks and streams for scenes under test. The sound
// system and the stream player load only a file that is on the disc, and a
// test's disc is often a scratch directory or none at all: a fixture whose
// scene loads banks or plays streams maps every sound/*.sgd of the built sample
// disc (HS_DISC_DIR, which ctest sets) onto its disc path, so a scene asking
// for a bank or stream the sample disc lacks still fails.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hostcore/control/ConsoleControl.h"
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

// The console's errors of the sound system and the stream player since the
// last Console::Clear: a bank or stream the scene names that the disc lacks.
// A fixture that maps the banks checks in its TearDown that there are none,
// so a wrong name fails the test instead of printing a line beside a pass.
inline std::vector<std::string> SoundErrors() {
    std::vector<std::string> found;
    for (const std::string& e : Console::Errors())
        if (e.rfind("SoundSystem:", 0) == 0 || e.rfind("StreamPlayer:", 0) == 0) found.push_back(e);
    return found;
}

}  // namespace test_files
