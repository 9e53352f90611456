// The kit's input, fader, message box, sounds and small maths, driven frame
// by frame through the stand-in's pad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/NameHash.h"
#include "host/Pad.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "tests/support/SoundBanks.h"

namespace {

// The kit keeps its pad, box and sound state outside the test object, so the fixture puts it back
// to a known start before each test. The fader is not among what SetUp resets, so the fade tests
// call Util_ResetFade themselves. Tests step time by calling Frame once per frame and then the
// kit's update or query functions, whose order within a frame matters.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
        Util_ResetPad();
        Util_CloseMessageBox();
        // Distinct keys, 100 to 103, let a recorded cue show which table index was played: index 3
        // gives 103.
        for (int i = 0; i < 4; ++i) keys_[i] = 100 + uint32_t(i);
        Util_SetSoundTables(&sound_);
    }
    void TearDown() override {
        // The kit was handed a pointer to a member of this fixture, which is destroyed after the
        // test, so the pointer has to be dropped here.
        Util_SetSoundTables(nullptr);
        Util_SetTables(nullptr);
        StandIn::Reset();
    }
    // One frame with `held` down.
    static void Frame(uint32_t held) { PadControl::SetHeld(held); }

    uint32_t keys_[4];
    const char* const music_[3] = {"mj_bgm_menu.sgd", "mj_bgm_free_match.sgd", "mj_bgm_ranking_match.sgd"};
    const char* const effects_[2] = {"mj_start", "mj_end"};
    const char* const voices_[8] = {"v0", "v1", "v2", "v3", "v4", "v5", "mg_mj_M20A_001", "mg_mj_M20A_002"};
    // Each count must match its array above. The tests rely on index 3 being the last valid system
    // sound and 4 the first invalid one.
    const UtilSoundTables sound_ = {music_, 3, effects_, 2, voices_, 8, keys_, 4};
};

TEST_F(KitTest, FadeInRunsItsAlphaDownAndGoesIdleOnStep46) {
    Util_ResetFade();
    EXPECT_TRUE(Util_IsFadeInDone());
    EXPECT_EQ(255, Util_GetFadeState()->alpha[0]);
    Util_FadeIn();
    EXPECT_FALSE(Util_IsFadeInDone());
    struct Step {
        int step, alpha;
        bool active;
    };
    // The alphas fit 255 * (45 - step) / 45 cut to a whole number: step 1 gives 249, step 2 gives
    // 243, step 44 gives 5. Step 45 reaches 0 but the fade still counts as active; only step 46
    // turns it idle.
    const Step steps[] = {{1, 249, true}, {2, 243, true}, {44, 5, true}, {45, 0, true}, {46, 0, false}};
    int done = 0;
    for (const Step& s : steps) {
        // The count carries over between rows, so each row runs only the updates still missing,
        // such as 42 between steps 2 and 44.
        while (done < s.step) {
            Util_UpdateFade();
            ++done;
        }
        EXPECT_EQ(s.alpha, Util_GetFadeState()->alpha[0]) << "step " << s.step;
        EXPECT_EQ(s.active, !Util_IsFadeInDone()) << "step " << s.step;
    }
}

TEST_F(KitTest, FadeOutEndsCoveredAndTheCoverIsDrawnOnlyWhenVisible) {
    Util_ResetFade();
    HostTrace::Reset();
    Util_DrawFade();  // fully covered right after the reset
    ASSERT_EQ(1u, HostTrace::Count("ColorPrimitive::Draw"));
    Util_FadeIn();
    for (int i = 0; i < 46; ++i) Util_UpdateFade();
    // Clearing the trace makes the count below cover this draw alone, not the covered one before
    // it.
    HostTrace::Reset();
    Util_DrawFade();
    EXPECT_EQ(0u, HostTrace::Count("ColorPrimitive::Draw"));
    Util_FadeOut();
    for (int i = 0; i < 46; ++i) Util_UpdateFade();
    EXPECT_TRUE(Util_IsFadeOutDone());
    for (int a : Util_GetFadeState()->alpha) EXPECT_EQ(255, a);
}

