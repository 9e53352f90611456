/*
 * Runs the slot machine's shell frame by frame on a simulated console and checks what it shows,
 * feeds to the machine and reports. A test writes its inputs into a parameter block, Start brings
 * up the glue, the shell and the information windows from it, and Frame plays one frame from pad
 * to drawing. Ending the shell with mdlSlotTerm writes the results back into the same block, so
 * they can be read only after that call. Shell and application are reached through global
 * accessors, so one visit must be ended before the next starts. The cabinet tests go a step
 * further and write the machine's output ports themselves to see which sprites follow.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "VisitFixture.h"
#include "common/bytes/Bytes.h"
#include "common/execlink/ExecLinkFormat.h"
#include "mdlslot/src/Application.h"
#include "mdlslot/src/MachineMessage.h"
#include "mdlslot/src/mdlslot.h"
#include "mdlslot/src/mdlslotglue.h"
#include "zekos/src/ospara.h"

using namespace ExecLinkFormat::Param;

namespace {
// A constant seed makes the machine's draws the same on each run, so the tests that play games are
// repeatable.
uint32_t FixedSeed() { return 11; }
}  // namespace

// A visit's shell on a parameter block with the direct-boot inputs.
class Shell : public VisitTest {
protected:
    void SetUp() override {
        VisitTest::SetUp();
        mdlSlotSetSeedSource(FixedSeed);
        // Pairs of byte offset and value. A test overrides them with Set before Start, because
        // mdlSlotInit takes its inputs from the block.
        const uint32_t inputs[][2] = {{kSetting, 4},     {kNumber, 101},     {kMoney1, 1000}, {kMedal1, 3},
                                      {kGameCount1, 3000}, {kBBCount1, 10},  {kRBCount1, 10}, {kVTCount1, 5},
                                      {kBonusInterval, 500}};
        for (const auto& in : inputs) Set(in[0], in[1]);
    }
    // Tests that write back call mdlSlotTerm themselves, so the shell is ended here only if one is
    // still up. mdlSlotGlueFree has no such guard and must bear a second call after the tests that
    // free the glue in a loop.
    void TearDown() override {
        if (mdlSlotShell()) mdlSlotTerm(param);
        mdlSlotGlueFree();
        mdlSlotSetSeedSource(nullptr);
        VisitTest::TearDown();
    }
    void Set(uint32_t at, uint32_t v) { WriteU32LE(param + at, v); }
    uint32_t Get(uint32_t at) const { return ReadU32LE(param + at); }
    // The glue has to exist before the shell, and the windows come last. Loops that start several
    // visits undo this in reverse: windows, shell, glue.
    void Start() {
        mdlSlotGlueCreate();
        mdlSlotInit(param);
        ASSERT_TRUE(mdlInfoInit(group));
    }
    // The pad is sampled first so that the step sees this frame's buttons. The stick is read after
    // the step, so whatever the step takes from it arrives one frame later. The result is the
    // step's own; 0 is what the autoplay test expects while the visit goes on.
    static int32_t Frame() {
        osPadUpdate();
        const int32_t r = mdlSlotStep();
        mdlInfoDraw();
        os2dDraw();
        mdlSlotReadStick();
        return r;
    }
    static SlotApp& App() { return *SlotAppCurrent(); }
    static SlotShell& S() { return *mdlSlotShell(); }

    uint8_t param[ExecLinkFormat::kParamSize] = {};
};

// With no medals, one frame is enough to choose the window. The limit is the price of a rental:
// 1000 still opens the rental window, 999 the no-money one.
TEST_F(Shell, NoMedalsOpensTheRentalWindowAtOnceOrTheNoMoneyWindow) {
    const struct {
        uint32_t money;
        int32_t window;
    } cases[] = {{5000, kInfoRental}, {1000, kInfoRental}, {999, kInfoNoMoney}};
    for (const auto& c : cases) {
        Set(kMoney1, c.money);
        Set(kMedal1, 0);
        Start();
        Frame();
        EXPECT_EQ(mdlInfoSet()->state, c.window) << c.money;
        mdlInfoTerm();
        mdlSlotTerm(param);
        mdlSlotGlueFree();
    }
}

// Through the rental window, down to exactly the thousand a rental costs
// (the direct boot's money); below it the shell grants nothing.
TEST_F(Shell, RentingGrantsFiftyMedalsForAThousand) {
    for (uint32_t money : {5000u, 1001u, 1000u}) {
        Set(kMoney1, money);
        Set(kMedal1, 0);
        // Ten updates with nothing held let the window come up before circle accepts the rental.
        std::vector<uint32_t> pad(10, 0);
        pad.push_back(kPadCircle);
        Pad(pad);
        Start();
        // The count runs on into the second loop, so 200 frames bound the grant and 300 the grant
        // and the closing of the window together.
        int frames = 0;
        while (S().medals == 0 && frames < 200) Frame(), ++frames;
        EXPECT_EQ(S().medals, 50) << money;
        EXPECT_EQ(S().money, int32_t(money) - 1000) << money;
        while (mdlInfoSet()->state != kInfoNone && frames < 300) Frame(), ++frames;
        EXPECT_EQ(mdlInfoSet()->state, kInfoNone) << money;
        mdlInfoTerm();
        mdlSlotTerm(param);
        EXPECT_EQ(Get(kMoney2), money - 1000u);
        EXPECT_EQ(Get(kMedal2), 50u);
        mdlSlotGlueFree();
    }
    // The same rule without a visit, on a bare shell: 999 is left untouched, 1000 becomes 50
    // medals and nothing left, 1001 becomes 50 medals and 1 left.
    const struct {
        int32_t money, medals, left;
    } cases[] = {{999, 0, 999}, {1000, 50, 0}, {1001, 50, 1}};
    for (const auto& c : cases) {
        SlotShell shell{};
        shell.money = c.money;
        mdlSlotRent(&shell);
        EXPECT_EQ(shell.medals, c.medals) << c.money;
        EXPECT_EQ(shell.money, c.left) << c.money;
    }
}

TEST_F(Shell, TheSettingComesFromTheBlockOrFlagsBitZero) {
    const struct {
        uint32_t setting, flags;
        int plays;
    } cases[] = {{5, 0, 5}, {0, 0, 4}, {7, 0, 4}, {2, 1, 6}, {0, 1, 6}};
    // A setting outside the range, here 0 or 7, falls back to 4. Flags bit 0 gives 6 whatever the
    // block holds, even over the valid setting 2.
    for (const auto& c : cases) {
        Set(kSetting, c.setting);
        Set(kFlags, c.flags);
        Start();
        EXPECT_EQ(App().setting, c.plays) << c.setting << " flags " << c.flags;
        EXPECT_EQ(App().Driver()->Core()->ReadVar(0x7E00), c.plays) << "the machine keeps it through Reset";
        mdlInfoTerm();
        mdlSlotTerm(param);
        mdlSlotGlueFree();
    }
}

TEST_F(Shell, FlagsBitOnePlaysByItselfUntilTheMedalsRunOutThenRents) {
    Set(kFlags, 2);
    Set(kMedal1, 3);
    Set(kMoney1, 3000);
    Start();
    ASSERT_TRUE(App().runFlags & SlotApp::kRunAuto) << "from the first frame";
    ASSERT_EQ(mdlSlotGlue()->autoMode, 1);
    int frames = 0;
    while (mdlInfoSet()->state != kInfoRental && frames < 6000) {
        EXPECT_EQ(Frame(), 0);
        ++frames;
    }
    ASSERT_EQ(mdlInfoSet()->state, kInfoRental) << "after " << frames << " frames: games " << App().normalGames
                                                 << " medals " << S().medals << " pending " << S().pending
                                                 << " credit " << App().GetCredit() << " phase " << App().gamePhase
                                                 << " flags " << std::hex << App().runFlags << " mode " << App().Driver()->Core()->Regs().playMode << " step " << App().Driver()->Core()->Regs().step << " 7E05 " << int(App().Driver()->Core()->B(0x7E05));
    // The game count starts from the block's 3000, so a sum above that means at least one game was
    // played in this visit.
    EXPECT_GT(App().normalGames + App().bonusGames, 3000) << "it played without the pad";
    // Medals put in for a bet stay counted in medals until the game commits them, and pending says
    // how many they are. Taking them off and adding the credit gives what can still be played,
    // which must be nothing when the rental window opens.
    EXPECT_EQ(S().medals - S().pending + App().GetCredit(), 0);
    EXPECT_FALSE(App().runFlags & SlotApp::kRunAuto);
}

// The 3D library starts on the first display list, then the set-up's calls
// give the visit's camera and projection.
TEST_F(Shell, TheThreeDLibraryStartsOnTheFirstListWithTheVisitsCameraAndProjection) {
    // Emptying the record first makes its front the first call of mdlSlotStart3d itself.
    console::control::ClearGuCalls();
    std::vector<uint8_t> list(49152);
    mdlSlotStart3d(list.data(), 49152);
    ASSERT_FALSE(console::control::GuCalls().empty());
    EXPECT_EQ(console::control::GuCalls().front().name, "sceGuStart");
    EXPECT_EQ(console::control::GuCalls().front().args, (std::vector<int64_t>{0, 49152}));
    std::map<std::string, std::vector<int64_t>> calls;
    // The map keeps the last arguments for each name, so if a call is repeated the final state is
    // what gets compared.
    for (const auto& c : console::control::GuCalls()) calls[c.name] = c.args;
    // The offsets centre the 480 by 272 screen on the viewport's 2048: 2048 - 240 = 1808 and 2048
    // - 136 = 1912.
    const std::pair<const char*, std::vector<int64_t>> expected[] = {
        {"sceGuOffset", {1808, 1912}},
        {"sceGuViewport", {2048, 2048, 480, 272}},
        {"sceGuDepthRange", {65535, 0}},
        {"sceGuScissor", {0, 0, 480, 272}},
        {"sceGumLookAt", {0, 0, 50, 0, 0, 0, 0, 1, 0}},
        {"sceGumPerspective", {5233334, 17647059, 10, 1000000}},
        {"sceGuBlendFunc", {0, 2, 3, 0, 0}},
    };
    for (const auto& e : expected) EXPECT_EQ(calls[e.first], e.second) << e.first;
}

TEST_F(Shell, TheWriteBackReportsTheMachinesCounts) {
    Start();
    SlotApp& a = App();
    // Medals held 20 with 3 taken for a bet that no game committed, a credit of 12.
    S().medals = 20;
    S().pending = 3;
    // The credit is stored as BCD, so 0x12 means 12. The pending 3 are still part of the 20 held
    // and go back to the player: 20 + 12 = 32.
    a.Driver()->Core()->SetB(0x7E0E, 0x12);
    a.normalGames = 3100;
    a.bonusGames = 40;
    a.gamesSinceBonus = 7;
    a.endFlag = 1;
    // Kinds 9, 10 and 11 each add a big bonus to the base of 10, giving 13; kind 12 twice makes
    // the regular count 12. OnPrize alone leaves gamesSinceBonus at 7, since that figure is reset
    // only at the game's end.
    for (int kind : {9, 10, 11, 12, 12}) a.OnPrize(kind);
    mdlSlotTerm(param);
    EXPECT_EQ(Get(kMedal2), 32u) << "held, the bet not yet played and the credit";
    EXPECT_EQ(Get(kGameCount2), 3140u);
    EXPECT_EQ(Get(kBBCount2), 13u) << "the base and the three big-bonus prize kinds";
    EXPECT_EQ(Get(kRBCount2), 12u);
    EXPECT_EQ(Get(kVTCount2), 5u);
    EXPECT_EQ(Get(kBonusInterval), 7u);
    // The end flag is reported in bit 16; the block's flags were 0 on the way in.
    EXPECT_EQ(Get(kFlags), 0x10000u);
    EXPECT_EQ(Get(kMoney2), 1000u);
}

// Ending the shell with no application must still fill the out fields, so that the caller never
// reads stale results. They repeat the in fields, and a line on standard output says so.
TEST_F(Shell, WithoutTheApplicationTheOutFieldsAreTheInputs) {
    mdlSlotGlueCreate();
    mdlSlotInit(param);
    SlotAppCurrent()->Destroy();  // as when it could not be made
    testing::internal::CaptureStdout();
    mdlSlotTerm(param);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("the results are the inputs"), std::string::npos);
    EXPECT_EQ(Get(kMoney2), 1000u);
    EXPECT_EQ(Get(kMedal2), 3u);
    EXPECT_EQ(Get(kGameCount2), 3000u);
    EXPECT_EQ(Get(kBBCount2), 10u);
}

TEST_F(Shell, TheEndFlagIsSetWhenNetMedalsCross2000AndStays) {
    Start();
    SlotApp& a = App();
    S().medals = 5000;
    // The net runs 997, 1984, 2001, 1998, 1995. The flag rises at 2001 and must survive the two
    // losing games that take the net back under 2000.
    const struct {
        int bet, paid, endFlag;
    } games[] = {{3, 1000, 0}, {3, 990, 0}, {3, 20, 1}, {3, 0, 1}, {3, 0, 1}};
    for (const auto& g : games) {
        a.OnGameReady();
        a.betThisGame = g.bet;
        a.paidThisGame = g.paid;
        a.OnGameEnd(0);
        EXPECT_EQ(a.endFlag, g.endFlag) << a.netMedals;
    }
    EXPECT_LT(a.netMedals, 2000);
}

// The flag goes up on the game whose net reaches 2000 itself, not past it.
TEST_F(Shell, TheEndFlagGoesUpAtExactly2000) {
    Start();
    SlotApp& a = App();
    S().medals = 5000;
    const struct {
        int32_t net, endFlag;
    } cases[] = {{1999, 0}, {2000, 1}, {2001, 1}};
    for (const auto& c : cases) {
        // The flag never falls by itself, so each case clears it. The payout is worked back from
        // the wanted net: for 1999 it is 12, and 1990 + 12 - 3 = 1999.
        a.endFlag = 0;
        a.netMedals = 1990;
        a.OnGameReady();
        a.betThisGame = 3;
        a.paidThisGame = c.net - 1990 + 3;
        a.OnGameEnd(0);
        EXPECT_EQ(a.netMedals, c.net);
        EXPECT_EQ(a.endFlag, c.endFlag) << c.net;
    }
}

TEST_F(Shell, AReplayNeverAsksForARental) {
    Start();
    SlotApp& a = App();
    S().medals = 0;
    // Kind 5 is the replay, which needs no medals for the next game. Kind 0 stands for a game
    // without a prize, where an empty hand must raise the request.
    for (int kind : {5, 0}) {
        S().needMedals = 0;
        a.OnGameReady();
        if (kind) a.OnPrize(kind);
        a.OnGameEnd(0);
        EXPECT_EQ(S().needMedals, kind == 5 ? 0 : 1) << kind;
    }
}

TEST_F(Shell, FiguresStopAt9999999) {
    Start();
    SlotApp& a = App();
    a.normalGames = SlotApp::kFigureCap;
    a.gamesSinceBonus = SlotApp::kFigureCap;
    a.SetRBCount(SlotApp::kFigureCap);
    // One below the cap, so the first big bonus reaches it and the second has to be held there.
    a.SetBBCount(SlotApp::kFigureCap - 1);
    a.OnPrize(12);
    a.OnPrize(9);
    a.OnPrize(10);
    a.OnGameEnd(0);
    EXPECT_EQ(a.normalGames, SlotApp::kFigureCap);
    EXPECT_EQ(a.gamesSinceBonus, 0) << "a bonus this game";
    EXPECT_EQ(a.GetRBCount(), SlotApp::kFigureCap);
    EXPECT_EQ(a.GetBBCount(), SlotApp::kFigureCap);
    S().medals = SlotApp::kFigureCap;
    mdlSlotAddMedals(5);
    EXPECT_EQ(S().medals, SlotApp::kFigureCap);
}

TEST_F(Shell, RAndLTogetherPressMaxBetOnly) {
    Start();
    const struct {
        uint32_t held;
        uint32_t bits;
    } cases[] = {{kPadR | kPadL, SlotApp::kMaxBet},
                 {kPadL, SlotApp::kOneBet},
                 {kPadSquare | kPadCircle, SlotApp::kStopLeft | SlotApp::kStopRight},
                 {kPadCross | kPadDown, SlotApp::kStopCentre | SlotApp::kLever}};
    for (const auto& c : cases) {
        Pad({c.held});
        osPadUpdate();
        // Cleared so that the comparison sees only the bits this one feed sets.
        App().inputBits = 0;
        mdlSlotFeedPad();
        EXPECT_EQ(App().inputBits, c.bits) << std::hex << c.held;
    }
}

TEST_F(Shell, ButtonsHeldOverAClosingWindowStayMaskedUntilReleased) {
    Start();
    // A window was open until this frame; square (a stop), R and DOWN are held.
    const uint32_t held = kPadSquare | kPadR | kPadDown;
    S().windowOpen = 0;
    S().windowWasOpen = 1;
    // One entry is used up by each pad update: the frame that sets the mask, the bare update
    // below, then square released and square pressed again.
    Pad({held, held, kPadR, kPadSquare});
    Frame();
    EXPECT_EQ(S().maskedButtons, held);
    osPadUpdate();
    App().inputBits = 0;
    mdlSlotFeedPad();
    // R and DOWN are in the mask as well but still get through; only the stop button is held back.
    // Otherwise the press that closed a window could stop a reel.
    EXPECT_EQ(App().inputBits, uint32_t(SlotApp::kMaxBet | SlotApp::kLever)) << "the stop stays masked";
    Frame();  // square released
    Frame();  // and pressed again
    App().inputBits = 0;
    mdlSlotFeedPad();
    EXPECT_EQ(App().inputBits, uint32_t(SlotApp::kStopLeft));
}

TEST_F(Shell, NothingReachesTheMachineInItsFirstTwoSeconds) {
    Set(kMedal1, 50);
    Start();
    MachineCore* core = App().Driver()->Core();
    // R is held from the very first update, so the bet would show in the machine at once if the
    // shell did not hold it back. At 60 frames a second, the 119 frames checked are just short of
    // two seconds.
    std::vector<uint32_t> held(200, kPadR);
    Pad(held);
    int frames = 0;
    for (; frames < 119; ++frames) {
        Frame();
        ASSERT_FALSE(core->InLogical(1, 2)) << "frame " << frames;
    }
    while (!core->InLogical(1, 2) && frames < 130) Frame(), ++frames;
    EXPECT_TRUE(core->InLogical(1, 2));
    EXPECT_GE(frames, 119);
}

TEST_F(Shell, MachineMessagesGoToTheDebugLine) {
    Start();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    MachineMessage("command id %d out of range; not sent", 300);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("slot machine: command id 300 out of range"), std::string::npos) << out;
    EXPECT_EQ(err, "");
}

// The cabinet's rules read the machine's ports: tests stage the ports.
class Cabinet : public Shell {
protected:
    // The driver hands its ports out as read-only. Writing through them stands in for the
    // machine's output, and works only after Start because the application must exist.
    uint8_t* Lamps() { return const_cast<uint8_t*>(App().Driver()->LampPort()); }
    uint8_t* Digits() { return const_cast<uint8_t*>(App().Driver()->DigitPort()); }
};

TEST_F(Cabinet, StopButtonsShowTheirLampAndThePress) {
    Start();
    const struct {
        uint8_t lamp;
        bool held;
        int texture;
    } cases[] = {{2, true, 19}, {2, false, 18}, {1, true, 20}, {1, false, 20}, {0, true, 17}, {0, false, 16}};
    for (const auto& c : cases) {
        for (int r = 0; r < 3; ++r) {
            Lamps()[6 + r] = c.lamp;
            App().inputBits = 0;
            App().lampTimers[SlotApp::kTimerStop0 + r] = 0;
            App().PressStop(r, c.held ? 1 : 0);
            // PressStop is called for the released cases too, so its lamp timer is cleared again
            // to leave no trace of a press. Lamp value 1 shows texture 20 held or not; the other
            // two values have a pair each, the held one being the higher.
            if (!c.held) App().lampTimers[SlotApp::kTimerStop0 + r] = 0;
            const SpriteState st = App().SpriteRule(16 + r);
            EXPECT_TRUE(st.shown);
            EXPECT_EQ(st.texture, c.texture) << "lamp " << int(c.lamp) << " held " << c.held << " reel " << r;
        }
    }
}

TEST_F(Cabinet, AZeroDigitShowsTheBlankDigitOrNothing) {
    Start();
    for (int i = 0; i < 8; ++i) Digits()[i] = 0;
    for (int row : {27, 28, 29}) {
        const SpriteState st = App().SpriteRule(row);
        EXPECT_TRUE(st.shown) << row;
        EXPECT_EQ(st.texture, 27) << row;
    }
    for (int row : {25, 26, 30, 31}) EXPECT_FALSE(App().SpriteRule(row).shown) << row;
    // Lit: the credit's tens and units (the credit is BCD in the machine).
    Digits()[0] = Digits()[1] = 1;
    // Digit textures follow the blank one at 27, so digit d is 28 + d: BCD 0x47 gives 32 for the
    // tens and 35 for the units.
    App().Driver()->Core()->SetB(0x7E0E, 0x47);
    EXPECT_EQ(App().SpriteRule(25).texture, 28 + 4);
    EXPECT_EQ(App().SpriteRule(26).texture, 28 + 7);
}

TEST_F(Cabinet, WhatTheMachineLightsShowsOnTheCabinet) {
    Set(kMedal1, 50);
    // The 130 idle updates outlast the start-up wait in which no input reaches the machine; then R
    // is held for four frames to bet. The 334 entries cover all 330 frames.
    std::vector<uint32_t> pad(130, 0);
    for (int i = 0; i < 4; ++i) pad.push_back(kPadR);
    pad.resize(pad.size() + 200, 0);
    Pad(pad);
    Start();
    int lit = 0;
    for (int f = 0; f < 330; ++f) {
        Frame();
        mdlSlotDrawMachine();
        const uint8_t* port = App().Driver()->LampPort();
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(App().sprites[19 + i].shown, port[i] != 0) << "LED " << i << " frame " << f;
            lit += port[i] != 0;
        }
        // Lamp behind each of the sprites 40 to 63. The first two groups of eight run backwards,
        // so sprite 40 shows lamp 7 and sprite 48 lamp 15; the last group runs straight from 16.
        static const int kFrameLamps[24] = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,
                                            16, 17, 18, 19, 20, 21, 22, 23};
        for (int row = 40; row < 64; ++row)
            ASSERT_EQ(App().sprites[row].alpha, uint8_t(255.0f * App().Light(kFrameLamps[row - 40]))) << row;
    }
    EXPECT_GT(lit, 0) << "the bet lit its lamps";
    // The display board's history: lamp channel 0 bit 7 lit in every sample
    // and bit 6 in half of them show on the first two frame lamps.
    LampHistory& h = App().Driver()->Display()->History();
    // As many rows as the history holds are pushed, so nothing of the game played above is left in
    // it.
    for (int i = 0; i < h.Samples(); ++i) {
        std::vector<uint16_t> row(size_t(h.Channels()), 0);
        row[0] = uint16_t(0x80 | (i % 2 ? 0x40 : 0));
        h.Push(row.data());
    }
    // Brightness is worked out here, not on Push, so it has to come before the drawing. Lit in
    // half the samples is 0.5, and 255 * 0.5 = 127.5 is cut to 127.
    h.Compute();
    mdlSlotDrawMachine();
    EXPECT_EQ(App().sprites[40].alpha, 255);
    EXPECT_EQ(App().sprites[41].alpha, 127);
    EXPECT_EQ(App().sprites[42].alpha, 0);
}

TEST_F(Shell, MachineSoundsReachTheMachineChannels) {
    osParaInit(nullptr);
    osSndChInit();
    // With the ticks held, a request takes effect at the osSndChTick calls made here, so the
    // channel can be looked at between play and stop. The hold is released before the channels
    // end.
    osSndChHoldTicks(true);
    mdlSlotMachineSound(nullptr, MachineSoundOp{MachineSoundOp::kPlay, 3, 7, false, 0});
    osSndChTick();
    const int id = osSndMachMapId(7);
    ASSERT_GE(id, 0);
    EXPECT_EQ(osSndChInfo(3).slotIds[0], id);
    mdlSlotMachineSound(nullptr, MachineSoundOp{MachineSoundOp::kStop, 3, 0, false, 0});
    osSndChTick();
    EXPECT_NE(osSndChInfo(3).slotIds[0], id);
    osSndChHoldTicks(false);
    osSndChTerm();
}

TEST_F(Shell, TheStickPullsTheLeverAndUpTogglesTheViewOnce) {
    Start();
    console::control::SetPad(0, 128, 250);  // pushed down
    osPadUpdate();
    mdlSlotReadStick();
    App().inputBits = 0;
    mdlSlotFeedPad();
    EXPECT_EQ(App().inputBits, uint32_t(SlotApp::kLever));
    console::control::SetPad(0, 128, 10);  // up, held for three frames
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(App().view, 1);
    // The stick goes back to the centre for a frame before the up button is tried, so the button
    // counts as a new press and takes the view from 1 back to 0.
    console::control::SetPad(0, 128, 128);
    Frame();
    console::control::SetPad(kPadUp, 128, 128);
    Frame();
    EXPECT_EQ(App().view, 0) << "the up button toggles it back";
}
