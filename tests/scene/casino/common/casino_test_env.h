// What the card-game framework's tests share: a clean stand-in at 30 frames
// a second and a table scene that is only its id.
#pragma once
#include <gtest/gtest.h>

#include "host/FrameClock.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/casino/common/SceneCasino.h"

namespace casino_test {

class CleanHost : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        Console::Clear();
        FrameClockControl::Reset();
        FrameClockControl::Advance();
    }
    void TearDown() override { StandIn::Reset(); }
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

}  // namespace casino_test
