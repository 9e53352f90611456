// A disc in a temporary directory with movie files made by the container's
// writer, and bounded waits for what the player's threads do.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "MovieFile.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/StandIn.h"

class MovieDiscTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        char pattern[] = "/tmp/movie_disc_XXXXXX";
        root_ = mkdtemp(pattern);
        std::string dir = root_ + "/psmf";
        mkdir(dir.c_str(), 0755);
        DiskControl::SetRoot(root_);
    }
    void TearDown() override {
        StandIn::Reset();
        DiskControl::SetRoot("");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        if (ec) ADD_FAILURE() << "cannot remove " << root_ << ": " << ec.message();
    }
    // Writes psmf/<name> from a container description; answers its disc path.
    std::string WriteMovie(const std::string& name, const std::string& description) {
        movfile::Header header;
        std::vector<movfile::Unit> units;
        std::string error;
        EXPECT_TRUE(movfile::Describe(description, &header, &units, &error)) << error;
        const std::vector<uint8_t> bytes = movfile::Write(header, units);
        std::ofstream out(root_ + "/psmf/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return "disc0:/PSP_GAME/USRDIR/psmf/" + name;
    }
    std::string root_;
};

// Polls `ready`; the bound only keeps a hung player from stalling the run (a
// loaded machine under a thread sanitizer can take seconds per step).
template <typename F>
bool WaitFor(F ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return ready();
}
