// What the parlour tests share: a clean stand-in at 30 frames a second over
// a disc of their own whose parlour archive holds the bet spots written from
// the sample board, help pages and nothing else (layouts are empty ones).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/FrameClock.h"
#include "host/GameData.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "hostcore/tools/parlortool/RouletteBoard.h"
#include "test_paths.h"
#include "tests/support/SoundBanks.h"

namespace parlor_test {

inline std::vector<uint8_t> ParlorBoardTable() {
    std::ifstream in(PARLOR_BOARD_SOURCE);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<RouletteBoard::Spot> spots;
    std::string error;
    EXPECT_TRUE(RouletteBoard::Parse(text.str(), &spots, &error)) << error;
    return RouletteBoard::Build(spots);
}

// A help block: records {page, kind, id, x, y}, zero after them.
struct ParlorHelpRecord {
    int page, kind, id;
    float x, y;
};
inline std::vector<uint8_t> ParlorHelpBlock(std::initializer_list<ParlorHelpRecord> records) {
    std::vector<uint8_t> block(1024, 0);
    size_t at = 0;
    for (const ParlorHelpRecord& r : records) {
        uint8_t* p = &block[at];
        p[0] = 1;
        p[1] = uint8_t(r.page);
        p[2] = uint8_t(r.kind);
        p[4] = uint8_t(r.id & 0xFF);
        p[5] = uint8_t(r.id >> 8);
        std::memcpy(p + 8, &r.x, 4);
        std::memcpy(p + 12, &r.y, 4);
        at += 16;
    }
    return block;
}

class ParlorHost : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        Console::Clear();
        FrameClockControl::Reset();
        FrameClockControl::Advance();
        WriteDisc(Entries());
        DiskControl::SetRoot(disc_);
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
    }
    void TearDown() override {
        StandIn::Reset();
        DiskControl::SetRoot("");
    }
    // The archive's entries; a test may change them before SetUp's write.
    virtual std::vector<PackWriter::Entry> Entries() {
        const auto help =
            ParlorHelpBlock({{0, 1, 1604, 10.6f, 20.9f}, {0, 0, 1, 40, 120}, {0, 2, 9, 0, 0}, {1, 0, 2, 40, 60}});
        const auto poker = ParlorHelpBlock({{0, 0, 204, 40, 120}, {0, 0, 205, 40, 160}});
        std::vector<PackWriter::Entry> entries = {
            {40, ParlorBoardTable()}, {41, help}, {21, help}, {27, poker}, {44, help}};
        // Placeholder layouts and textures of every slot (the stand-in makes
        // a layout's nodes as they are asked for), and the roulette
        // machine's skeleton pack (33) and its textures.
        for (uint32_t e : {0, 2, 4, 6, 8, 10, 12, 16, 19, 22, 25, 28, 33, 36, 38, 42, 45, 48}) {
            entries.push_back({e, {'C', 'S', 'E', 0, 0, 0}});
            entries.push_back({e + 1, {'G', 'I', 'M', 0}});
        }
        return entries;
    }
    void WriteDisc(const std::vector<PackWriter::Entry>& entries) {
        disc_ = ::testing::TempDir() + "parlor_disc_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ec;
        std::filesystem::create_directories(disc_ + "/res", ec);
        ASSERT_FALSE(ec) << disc_ << ": " << ec.message();
        const std::vector<uint8_t> pack = PackWriter::Build(entries);
        std::ofstream out(disc_ + "/res/parlor.pack", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
    }
    std::string disc_;
};

// One frame: the clock moves and the pad holds `held`.
inline void ParlorFrame(uint32_t held = 0) {
    PadControl::SetHeld(held);
    FrameClockControl::Advance();
}

// The recorded calls among `ops`, oldest first, by name.
inline std::vector<std::string> CallsAmong(std::initializer_list<const char*> ops) {
    std::vector<std::string> out;
    for (const TraceRecord& r : HostTrace::Calls())
        for (const char* op : ops)
            if (r.op == op) out.emplace_back(op);
    return out;
}
}  // namespace parlor_test
