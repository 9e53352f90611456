#include <cstdio>
#include <cstring>

#include "VisitFixture.h"
#include "common/bytes/Bytes.h"
#include "common/execlink/ExecLinkFormat.h"
#include "mdlslot/src/Application.h"
#include "mdlslot/src/MachineMessage.h"
#include "mdlslot/src/mdlslot.h"
#include "mdlslot/src/mdlslotglue.h"

using namespace ExecLinkFormat::Param;

namespace {
uint32_t FixedSeed() { return 11; }
}  // namespace

// A visit's shell on a parameter block with the direct-boot inputs.
class Shell : public VisitTest {
protected:
    void SetUp() override {
        VisitTest::SetUp();
        mdlSlotSetSeedSource(FixedSeed);
        const uint32_t inputs[][2] = {{kSetting, 4},     {kNumber, 101},     {kMoney1, 1000}, {kMedal1, 3},
                                      {kGameCount1, 3000}, {kBBCount1, 10},  {kRBCount1, 10}, {kVTCount1, 5},
                                      {kBonusInterval, 500}};
        for (const auto& in : inputs) Set(in[0], in[1]);
    }
    void TearDown() override {
        if (mdlSlotShell()) mdlSlotTerm(param);
        mdlSlotGlueFree();
        mdlSlotSetSeedSource(nullptr);
        VisitTest::TearDown();
    }
    void Set(uint32_t at, uint32_t v) { WriteU32LE(param + at, v); }
    uint32_t Get(uint32_t at) const { return ReadU32LE(param + at); }
    void Start() {
        mdlSlotGlueCreate();
        mdlSlotInit(param);
        ASSERT_TRUE(mdlInfoInit(group));
    }
    static int32_t Frame() {
        osPadUpdate();
        const int32_t r = mdlSlotStep();
        mdlInfoDraw();
        mdlSlotReadStick();
        return r;
    }
    static SlotApp& App() { return *SlotAppCurrent(); }
    static SlotShell& S() { return *mdlSlotShell(); }

    uint8_t param[ExecLinkFormat::kParamSize] = {};
};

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

TEST_F(Shell, RentingGrantsFiftyMedalsForAThousand) {
    Set(kMoney1, 5000);
    Set(kMedal1, 0);
    std::vector<uint32_t> pad(10, 0);
    pad.push_back(kPadCircle);
    Pad(pad);
    Start();
    int frames = 0;
    while (S().medals == 0 && frames < 200) Frame(), ++frames;
    EXPECT_EQ(S().medals, 50);
    EXPECT_EQ(S().money, 4000);
    while (mdlInfoSet()->state != kInfoNone && frames < 300) Frame(), ++frames;
    EXPECT_EQ(mdlInfoSet()->state, kInfoNone);
    mdlSlotTerm(param);
    EXPECT_EQ(Get(kMoney2), 4000u);
    EXPECT_EQ(Get(kMedal2), 50u);
}

TEST_F(Shell, TheSettingComesFromTheBlockOrFlagsBitZero) {
    const struct {
        uint32_t setting, flags;
        int plays;
    } cases[] = {{5, 0, 5}, {0, 0, 4}, {7, 0, 4}, {2, 1, 6}, {0, 1, 6}};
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
    EXPECT_GT(App().normalGames + App().bonusGames, 3000) << "it played without the pad";
    EXPECT_EQ(S().medals - S().pending + App().GetCredit(), 0);
    EXPECT_FALSE(App().runFlags & SlotApp::kRunAuto);
}

TEST_F(Shell, TheWriteBackReportsTheMachinesCounts) {
    Start();
    SlotApp& a = App();
    // Medals held 20 with 3 taken for a bet that no game committed, a credit of 12.
    S().medals = 20;
    S().pending = 3;
    a.Driver()->Core()->SetB(0x7E0E, 0x12);
    a.normalGames = 3100;
    a.bonusGames = 40;
    a.gamesSinceBonus = 7;
    a.endFlag = 1;
    for (int kind : {9, 10, 11, 12, 12}) a.OnPrize(kind);
    mdlSlotTerm(param);
    EXPECT_EQ(Get(kMedal2), 32u) << "held, the bet not yet played and the credit";
    EXPECT_EQ(Get(kGameCount2), 3140u);
    EXPECT_EQ(Get(kBBCount2), 13u) << "the base and the three big-bonus prize kinds";
    EXPECT_EQ(Get(kRBCount2), 12u);
    EXPECT_EQ(Get(kVTCount2), 5u);
    EXPECT_EQ(Get(kBonusInterval), 7u);
    EXPECT_EQ(Get(kFlags), 0x10000u);
    EXPECT_EQ(Get(kMoney2), 1000u);
}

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

TEST_F(Shell, AReplayNeverAsksForARental) {
    Start();
    SlotApp& a = App();
    S().medals = 0;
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
    Pad({held, held, kPadR, kPadSquare});
    Frame();
    EXPECT_EQ(S().maskedButtons, held);
    osPadUpdate();
    App().inputBits = 0;
    mdlSlotFeedPad();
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
