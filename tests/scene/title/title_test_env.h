// A title without its scene: the resource, the motion library and the state
// manager made as the scene makes them, and frames run as the scene and the
// runner run them (frame clock, pad, message window, save dialog, then the
// manager's apply, update and draw).
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/SceneManager.h"
#include "host/SystemData.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/common/title/TitleStateManager.h"
#include "scene/title/TitleResource.h"
#include "scene/title/TitleStateFactory.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/SoundBanks.h"

class TitleTest : public ::testing::Test, public FrameSteps<TitleTest, 600> {
    friend class FrameSteps<TitleTest, 600>;

protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        TitleResource::Get();
        TitleMotion::Get();
        manager = TitleStateManager::Get();
        manager->SetFactory(&CreateTitleState);
    }
    void TearDown() override {
        if (TitleStateManager::Current()) TitleStateManager::Current()->Shutdown();
        TitleStateManager::Destroy();
        TitleMotion::Destroy();
        TitleResource::Destroy();
        StandIn::Reset();
    }

    void Frame(uint32_t held = 0, int stickX = 0, int stickY = 0) {
        PadControl::SetHeld(held, stickX, stickY);
        FrameClockControl::Advance();
        MessageWindowControl::FrameUpdate();
        SaveDataDialogControl::FrameUpdate();
        manager->ApplyPending();
        manager->Update(FrameClockPtr->frameSeconds);
        manager->Draw();
    }
    template <class State>
    State* Current() {
        return dynamic_cast<State*>(manager->current);
    }
    static std::vector<SceneRequest> Pending() { return SceneManagerControl::Pending(); }

    TitleStateManager* manager = nullptr;
};

inline bool SameRequest(const SceneRequest& r, int scene, int a1, int a2, int a3) {
    return r.sceneId == scene && r.arg[0] == a1 && r.arg[1] == a2 && r.arg[2] == a3;
}

inline std::string Describe(const std::vector<SceneRequest>& requests) {
    std::string out;
    for (const SceneRequest& r : requests)
        out += "{" + std::to_string(r.sceneId) + "," + std::to_string(r.arg[0]) + "," + std::to_string(r.arg[1]) + "," +
               std::to_string(r.arg[2]) + "} ";
    return out;
}
