// What the card-game framework's tests share: a clean stand-in at 30 frames
// a second and a table scene that is only its id.
#pragma once
#include <gtest/gtest.h>

#include "host/FrameClock.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/SceneCasino.h"
#include "tests/support/SoundBanks.h"

namespace casino_test {

class CleanHost : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        Console::Clear();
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

// A table resource without a package: its layouts are empty ones, which the
// stand-in fills with nodes as they are asked for. Build makes what Init
// would make of the common layouts, menus and the item window.
class BareResource : public CasinoResource {
public:
    explicit BareResource(SceneCasino* scene) : CasinoResource(scene) {}
    ~BareResource() override { Release(); }
    AbstractCasinoCseObjFactory* GetGameCseFactory() override { return &commonFactory; }
    void Build() {
        commonFactory.Init(this);
        cardSprites.Init(this);
        TrumpCseSet::SetCurrent(&cardSprites);
        commonCse.Init(this);
        menus.Create(this);
        itemWindow.Init(this);
    }
};

// One frame of the table: the frame clock moves and the pad holds `held`.
inline void Frame(uint32_t held = 0) {
    PadControl::SetHeld(held);
    FrameClockControl::Advance();
}
}  // namespace casino_test
