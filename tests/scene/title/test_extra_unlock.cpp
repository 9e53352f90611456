// The announcement after the story's end: which steps show, what each writes
// before its message, the save and the title screen after it.
#include <gtest/gtest.h>

#include <vector>

#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/SystemData.h"
#include "host/SaveDataDialog.h"
#include "host/SceneSwitch.h"
#include "host/SystemData.h"
#include "host/ItemStore.h"
#include "host/HonourRecord.h"
#include "host/SystemData.h"
#include "hostcore/control/SceneSwitchControl.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/state/TitleState_ExtraUnlock.h"
#include "tests/scene/title/title_test_env.h"

namespace {

// Plays the chain of announcements to its end and compares the message ids it went through, then
// follows it into the save and the request for the title. A test first seeds what the chain
// decides by, such as the difficulty and the unlock and progress bytes, and then calls Start,
// because the chain reads them from there on. ReadAll carries it past step 1 by answering 0 to
// whatever window is open; at step 3 the state waits for the save dialog and then asks for the
// title.
class ExtraUnlockTest : public TitleTest {
protected:
    // Answer every message until the chain ends; the message ids shown.
    std::vector<int> ReadAll(TitleState_ExtraUnlock* s) {
        std::vector<int> ids;
        // The guard of 40 frames ends a chain that gets stuck, so the test fails on the id list
        // and does not hang.
        for (int guard = 0; guard < 40 && s->step <= 1; ++guard) {
            Frame();
            if (GetMessageWindow()->IsBusy()) {
                ids.push_back(GetMessageWindow()->GetId());
                MessageWindowControl::Answer(0);
            }
        }
        return ids;
    }
};

TEST_F(ExtraUnlockTest, AFirstFinishShowsEveryStepButTheFourthDifficultyThenSavesAndOpensTheTitle) {
    SystemData::SetDifficulty(SystemDataPtr, 0);
    // The items start at 3 each so that the 0 found later proves the chain cleared them.
    for (int item = 794; item <= 796; ++item) ItemStore::SetCount(ItemStorePtr, item, 3);
    manager->Start(kTitleStateExtraUnlock, 0, 0);
    TitleState_ExtraUnlock* s = Current<TitleState_ExtraUnlock>();
    // No frame has been stepped yet, so the award has to come from Start itself.
    EXPECT_TRUE(HonourRecord::IsAwarded(HonourRecordPtr, 10));
    const std::vector<int> ids = ReadAll(s);
    // Id 7 is the one left out: it belongs to the fourth difficulty and shows in the test at
    // difficulty 2.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
    EXPECT_EQ(ExtrasDataPtr->U8(TitleExtras::kUnlockByte) & 0x01, 0x01);
    EXPECT_EQ(ExtrasDataPtr->U8(TitleExtras::kProgressByte) & 0x1F, 1);
    for (int item = 794; item <= 796; ++item) EXPECT_EQ(ItemStore::GetCount(ItemStorePtr, item), 0) << item;
    EXPECT_EQ(SystemDataPtr->S32(SystemData::kExtraValue), 3);
    ASSERT_TRUE(RunUntil([&] { return manager->IsRequestPending(); }));
    EXPECT_EQ(SaveDataDialogControl::SaveCount(), 1);
    EXPECT_EQ(manager->pendingId, kTitleStateTitle);
    EXPECT_EQ(manager->pendingFlags, kTitleFadeIn);
    // The save holds every unlock of the chain.
    const std::vector<uint8_t> extras =
        SaveDataDialogControl::RecordOf(SaveDataDialogControl::LastSaved(), kExtrasData);
    ASSERT_FALSE(extras.empty());
    EXPECT_EQ(extras[TitleExtras::kUnlockByte] & 0x01, 0x01);
    EXPECT_EQ(extras[TitleExtras::kProgressByte] & 0x1F, 1);
}

TEST_F(ExtraUnlockTest, ASecondFinishAtDifficulty2ShowsOnlyTheFourthDifficultyAndTheClosing) {
    SystemData::SetDifficulty(SystemDataPtr, 2);
    ExtrasDataPtr->SetU8(TitleExtras::kUnlockByte, 0x01);
    // 0xA3 is 3 in the low five bits with 101 above them, so comparing the whole byte at the end
    // shows that neither part moved.
    ExtrasDataPtr->SetU8(TitleExtras::kProgressByte, 0xA3);
    manager->Start(kTitleStateExtraUnlock, 0, 0);
    const std::vector<int> ids = ReadAll(Current<TitleState_ExtraUnlock>());
    EXPECT_EQ(ids, (std::vector<int>{7, 12}));
    // Each announcement opens with the window's wait argument 1.
    const TraceRecord* open = HostTrace::Last("MessageWindow::OpenMessage");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->args[0].i, 12);
    EXPECT_EQ(open->args[2].i, 1);
    EXPECT_EQ(ExtrasDataPtr->U8(TitleExtras::kNewGameByte) & 0x02, 0x02);
    EXPECT_EQ(ExtrasDataPtr->U8(TitleExtras::kProgressByte), 0xA3) << "progress kept";
}

TEST_F(ExtraUnlockTest, WaitsForTheSceneSwitchsPendingWork) {
    // The work must outlast the first three frames, where the chain stays at step 0, and be over
    // by the sixth.
    SceneSwitchControl::SetPending(0, 4);
    manager->Start(kTitleStateExtraUnlock, 0, 0);
    TitleState_ExtraUnlock* s = Current<TitleState_ExtraUnlock>();
    Frames(3);
    EXPECT_EQ(s->step, 0);
    EXPECT_FALSE(GetMessageWindow()->IsBusy());
    Frames(3);
    EXPECT_EQ(s->step, 1);
    EXPECT_FALSE(GetSceneSwitch()->IsOn());
}

TEST_F(ExtraUnlockTest, TheTitleIsRequestedOnlyAfterTheSaveDialogIsIdle) {
    ExtrasDataPtr->SetU8(TitleExtras::kUnlockByte, 0x01);
    ExtrasDataPtr->SetU8(TitleExtras::kProgressByte, 0x01);
    manager->Start(kTitleStateExtraUnlock, 0, 0);
    TitleState_ExtraUnlock* s = Current<TitleState_ExtraUnlock>();
    ReadAll(s);
    ASSERT_TRUE(RunUntil([&] { return s->step == 3; }));
    while (GetSaveDataDialog()->IsBusy()) {
        EXPECT_FALSE(manager->IsRequestPending());
        Frame();
    }
    // The state sees the idle dialog on its next update, so the request needs one frame more.
    Frame();
    EXPECT_TRUE(manager->IsRequestPending());
}

}  // namespace