TEST_F(KitTest, CursorOnTheTopRowMovesOnlyOnAFreshPressElsewhereAlsoOnRepeats) {
    // Frame 1 is the press, frame kRepeatDelay + 1 the first repeat pulse.
    std::string top, row3;
    // Both queries read the same pad frame, so the two strings differ only by the row asked about.
    for (int f = 1; f <= Pad::kRepeatDelay + 1; ++f) {
        Frame(kPadUp);
        top += Util_IsCursorUp(0, 0) ? '1' : '0';
        row3 += Util_IsCursorUp(3, 0) ? '1' : '0';
    }
    // Frames 2 to kRepeatDelay, where the button is held but no repeat pulse has come yet.
    const std::string quiet(size_t(Pad::kRepeatDelay - 1), '0');
    EXPECT_EQ("1" + quiet + "0", top);
    EXPECT_EQ("1" + quiet + "1", row3);
    // The release makes the next Down a fresh press, which still counts with the cursor on row 3
    // and 3 as the second argument.
    Frame(0);
    Frame(kPadDown);
    EXPECT_EQ(1, Util_IsCursorDown(3, 3));
}

TEST_F(KitTest, PagingPagesOncePerPressAndWrapsOnlyOnAHeldPressFromTheEdge) {
    Util_UpdatePageArm();  // armed: L is up
    Frame(kPadL);
    EXPECT_EQ(1, Util_IsPageL(2, 0));  // off the edge: the press pages and disarms
    int more = 0;
    // The button never comes up here, so paging stays disarmed and the repeat pulses give nothing.
    for (int f = 0; f < 40; ++f) {
        Frame(kPadL);
        Util_UpdatePageArm();
        more += Util_IsPageL(1, 0);
    }
    EXPECT_EQ(0, more);
    // Onto the edge while held: no wrap, however long.
    for (int f = 0; f < 40; ++f) {
        Frame(kPadL);
        Util_UpdatePageArm();
        // The sum is not cleared after the first loop, so the check below covers all 80 held
        // frames.
        more += Util_IsPageL(0, 0);
    }
    EXPECT_EQ(0, more);
    // Released, pressed again at the edge: nothing on the press, 1 on the first pulse.
    Frame(0);
    // Run while L is up, this arms paging again; without it the trail below would stay all zeros.
    Util_UpdatePageArm();
    std::string trail;
    for (int f = 1; f <= Pad::kRepeatDelay + 1; ++f) {
        Frame(kPadL);
        // Asked before the arm update of the same frame, so the answer rests on the state left by
        // the frame before.
        trail += Util_IsPageL(0, 0) ? '1' : '0';
        Util_UpdatePageArm();
    }
    EXPECT_EQ(std::string(size_t(Pad::kRepeatDelay), '0') + "1", trail);
}

TEST_F(KitTest, HeldCircleRaisesItsLongPressFlagOnFrame122ForOneFrame) {
    std::vector<int> flagged;
    for (int f = 1; f <= 130; ++f) {
        Frame(kPadCircle);
        Util_UpdateButtonHold();
        if (Util_IsLongPress(UTIL_HOLD_CIRCLE)) flagged.push_back(f);
    }
    // The hold goes on to frame 130, so a flag that stayed up or came again soon after would add
    // entries here.
    EXPECT_EQ(std::vector<int>{122}, flagged);
    // Released early: no flag, and the count starts again.
    Frame(0);
    Util_UpdateButtonHold();
    flagged.clear();
    for (int f = 1; f <= 121; ++f) {
        // Held for frames 1 to 99, then up for the remaining 22, short of the 122 held frames the
        // flag needs.
        Frame(f < 100 ? uint32_t(kPadCircle) : 0u);
        Util_UpdateButtonHold();
        if (Util_IsLongPress(UTIL_HOLD_CIRCLE)) flagged.push_back(f);
    }
    EXPECT_TRUE(flagged.empty());
}

