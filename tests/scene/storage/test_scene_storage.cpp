/*
 * Checks how the storage scene turns a request's kind and flag into a save or load dialog and ends
 * once that dialog is done. Open hands over the request and initialises the scene; each Frame then
 * moves the clock, the dialog and the scene in that order. The scene's mode shows its progress: up
 * to 1 it waits for the scene switch, and higher values name the operation chosen.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/SceneManager.h"
#include "host/SceneSwitch.h"
#include "host/SystemData.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SceneSwitchControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/storage/SceneStorage.h"

namespace {

class Storage : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
    }
    void TearDown() override { StandIn::Reset(); }
    void Open(int kind, int flag) {
        request = {151, {kind, flag, 0}};
        SceneManagerControl::OpenScene(&request);
        scene.Initialize();
    }
    // A frame as the runner runs it: clock, dialog, scene.
    void Frame() {
        FrameClockControl::Advance();
        SaveDataDialogControl::FrameUpdate();
        scene.Update();
    }
    size_t Calls(const char* op) { return HostTrace::Count(op); }

    SceneRequest request{};
    SceneStorage scene;
};

TEST_F(Storage, EachKindRunsItsOperationAndEndsOnceTheDialogIsIdle) {
    // The mode tells apart cases that make the same call: kinds 0 and 2 both start a save, as
    // modes 2 and 6, and a load is mode 4 with flag 0 but mode 5 with flag 7.
    const struct {
        int kind, flag;
        const char* op;
        int mode;
    } cases[] = {{0, 0, "SaveDataDialog::StartSave", 2},
                 {0, 1, "SaveDataDialog::StartAutoSave", 3},
                 {1, 0, "SaveDataDialog::StartLoad", 4},
                 {1, 7, "SaveDataDialog::StartLoad", 5},
                 {2, 0, "SaveDataDialog::StartSave", 6}};
    for (const auto& c : cases) {
        SetUp();
        scene = SceneStorage();
        Open(c.kind, c.flag);
        EXPECT_TRUE(GetSceneSwitch()->IsOn());
        Frame();
        EXPECT_EQ(scene.Mode(), c.mode) << c.kind << "," << c.flag;
        EXPECT_EQ(Calls(c.op), 1u) << "started on the first update";
        for (int i = 0; i < 20; ++i) Frame();
        EXPECT_EQ(Calls(c.op), 1u);
        EXPECT_EQ(SceneManagerControl::EndRequests(), 1) << c.kind << "," << c.flag;
        EXPECT_EQ(SceneManagerControl::Transition(), 3);
        scene.Finalize();
        EXPECT_FALSE(GetSceneSwitch()->IsOn());
    }
}

TEST_F(Storage, TheSaveInPhase3RestoresThePhaseItFound) {
    SystemData::SetGamePhase(SystemDataPtr, 5);
    Open(2, 0);
    Frame();
    EXPECT_EQ(SystemData::GetGamePhase(SystemDataPtr), 3);
    // The phase stays at 3 while the dialog runs; the frame after its end puts back the 5 found at
    // the start.
    SaveDataDialogControl::Finish();
    Frame();
    EXPECT_EQ(SystemData::GetGamePhase(SystemDataPtr), 5);
    const std::vector<uint8_t> system =
        SaveDataDialogControl::RecordOf(SaveDataDialogControl::LastSaved(), kSystemData);
    ASSERT_GE(system.size(), SystemData::kGamePhase + 4);
    EXPECT_EQ(ReadS32LE(system.data() + SystemData::kGamePhase), 3) << "saved in phase 3";
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
}

TEST_F(Storage, PendingSwitchWorkHoldsTheDialogBackAndTheChoiceIsMadeAfter) {
    SceneSwitchControl::SetPending(1, 3);
    Open(0, 0);
    // The scene was opened with kind 0, a save, and the request now becomes kind 1, a load. Ending
    // in mode 4 with a load started shows that the request is read after the waiting, not in
    // Initialize.
    request = {151, {1, 0, 0}};  // the request as it stands when the work is done
    SceneManagerControl::OpenScene(&request);
    int frames = 0;
    while (scene.Mode() <= 1 && frames < 20) {
        Frame();
        ++frames;
        if (scene.Mode() == 1) {
            EXPECT_EQ(Calls("SaveDataDialog::StartSave") + Calls("SaveDataDialog::StartLoad"), 0u);
        }
    }
    EXPECT_EQ(GetSceneSwitch()->PendingA() + GetSceneSwitch()->PendingB(), 0);
    EXPECT_EQ(scene.Mode(), 4);
    EXPECT_EQ(Calls("SaveDataDialog::StartLoad"), 1u);
}

TEST_F(Storage, AnotherKindEndsTheSceneWithoutTheDialog) {
    // Kind 3 has no operation, so the scene has to ask for its end by itself, once, even though
    // more frames follow.
    Open(3, 0);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    EXPECT_EQ(Calls("SaveDataDialog::StartSave") + Calls("SaveDataDialog::StartLoad") +
                  Calls("SaveDataDialog::StartAutoSave"),
              0u);
}

}  // namespace
