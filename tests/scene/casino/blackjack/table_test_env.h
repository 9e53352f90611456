// What the blackjack and baccarat tests share: a clean stand-in at 30 frames
// a second, and a table resource without the card-game package: the common
// layouts are empty ones (the stand-in makes their nodes as they are asked
// for) and the configuration pack holds only the table's position file.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/FrameClock.h"
#include "host/NameHash.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoState.h"
#include "scene/casino/common/SceneCasino.h"
#include "tests/support/SoundBanks.h"

namespace table_test {

class CleanHost : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        Console::Clear();
        GameDataControl::Reset();
        FrameClockControl::Reset();
        FrameClockControl::Advance();
        // The tables load the casino's effects and play its ambience.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
    }
    void TearDown() override {
        for (const std::string& e : test_files::SoundErrors()) ADD_FAILURE() << e;
        StandIn::Reset();
    }
};

// A table scene that is only its id.
class IdScene : public SceneCasino {
public:
    explicit IdScene(int id) : id_(id) {}
    CasinoState* GetState() override { return nullptr; }
    int GetSceneId() override { return id_; }

private:
    int id_;
};

// The table's resource as its Init would leave it, without the package.
template <class TableResource>
class BareTable : public TableResource {
public:
    BareTable(SceneCasino* scene, const char* posFile, const std::string& posCsv)
        : BareTable(scene, {{posFile, posCsv}}) {}
    // A configuration pack of several files, by name and contents.
    BareTable(SceneCasino* scene, const std::vector<std::pair<std::string, std::string>>& files)
        : TableResource(scene) {
        std::vector<PackWriter::Entry> entries;
        for (const auto& file : files) {
            PackWriter::Entry entry;
            entry.key = HashName(file.first.c_str());
            entry.data.assign(file.second.begin(), file.second.end());
            entries.push_back(entry);
        }
        config_ = PackWriter::Build(entries);
        this->configFile.reader.Attach(config_.data(), uint32_t(config_.size()));
        this->commonFactory.Init(this);
        this->cardSprites.Init(this);
        TrumpCseSet::SetCurrent(&this->cardSprites);
        this->commonCse.Init(this);
        this->menus.Create(this);
        this->itemWindow.Init(this);
        this->InitTable();
    }
    ~BareTable() override { this->Release(); }

private:
    std::vector<uint8_t> config_;
};

// One frame: the clock moves and the pad holds `held`.
inline void Frame(uint32_t held = 0) {
    PadControl::SetHeld(held);
    FrameClockControl::Advance();
}

// One frame of a table as its scene runs it: the message window, the
// resource, then the state's update and drawing.
inline void RunTable(CasinoResource& resource, CasinoState& state, uint32_t held = 0) {
    Frame(held);
    MessageWindowControl::FrameUpdate();
    resource.Update();
    state.Update(FrameClockPtr->frameSeconds);
    state.Draw();
}

}  // namespace table_test
