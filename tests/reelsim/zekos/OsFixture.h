// A fresh operating layer on a fresh console stand-in for every test, with a
// scratch directory mapped as the disc.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/Control.h"
#include "zekos/src/oscontrol.h"
#include "zekos/src/osmem.h"

class OsTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        console::control::Reset();
        osLayerResetForTests();
        // A parameterised test's name has a '/': one directory, not two, so
        // that TearDown leaves nothing behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) c = c == '/' ? '_' : c;
        dir = std::filesystem::temp_directory_path() / ("zekos_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(Slot());
        console::control::MapDevice("disc0:", dir.string());
        osMemInitHeaps();
    }
    void TearDown() override {
        osLayerResetForTests();
        console::control::Reset();
        std::filesystem::remove_all(dir);
    }
    // The disc root the file layer mounts.
    std::filesystem::path Slot() const { return dir / "PSP_GAME" / "USRDIR" / "slot"; }
    void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
};
