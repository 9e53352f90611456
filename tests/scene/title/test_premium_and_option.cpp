// Premium mode's two entries and the options screen's way back.
#include <gtest/gtest.h>

#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/SystemData.h"
#include "host/Pad.h"
#include "host/SaveDataDialog.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/state/TitleState_Option.h"
#include "scene/title/state/TitleState_PremiumMode.h"
#include "tests/scene/title/title_test_env.h"

namespace {

// Drives the premium mode and options states through the title state manager with a scripted pad
// and message window. A test starts a state, answers its messages one by one and then reads what
// is left behind: the request pending in the manager, the unlock byte, the save count or the call
// trace. An answer goes to the message open at that moment, so the history checks between answers
// also fix the order of the questions. Only the fade-out test runs on until the requested state
// has been entered.
class PremiumModeTest : public TitleTest {
protected:
    // Answers the opening message with 0 and runs 20 frames, enough for the entry fade to end, so
    // that the pad input of the tests reaches a state that is ready for it. The returned pointer
    // is the manager's current state and is of no use once the manager has changed state or shut
    // down.
    TitleState_PremiumMode* Open() {
        manager->Start(kTitleStatePremiumMode, 0, 0);
        TitleState_PremiumMode* p = Current<TitleState_PremiumMode>();
        EXPECT_EQ(MessageWindowControl::History().back().text, "TA1_0027");
        MessageWindowControl::Answer(0);
        Frames(20);
        return p;
    }
    // Counts the marks of exactly one frame: the first TakeMarks discards what earlier frames
    // left, and the second collects what this frame drew.
    size_t MarksDrawn() {
        GuideOverlayControl::TakeMarks();
        Frame();
        return GuideOverlayControl::TakeMarks().size();
    }
};

TEST_F(PremiumModeTest, ConfirmingEntry1SetsItsBitAndStartModeEvenWhenTheSaveIsDeclined) {
    TitleState_PremiumMode* p = Open();
    EXPECT_EQ(MarksDrawn(), 2u);
    Press(kPadDown);
    Press(kPadCircle);
    EXPECT_EQ(MessageWindowControl::History().back().text, "TA1_0029");
    MessageWindowControl::Answer(0);
    // The bit and the start mode are checked before the save question is answered, so they cannot
    // depend on that answer. Entry 1 owns bit 0x08, entry 0 bit 0x02.
    EXPECT_EQ(ExtrasDataPtr->U8(TitleExtras::kUnlockByte) & 0x08, 0x08);
    EXPECT_EQ(SystemDataPtr->S32(SystemData::kStartMode), 3);
    EXPECT_EQ(MessageWindowControl::History().back().text, "TA1_0030");
    MessageWindowControl::Answer(1);  // no save
    EXPECT_EQ(MessageWindowControl::History().back().text, "TA1_0031");
    MessageWindowControl::Answer(0);
    EXPECT_EQ(manager->pendingId, kTitleStateMainMenu);
    EXPECT_EQ(SaveDataDialogControl::SaveCount(), 0);
    // Declining skips the save steps, so the step still has its choosing value.
    EXPECT_EQ(p->step, TitleState_PremiumMode::kChoosing);
}

TEST_F(PremiumModeTest, ASavedEntryShowsTheClosingMessageAfterTheDialogIsIdle) {
    TitleState_PremiumMode* p = Open();
    Press(kPadCircle);
    MessageWindowControl::Answer(0);  // take entry 0
    MessageWindowControl::Answer(0);  // save
    EXPECT_EQ(p->step, TitleState_PremiumMode::kStartSave);
    // Saving needs frames: after the answer the state is only at kStartSave, and the window
    // becomes busy again when the closing message opens.
    ASSERT_TRUE(RunUntil([&] { return GetMessageWindow()->IsBusy(); }));
    EXPECT_EQ(SaveDataDialogControl::SaveCount(), 1);
    EXPECT_EQ(MessageWindowControl::History().back().text, "TA1_0031");
    EXPECT_EQ(ExtrasDataPtr->U8(TitleExtras::kUnlockByte) & 0x02, 0x02);
    // Two marks are drawn while both bits are clear; with 0x02 set, only the mark of entry 1
    // remains.
    EXPECT_EQ(MarksDrawn(), 1u) << "the mark goes with the entry's bit";
}

TEST_F(PremiumModeTest, DecliningTheEntrysQuestionChangesNothing) {
    Open();
    Press(kPadCircle);
    MessageWindowControl::Answer(1);
    // The whole byte is compared, so a bit set for the other entry would show too.
    EXPECT_EQ(ExtrasDataPtr->U8(TitleExtras::kUnlockByte), 0);
    EXPECT_FALSE(MessageWindowControl::IsOpen());
}

TEST_F(PremiumModeTest, CrossAsksBeforeGoingBackToThePressStartTitle) {
    Open();
    // The test opens this message itself. If it is still the last one in the history after the
    // cross, the state has opened no question on top of it.
    GetMessageWindow()->OpenMessage(9, 0, 0, "X", 1);
    Frame(kPadCross);
    EXPECT_EQ(MessageWindowControl::History().back().text, "X") << "cross is ignored while a message is open";
    MessageWindowControl::Answer(0);
    GetMessageWindow()->Close();
    // The closed window gets two frames to become free before the cross is tried again.
    Frames(2);
    Press(kPadCross);
    EXPECT_EQ(MessageWindowControl::History().back().text, "TA1_0043");
    MessageWindowControl::Answer(0);
    EXPECT_EQ(manager->pendingId, kTitleStateTitle);
}

// On its way out (the closing message or the way back answered) the state
// takes no cross: a question opened in the fade would outlive the state, and
// its answer reached a listener whose list was gone.
TEST_F(PremiumModeTest, CrossInTheFadeOutOpensNoQuestion) {
    // The wanted state also selects the branch below that brings the premium state to its way out.
    const struct {
        const char* name;
        int wanted;
    } ways[] = {{"the closing message", kTitleStateMainMenu}, {"the way back", kTitleStateTitle}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Open();
        if (way.wanted == kTitleStateMainMenu) {
            Press(kPadCircle);
            MessageWindowControl::Answer(0);  // take entry 0
            MessageWindowControl::Answer(1);  // no save
            EXPECT_EQ(MessageWindowControl::History().back().text, "TA1_0031");
        } else {
            Press(kPadCross);
        }
        MessageWindowControl::Answer(0);
        ASSERT_EQ(manager->pendingId, way.wanted);
        // The history grows with each message opened, so an equal size later rules out even a
        // question that was opened and closed again.
        const size_t shown = MessageWindowControl::History().size();
        // The presses stop as soon as the request has been applied; later ones would go to the
        // next state instead of the fade.
        for (int i = 0; i < 6 && manager->IsRequestPending(); ++i) Press(kPadCross);
        EXPECT_EQ(MessageWindowControl::History().size(), shown) << MessageWindowControl::History().back().text;
        ASSERT_TRUE(RunUntil([&] { return !manager->IsRequestPending(); }));
        EXPECT_FALSE(MessageWindowControl::IsOpen());
        // Empties the manager, so that the second way starts from a new premium state.
        manager->Shutdown();
    }
}

class OptionTest : public TitleTest {};

TEST_F(OptionTest, LeavingTheOptionsReturnsToTheOptionsItemOnceAndNotDuringTheFade) {
    manager->Start(kTitleStateOption, 0, 0);
    TitleState_Option* o = Current<TitleState_Option>();
    Frame(kPadCross);  // finished while the entry fade runs
    // The options are finished, but the state holds back at step 0 until the entry fade is over
    // and only then makes its request.
    EXPECT_EQ(o->step, 0);
    EXPECT_FALSE(manager->IsRequestPending());
    ASSERT_TRUE(RunUntil([&] { return manager->IsRequestPending(); }));
    EXPECT_EQ(o->step, 2);
    EXPECT_EQ(manager->pendingId, kTitleStateMainMenu);
    EXPECT_EQ(manager->pendingP1, 4);
    EXPECT_EQ(manager->pendingP2, 0);
    // The manager ignores a second request while one is pending, so only the trace can reveal that
    // the state asked twice.
    EXPECT_EQ(HostTrace::EventCount("TitleStateManager::RequestState"), 1u);
}

}  // namespace