TEST_F(KitTest, YesNoBoxAnswersByTheCursorAndCrossAlwaysSaysNo) {
    struct Case {
        const char* name;
        bool cursorOnYes;
        std::vector<uint32_t> presses;
        int result;
        std::vector<uint32_t> sounds;  // system sound keys, in order
    };
    // Result 0 is yes and 1 is no. Keys 103, 101 and 100 are the sounds for circle, a cursor move
    // and cross. Left with the cursor already on yes moves nothing, so only 103 is heard.
    const std::vector<Case> cases = {
        {"CircleUnmoved", false, {kPadCircle}, 1, {103}},
        {"CircleOnYes", true, {kPadCircle}, 0, {103}},
        {"LeftThenCircle", false, {kPadLeft, kPadCircle}, 0, {101, 103}},
        {"LeftOnYesIsSilent", true, {kPadLeft, kPadCircle}, 0, {103}},
        {"CrossOnYes", true, {kPadCross}, 1, {100}},
    };
    for (const Case& c : cases) {
        SoundControl::MenuCues();
        StandIn::Reset();
        Util_ShowMessageBoxDefault(UTIL_MSGBOX_YESNO, c.cursorOnYes, "line", nullptr);
        for (uint32_t b : c.presses) {
            Frame(b);
            Util_UpdateMessageBox();
            // The frame with nothing held makes the following button a new press rather than a
            // change within one hold.
            Frame(0);
            Util_UpdateMessageBox();
        }
        EXPECT_TRUE(Util_IsMessageBoxClosed()) << c.name;
        EXPECT_EQ(c.result, Util_GetMessageBoxResult()) << c.name;
        EXPECT_EQ(c.sounds, SoundControl::MenuCues()) << c.name;
    }
}

TEST_F(KitTest, OkAndMessageBoxesIgnoreWhatTheyDoNotAnswer) {
    Util_ShowMessageBox(UTIL_MSGBOX_OK, "a", "b");
    Frame(kPadCross);
    Util_UpdateMessageBox();
    EXPECT_FALSE(Util_IsMessageBoxClosed());
    Frame(kPadCircle);
    Util_UpdateMessageBox();
    EXPECT_TRUE(Util_IsMessageBoxClosed());
    EXPECT_EQ(0, Util_GetMessageBoxResult());
    Util_ShowMessageBox(UTIL_MSGBOX_MESSAGE, "wait", nullptr);
    for (uint32_t b : {uint32_t(kPadCircle), uint32_t(kPadCross), uint32_t(kPadLeft)}) {
        // Released first so that each button arrives as a fresh press; a message box still ignores
        // it and closes only through Util_CloseMessageBox.
        Frame(0);
        Frame(b);
        Util_UpdateMessageBox();
    }
    EXPECT_FALSE(Util_IsMessageBoxClosed());
    Util_CloseMessageBox();
    EXPECT_TRUE(Util_IsMessageBoxClosed());
}

TEST_F(KitTest, MessageLinesAreCutToTheirBufferOnACharacterBoundary) {
    // 21 three-byte characters (63 bytes) fit; a 22nd does not, nor half of it.
    std::string fits;
    for (int i = 0; i < 21; ++i) fits += "あ";
    Util_ShowMessageBox(UTIL_MSGBOX_OK, (fits + "い").c_str(), ("x" + fits).c_str());
    EXPECT_EQ(fits, Util_GetMessageBoxLine(0));
    // One byte plus 20 characters makes 61 bytes. The 21st character would end at byte 64, past
    // the 63 that fit, so it is dropped whole.
    EXPECT_EQ("x" + std::string(fits, 0, 60), Util_GetMessageBoxLine(1));
    // A null line leaves the stored text as it was, so the two lines can be changed separately.
    Util_SetMessageBoxText(nullptr, "short");
    EXPECT_EQ(fits, Util_GetMessageBoxLine(0));
    EXPECT_STREQ("short", Util_GetMessageBoxLine(1));
}

