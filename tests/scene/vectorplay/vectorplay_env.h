// The mini-game scene on a disc made in a temporary directory: a
// scaleform.cpk with one game directory (movie list, bank, movie script),
// the set-up file "vectorplay_init_data.bin" with the values a test sets,
// and frames run as the runner runs them.
#pragma once
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/PlayerMoney.h"
#include "host/VectorGameState.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SFSceneControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/vectorplay/SceneVectorplay.h"
#include "tests/support/FrameSteps.h"

// Holds one scene at a time: Start makes it, Frame steps it, and End or TearDown finalizes and
// deletes it. A test calls WriteGame and any SetInit before Start, because Start runs Initialize
// straight away.
class VectorplayTest : public ::testing::Test, public FrameSteps<VectorplayTest, 600> {
    // The base steps frames through the derived type, and Frame is protected here, so it needs
    // friendship. The arguments must match those of the base class; 600 is the default frame limit
    // of RunUntil.
    friend class FrameSteps<VectorplayTest, 600>;

protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vectorplay_disc_XXXXXX";
        root_ = mkdtemp(pattern);
        DiskControl::SetRoot(root_);
        init.assign(1516, 0);
        SetInit(0, 20);  // start sends
    }
    void TearDown() override {
        if (scene) {
            scene->Finalize();
            delete scene;
            scene = nullptr;
        }
        StandIn::Reset();
        DiskControl::SetRoot("");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        if (ec) ADD_FAILURE() << "cannot remove " << root_ << ": " << ec.message();
    }

    static std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
    // The offset is in bytes and is not checked: with 1516 bytes, a four-byte value can start at
    // 1512 at the latest.
    void SetInit(size_t offset, int32_t value) { WriteS32LE(init.data() + offset, value); }
    void SetInit16(size_t offset, int16_t value) { WriteS16LE(init.data() + offset, value); }

    // scaleform.cpk with game `game`'s directory: a movie list naming `list`
    // (one row each), each listed movie the script `script`, and its bank
    // unless `bank` is false.
    void WriteGame(int game, const std::string& script, bool bank = true, std::vector<std::string> list = {"main.swf"}) {
        char dir[32];
        std::snprintf(dir, sizeof dir, "scaleform/game%02d", game);
        std::vector<PackWriter::Entry> entries;
        std::string csv;
        for (const std::string& row : list) csv += row + "\n";
        entries.push_back({HashName((std::string(dir) + "/_cpklist.txt").c_str()), Bytes(csv)});
        // Rows that lead out of the game directory get entries too, under the joined path as
        // written, so a scene refusing them is not merely missing the file.
        for (const std::string& row : list)
            entries.push_back({HashName((std::string(dir) + "/" + row).c_str()), Bytes(script)});
        if (bank) {
            // Skipping ten characters drops "scaleform/", so game 1 has its bank at
            // scaleform/game01/game01.sgd.
            const std::string bankPath = std::string(dir) + "/" + (dir + 10) + ".sgd";
            entries.push_back({HashName(bankPath.c_str()), Bytes("SGD")});
        }
        const std::vector<uint8_t> pack = PackWriter::Build(entries);
        // Opening truncates the file, so a second WriteGame in one test replaces the whole pack
        // instead of adding to it.
        std::ofstream out(root_ + "/scaleform.cpk", std::ios::binary);
        out.write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
    }

    // The scene for game `game` (stake and selector into the record).
    void Start(int game, int stake = 0, int selector = 0, bool guideShown = true) {
        ResourceControl::Add(HashName("vectorplay_init_data.bin"), init.data(), uint32_t(init.size()));
        GameRecord* record = VectorGameStatePtr;
        record->SetU8(VectorGameState::kGameNumber, uint8_t(game));
        record->SetS32(VectorGameState::kStake, stake);
        record->SetS32(VectorGameState::kSelector, selector);
        // False leaves the record as it is; a test that wants the guide after an earlier Start has
        // to clear the flag itself.
        if (guideShown) VectorGameState::SetGuideShown(record, game, 1);
        const SceneRequest request = {10, {game, stake, 0}};
        SceneManagerControl::OpenScene(&request);
        scene = new SceneVectorplay;
        scene->Initialize();
    }
    void Frame(uint32_t held = 0) {
        PadControl::SetHeld(held);
        FrameClockControl::Advance();
        scene->Update();
    }
    void End() {
        scene->Finalize();
        delete scene;
        // A null scene keeps TearDown from finalizing and deleting it again.
        scene = nullptr;
    }
    QwSFScene* Movie() const { return scene->movie.get(); }
    std::vector<std::string> Sent() const { return Movie() ? SFSceneControl::Sent(Movie()) : std::vector<std::string>(); }
    // Returns a copy, so a snapshot taken before play can be compared with the record afterwards.
    static std::vector<uint8_t> RecordBytes(GameRecord* record) {
        return std::vector<uint8_t>(record->Data(), record->Data() + record->Size());
    }

    std::string root_;
    std::vector<uint8_t> init;
    SceneVectorplay* scene = nullptr;
};