TEST_F(KitTest, SoundsGoByTheGamesTables) {
    // The music is the sample disc's, so the one error below is the table's.
    ASSERT_EQ(test_files::MapSampleBanks(), "");
    Util_PlayBgm(1);
    // Whatever played stops, every slot closes, the track loads into slot 0
    // and starts there with a 30-frame fade-in.
    std::vector<std::string> calls;
    // Finding the prefix at position 0 keeps only the stream player's calls, so other traced calls
    // cannot upset the order check.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op.rfind("StreamPlayer::", 0) == 0) calls.emplace_back(r.op);
    EXPECT_EQ(calls, (std::vector<std::string>{"StreamPlayer::Stop", "StreamPlayer::CloseAll", "StreamPlayer::LoadSlot",
                                                "StreamPlayer::PlaySlot"}));
    const TraceRecord* load = HostTrace::Last("StreamPlayer::LoadSlot");
    ASSERT_NE(nullptr, load);
    EXPECT_EQ(0, load->args[0].AsInt());
    EXPECT_EQ("sound/mj_bgm_free_match.sgd", std::string(load->args[1].Text()));
    const TraceRecord* play = HostTrace::Last("StreamPlayer::PlaySlot");
    ASSERT_NE(nullptr, play);
    EXPECT_EQ(0, play->args[0].AsInt());
    EXPECT_EQ(30, play->args[1].AsInt());
    EXPECT_EQ(1, HostTrace::Last("StreamPlayer::Stop")->args[0].AsInt());
    Util_PlayVoice(7);
    Util_PlaySystemSe(3);
    Util_PlaySeByName(1);
    // Voices and system sounds land in one cue list in play order: the voice as the hash of its
    // name, the system sound as its key. Sounds played by name are recorded separately.
    EXPECT_EQ((std::vector<uint32_t>{HashName("mg_mj_M20A_002"), 103}), SoundControl::MenuCues());
    EXPECT_EQ(std::vector<std::string>{"mj_end"}, SoundControl::NamedCues());
    Util_PlaySystemSe(4);  // outside the table: reported, nothing played
    EXPECT_EQ(2u, SoundControl::MenuCues().size());
    EXPECT_EQ(std::vector<std::string>{"system sound 4 is not in the game's sound tables"}, Console::Errors());
    Console::Clear();
}

TEST(KitMaths, SmallMathsGiveTheGamesValues) {
    struct Case {
        const char* what;
        int got, want;
    };
    int best = 5;
    // Braced initialisers run in order, so the "best" row reads the value after both UpdateMin
    // calls. Lerp weights its first value by the last argument over the third: (0 * 1 + 100 * 2) /
    // 3 is 66. EaseSine at half way is 100 * sin(45 degrees), cut to 70. Percent takes the total
    // first, and a total of 0 gives 0 instead of a division by zero.
    const Case cases[] = {
        {"Lerp(0,100,3,1)", Util_Lerp(0, 100, 3, 1), 66},
        {"Lerp(100,0,10,5)", Util_Lerp(100, 0, 10, 5), 50},
        {"Lerp at 0", Util_Lerp(7, 9, 4, 0), 9},
        {"EaseSine(100,15,30)", Util_EaseSine(100, 15, 30), 70},
        {"EaseSine at the end", Util_EaseSine(37, 10, 10), 37},
        {"Percent(0,5)", Util_Percent(0, 5), 0},
        {"Percent(3,1)", Util_Percent(3, 1), 33},
        {"UpdateMin equal", Util_UpdateMin(&best, 5), 0},
        {"UpdateMin lower", Util_UpdateMin(&best, 4), 1},
        {"best", best, 4},
        {"TestBit 32", Util_TestBit(0xFFFFFFFFu, 32), 0},
        {"TestBit 31", Util_TestBit(0x80000000u, 31), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, c.got) << c.what;
    uint32_t bits = 0;
    Util_SetBit(&bits, 3);
    // Positions outside 0 to 31 are ignored, so only bit 3 is left set, which is 8.
    Util_SetBit(&bits, -1);
    Util_ClearBit(&bits, 40);
    EXPECT_EQ(8u, bits);
}

TEST(KitMaths, TimeIsTheHostsCalendarTime) {
    StandIn::Reset();
    FrameClockControl::SetCalendarTime(123456);
    int64_t t = 0;
    // The time comes back both as the return value and through the pointer, and the two must
    // agree.
    EXPECT_EQ(123456, Util_GetTime(&t));
    EXPECT_EQ(123456, t);
    StandIn::Reset();
}

}  // namespace
