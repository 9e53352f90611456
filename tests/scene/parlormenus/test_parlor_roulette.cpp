// The roulette: bet spots from the sample board, the draw, the payout and
// the settling, the bet and result windows, the betting clock and the
// machine's wheel and camera.
#include <cmath>
#include <memory>

#include "host/CasinoSession.h"
#include "host/Graphics.h"
#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/RandomControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "parlor_test_env.h"
#include "scene/parlormenus/roulette/SceneRoulette.h"

namespace {
using parlor_test::ParlorFrame;

constexpr unsigned kParlorFiveSpot = 149;
constexpr unsigned kParlorRedSpot = 157;

class RouletteTable : public parlor_test::ParlorHost {
protected:
    void SetUp() override {
        ParlorHost::SetUp();
        CasinoSessionPtr->SetS32(CasinoSession::kMinBet, 10);
        CasinoSessionPtr->SetS32(CasinoSession::kMaxBet, 100);
        SetCasinoChips(PlayerDataPtr, 5000, 99999999);
        // Not the first spin ever: the rules guide stays closed.
        CasinoSession::SetFlag(CasinoSessionPtr, CasinoSession::kFlagsB, CasinoSession::kRouletteGuideShown);
        scene.reset(new SceneRoulette());
        scene->Initialize();
        res = scene->GetResource();
        ASSERT_NE(nullptr, res);
    }
    void TearDown() override {
        if (scene) scene->Finalize();
        scene.reset();
        ParlorHost::TearDown();
    }
    // The spot record's numbers, 1..38.
    std::vector<unsigned> Covered(unsigned spot) {
        std::vector<unsigned> out;
        for (unsigned n = 1; n <= 38; ++n)
            if (res->params.SpotCovers(int(spot), n)) out.push_back(n);
        return out;
    }
    std::unique_ptr<SceneRoulette> scene;
    RouletteResource* res = nullptr;
};

TEST(RouletteBoardSource, EachSpotCountsItsNumbersAndEveryNeighbourIsASpot) {
    const std::vector<uint8_t> table = parlor_test::ParlorBoardTable();
    ASSERT_EQ(161u * 11u, table.size());
    for (int s = 0; s < 161; ++s) {
        const uint8_t* r = &table[size_t(s) * 11];
        int bits = 0;
        for (int b = 0; b < 5; ++b)
            for (int k = 0; k < 8; ++k) bits += (r[6 + b] >> k) & 1;
        EXPECT_EQ(int(r[5]), bits) << "spot " << s + 1;
        EXPECT_GE(r[5], 1) << "spot " << s + 1;
        EXPECT_EQ(0, r[10] >> 6) << "no bit past number 38, spot " << s + 1;
        for (int d = 1; d <= 4; ++d) EXPECT_LE(r[d], 161) << "spot " << s + 1;
    }
}

TEST(RouletteBoardSource, ABrokenSourceIsRefusedWithItsLine) {
    std::vector<RouletteBoard::Spot> spots;
    std::string error;
    EXPECT_FALSE(RouletteBoard::Parse("straight 0 0 37\n", &spots, &error));
    EXPECT_NE(std::string::npos, error.find("line 1"));
    EXPECT_FALSE(RouletteBoard::Parse("straight 0 0 1\n", &spots, &error));  // one spot of 161
}

TEST_F(RouletteTable, TheSpotsTheTableReliesOnHoldTheirNumbers) {
    std::vector<unsigned> low, high, even, odd;
    for (unsigned k = 1; k <= 36; ++k) {
        (k <= 18 ? low : high).push_back(k + 2);
        (k % 2 == 0 ? even : odd).push_back(k + 2);
    }
    EXPECT_EQ(low, Covered(153));
    EXPECT_EQ(high, Covered(154));
    EXPECT_EQ(even, Covered(155));
    EXPECT_EQ(odd, Covered(156));
    EXPECT_EQ(18u, Covered(kParlorRedSpot).size());
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3, 4, 5}), Covered(kParlorFiveSpot));
    // Straight spots are the numbers themselves: spot 1 "00", 2 "0", 3 the 1.
    for (unsigned n = 1; n <= 38; ++n) EXPECT_EQ(std::vector<unsigned>{n}, Covered(n));
}

TEST_F(RouletteTable, TheLargestRawDrawIsNumber38ShownAs36) {
    struct Case {
        uint32_t raw;
        unsigned number;
    };
    for (const Case& c : {Case{0u, 1u}, Case{4294967295u, 38u}, Case{0x80000000u, 20u}}) {
        HostTrace::SetResult("RandomGenerator::Raw", c.raw);
        EXPECT_EQ(c.number, res->DrawNumber()) << c.raw;
    }
    HostTrace::ClearResults();
}

TEST_F(RouletteTable, WinningsPayThirtySixOverTheCountIncludingTheStake) {
    res->result = 3;  // the number 1
    res->SetBet(3, 10);
    EXPECT_EQ(360u, res->GetWinnings());
    res->ClearBets();
    res->SetBet(kParlorFiveSpot, 10);
    EXPECT_EQ(70u, res->GetWinnings());
    res->SetBet(38, 100);  // a straight on 36 loses
    EXPECT_EQ(70u, res->GetWinnings());
    res->result = 0;
    EXPECT_EQ(0u, res->GetWinnings());
}

TEST_F(RouletteTable, ItemsDrawOnlyAmongTheirTargetsNumbers) {
    RandomControl::Seed(3);
    for (int k = 0; k < 200; ++k) {
        res->itemEffect = 300;
        res->DrawResult();
        EXPECT_LE(res->GetResult(), 2u);
        EXPECT_EQ(0, res->itemEffect) << "the item is spent";
        res->itemEffect = 301;
        res->DrawResult();
        EXPECT_EQ(2, res->GetCategory(res->GetResult()));
        res->itemEffect = 305;
        res->DrawResult();
        EXPECT_TRUE(res->InSpot153(res->GetResult()));
    }
}

TEST_F(RouletteTable, AnItemWhoseTargetCoversNothingStillDraws) {
    std::memset(res->params.spots + (155 - 1) * 11 + 5, 0, 6);  // spot 155 covers nothing
    res->itemEffect = 303;
    res->DrawResult();
    EXPECT_GE(res->GetResult(), 1u);
    EXPECT_LE(res->GetResult(), 38u);
}

TEST_F(RouletteTable, TheRepeatBetNeedsMoreThanItsAmountInChipsAndBoard) {
    struct Case {
        int chips;
        bool placed;
        int chipsAfter;
    };
    for (const Case& c : {Case{400, false, 400}, Case{401, true, 1}}) {
        res->ClearBets();
        res->cursorSpot = 7;
        res->SetBet(7, 100);
        res->lastBet = 500;
        SetCasinoChips(PlayerDataPtr, c.chips, 99999999);
        EXPECT_EQ(c.placed, res->RepeatBet()) << c.chips;
        EXPECT_EQ(c.chipsAfter, GetCasinoChips(PlayerDataPtr));
        EXPECT_EQ(c.placed ? 500u : 100u, res->GetBet(7));
    }
}

TEST_F(RouletteTable, PlacingAndRemovingMoveChipsBetweenPlayerAndBoard) {
    res->cursorSpot = 12;
    res->PlaceBet(50);
    EXPECT_EQ(4950, GetCasinoChips(PlayerDataPtr));
    res->PlaceBet(20);  // lowered: 30 come back
    EXPECT_EQ(4980, GetCasinoChips(PlayerDataPtr));
    EXPECT_EQ(20, res->lastBet);
    res->RemoveBet();
    EXPECT_EQ(5000, GetCasinoChips(PlayerDataPtr));
    EXPECT_EQ(0u, res->GetTotalBet());
}

TEST_F(RouletteTable, SettlingHoldsTheChipsAtTheCapAndRecordsTheWin) {
    SetCasinoChips(PlayerDataPtr, 99999000, 99999999);
    res->result = 3;
    res->SetBet(kParlorFiveSpot, 1000);  // pays 7,000
    res->Settle();
    EXPECT_EQ(99999999, GetCasinoChips(PlayerDataPtr));
    EXPECT_EQ(7000, PlayRecords_GetValue(PlayRecordsPtr, CasinoPlayRecord::kRoulette));
    EXPECT_EQ(0u, res->GetTotalBet());
    EXPECT_EQ(3u, res->GetHistory(0));
}

TEST_F(RouletteTable, EveryNumberHasItsOwnWheelSlot) {
    std::vector<int> seen(38, 0);
    for (unsigned n = 1; n <= 38; ++n) ++seen[size_t(RouletteMachineModel::SlotOf(n))];
    for (int slot = 0; slot < 38; ++slot) EXPECT_EQ(1, seen[size_t(slot)]) << "slot " << slot;
    EXPECT_EQ(19, RouletteMachineModel::SlotOf(1));
    EXPECT_EQ(0, RouletteMachineModel::SlotOf(2));
}

TEST_F(RouletteTable, TheCameraClosesInFromSixToThreeUnits) {
    res->machine.Spin(17, 0);
    for (const auto& c : {std::pair<float, float>{0.0f, 6.0f}, {0.5f, 4.5f}, {1.0f, 3.0f}}) {
        res->machine.UpdateCamera(c.first);
        const Vector3 e = res->camera.eye, t = res->camera.target;
        const float d = std::sqrt((e.x - t.x) * (e.x - t.x) + (e.y - t.y) * (e.y - t.y) + (e.z - t.z) * (e.z - t.z));
        EXPECT_NEAR(c.second, d, 1e-4f) << "t = " << c.first;
    }
}

// The ball's bone is turned to its pocket plus the wheel's starting angle
// and the pocket matrix turns the pocket back: the camera looks at the ball
// where the wheel carried it, whatever number it landed on.
TEST_F(RouletteTable, TheCameraFollowsTheBallOnItsBone) {
    for (unsigned number : {2u, 17u, 38u}) {
        res->machine.Spin(number, 0);
        // The ball's bone is named by the key of "bone".
        const TraceRecord* posed = HostTrace::Last("SkeletonModel::SetBoneMatrix");
        ASSERT_NE(nullptr, posed);
        EXPECT_EQ(HashName("bone"), uint32_t(posed->args[1].AsInt()));
        res->machine.UpdateCamera(1.0f);
        Matrix4 wheel;
        Matrix::SetRotation(&wheel, 0.0f, res->machine.wheelRotation.y, 0.0f);
        const Vector3 ball = {0.0f, 0.0f, 3.0f};
        float want[4];
        Graphics::TransformPoint(&wheel, &ball, want);
        const Vector3 t = res->camera.target;
        EXPECT_NEAR(want[0], t.x, 1e-3f) << "number " << number;
        EXPECT_NEAR(want[1], t.y, 1e-3f) << "number " << number;
        EXPECT_NEAR(want[2], t.z, 1e-3f) << "number " << number;
    }
}

// The scene run frame by frame: the guide's first opening closed, the
// opening banner played out, the betting state reached.
class RouletteSpin : public RouletteTable {
protected:
    void SetUp() override {
        RouletteTable::SetUp();
        RunUntilState(RouletteStateId::kBetting);
    }
    void Step(uint32_t held = 0) {
        ParlorFrame(held);
        scene->Update();
    }
    // Presses `button` for a frame and lets it go the next.
    void Press(uint32_t button) {
        Step(button);
        Step();
    }
    void RunUntilState(int id, int limit = 2000) {
        for (int k = 0; k < limit && res->GetState() != id; ++k) Step();
        Step();
        ASSERT_EQ(id, res->GetState());
    }
    RouletteBetState* Betting() { return dynamic_cast<RouletteBetState*>(scene->GetState()); }
};

TEST_F(RouletteSpin, BettingTimeRunsThirtySecondsAndStandsStillWithTheWindowOpen) {
    ASSERT_NE(nullptr, Betting());
    EXPECT_NEAR(30.0f, res->timeLeft, 0.1f);
    Press(kPadCircle);  // the bet window
    const float open = res->timeLeft;
    for (int k = 0; k < 60; ++k) Step();
    EXPECT_TRUE(Betting()->betWindow.IsOpen());
    EXPECT_EQ(open, res->timeLeft);
    Press(kPadCross);  // closed without a bet
    for (int k = 0; k < 60; ++k) Step();
    EXPECT_LT(res->timeLeft, open);
}

TEST_F(RouletteSpin, TheBetWindowStopsAtTheChipsAndTheMaximumAndTakes0) {
    Press(kPadCircle);
    for (int k = 0; k < 40; ++k) Step();
    ParlormenusBetWindow& w = Betting()->betWindow;
    ASSERT_EQ(ParlormenusBetWindow::kEditing, w.phase);
    Press(kPadLeft);  // the tens
    for (int k = 0; k < 20; ++k) Press(kPadUp);
    EXPECT_EQ(100u, w.bet) << "the table maximum";
    SetCasinoChips(PlayerDataPtr, 35, 99999999);
    Press(kPadDown);
    Press(kPadUp);
    Press(kPadUp);
    EXPECT_EQ(35u, w.bet) << "the chips";
    Press(kPadCircle);
    for (int k = 0; k < 150; ++k) Step();  // the chip figure counts down, then the window closes
    EXPECT_EQ(35u, res->GetBet(res->cursorSpot));
    EXPECT_EQ(0, GetCasinoChips(PlayerDataPtr));
    // 0 over a bet is accepted (no minimum for 0) and gives the chips back.
    Press(kPadCircle);
    for (int k = 0; k < 40; ++k) Step();
    for (int k = 0; k < 40; ++k) Press(kPadDown);  // no chips: the units only
    EXPECT_EQ(0u, w.bet);
    Press(kPadCircle);
    for (int k = 0; k < 150; ++k) Step();
    EXPECT_EQ(0u, res->GetBet(res->cursorSpot));
    EXPECT_EQ(35, GetCasinoChips(PlayerDataPtr));
}

TEST_F(RouletteSpin, AHeldDirectionRepeatsInTheBetWindow) {
    Press(kPadCircle);
    for (int k = 0; k < 40; ++k) Step();
    ParlormenusBetWindow& w = Betting()->betWindow;
    ASSERT_EQ(ParlormenusBetWindow::kEditing, w.phase);
    for (int k = 0; k < 40; ++k) Step(kPadUp);  // the press, then repeats from the 20th frame
    EXPECT_GE(w.bet, 3u);
    EXPECT_LT(w.bet, 40u);
}

TEST_F(RouletteSpin, AHeldDirectionRepeatsOnTheBoard) {
    const unsigned start = res->cursorSpot;
    const size_t cues = HostTrace::Count("SePlayer::PlayCueFade");
    for (int k = 0; k < 40; ++k) Step(kPadRight);  // the press and the repeats after 20 frames
    Step();
    const size_t moves = HostTrace::Count("SePlayer::PlayCueFade") - cues;
    EXPECT_GE(moves, 3u);
    EXPECT_NE(start, res->cursorSpot);
}

TEST_F(RouletteSpin, TheTimeLeftSurvivesTheItemSelection) {
    for (int k = 0; k < 90; ++k) Step();
    const float left = res->timeLeft;
    res->SetState(RouletteStateId::kItems);
    Step();
    Press(kPadCross);
    RunUntilState(RouletteStateId::kBetting, 60);
    EXPECT_NEAR(left, res->timeLeft, 0.1f);
}

// The chips left the count when they were placed; leaving forfeits them.
TEST_F(RouletteSpin, LeavingBeforeTheSpinForfeitsTheBoard) {
    res->cursorSpot = 20;
    res->PlaceBet(100);
    EXPECT_EQ(4900, GetCasinoChips(PlayerDataPtr));
    Press(kPadStart);
    MessageWindowControl::Answer(0);  // leave?
    Step();
    MessageWindowControl::Answer(0);  // sure
    for (int k = 0; k < 5; ++k) Step();
    EXPECT_EQ(4900, GetCasinoChips(PlayerDataPtr));
    EXPECT_EQ(1, SceneManagerControl::EndRequests());
}

TEST_F(RouletteSpin, NoCutInWithoutAPayingBetOrWhenAnItemDecided) {
    struct Case {
        const char* what;
        unsigned bet;
        int item;
    };
    for (const Case& c : {Case{"nothing bet", 0, 0}, Case{"an item decided", 10, 300}}) {
        for (int round = 0; round < 20; ++round) {
            res->ClearBets();
            res->SetBet(1, c.bet);
            res->SetBet(2, c.bet);
            res->itemEffect = c.item;
            RouletteMachineState spin(res);
            spin.Enter();
            EXPECT_NE(RouletteMachineState::kCutIn, spin.phase) << c.what;
            spin.Leave();
        }
    }
    // A bet on the zeros that the item pays would have allowed it otherwise.
    res->ClearBets();
    res->SetBet(3, 10);
    HostTrace::SetResult("RandomGenerator::Raw", 0u);  // draws number 1 ("00"): the straight on "1" loses
    RouletteMachineState losing(res);
    losing.Enter();
    EXPECT_NE(RouletteMachineState::kCutIn, losing.phase) << "nothing pays";
    losing.Leave();
    HostTrace::ClearResults();
}

// The spot information's figures are hostcore's number texts: the total
// bet, the chips and the room left under the table maximum, in that order,
// written when the cursor moves; the repeat and remove buttons leave them.
TEST_F(RouletteSpin, TheFiguresAreHostcoresGroupedNumberTextsWrittenWhenTheCursorMoves) {
    const size_t before = HostTrace::Count("FormatNumberText");
    Betting()->SelectSpot(kParlorFiveSpot);
    ASSERT_EQ(before + 3, HostTrace::Count("FormatNumberText"));
    const int want[3][4] = {{32, 100, 1, 0}, {32, 5000, 1, 0}, {32, 0, 1, 0}};  // last first
    for (size_t k = 0; k < 3; ++k) {
        const TraceRecord* call = HostTrace::Last("FormatNumberText", k);
        ASSERT_NE(nullptr, call);
        for (int a = 0; a < 4; ++a) EXPECT_EQ(want[k][a], call->args[size_t(a)].AsInt()) << k << " " << a;
    }
    Press(kPadSquare);
    Press(kPadCross);
    EXPECT_EQ(before + 3, HostTrace::Count("FormatNumberText"));
}

// The digits stand at their anchor parts of the result display plus the
// position of its part 501 (the stand-in puts every part at the sprite's
// position, so each digit lands at twice the display's position).
TEST_F(RouletteSpin, TheDigitsStandAtTheirAnchorsPlusThePositionOfTheDisplay) {
    res->ClearBets();
    RouletteMachineState spin(res);
    spin.Enter();
    LayoutSprite* display = res->GetSprite(7);
    ASSERT_NE(nullptr, display);
    const Vector3 p = {12.0f, 34.0f, 0.0f};
    display->SetPosition(&p);
    spin.UpdateMain(1.0f / 30.0f);
    for (int digit : {8, 9}) {
        Vector3 at;
        res->GetSprite(digit)->GetPosition(&at);
        EXPECT_EQ(24.0f, at.x) << "HUD " << digit;
        EXPECT_EQ(68.0f, at.y) << "HUD " << digit;
    }
    spin.Leave();
}

TEST(RouletteResultWindow, CountsToTheCap) {
    ParlormenusResultWindow w;
    w.Open(99999990u, 10u, 100u);
    EXPECT_EQ(99999999, w.chips.target);
    EXPECT_EQ(100, w.amount.shown);
    w.Open(500u, 10u, 0u);
    EXPECT_EQ(500, w.chips.target);
    EXPECT_EQ(10, w.amount.shown) << "nothing won: the stake is shown";
}

TEST(RouletteBetClock, ShowsTheSecondsRoundedUp) {
    EXPECT_EQ(9, RouletteBetState::ShownSeconds(8.4f));
    EXPECT_EQ(30, RouletteBetState::ShownSeconds(30.0f));
    EXPECT_EQ(1, RouletteBetState::ShownSeconds(0.01f));
    EXPECT_EQ(0, RouletteBetState::ShownSeconds(0.0f));
}
// A button counts only when the pad record's enable word lets it through:
// START asks to leave and CROSS closes the item selection only then.
TEST_F(RouletteSpin, ButtonsTheEnableWordMasksDoNothing) {
    struct Case {
        int state;
        uint32_t button;
    };
    for (const Case c : {Case{RouletteStateId::kOpening, kPadStart}, Case{RouletteStateId::kItems, kPadCross}}) {
        for (const bool enabled : {false, true}) {
            SCOPED_TRACE(testing::Message() << "state " << c.state << (enabled ? " enabled" : " masked"));
            res->SetState(c.state);
            Step();
            Step();
            const size_t asked = MessageWindowControl::History().size();
            PadControl::SetEnabled(enabled ? ~0u : ~c.button);
            Press(c.button);
            Step();
            PadControl::SetEnabled(~0u);
            if (c.button == kPadStart)
                EXPECT_EQ(MessageWindowControl::History().size() > asked, enabled) << "the leave question";
            else {
                for (int k = 0; k < 60 && res->GetState() == RouletteStateId::kItems; ++k) Step();
                EXPECT_EQ(res->GetState() != RouletteStateId::kItems, enabled) << "the item selection closed";
            }
            if (MessageWindowControl::IsOpen()) MessageWindowControl::Answer(1);
            Step();
        }
    }
}


TEST_F(RouletteTable, ReleaseClearsTheSharedTexturesAfterTheSoundAndArchive) {
    HostTrace::Reset();
    scene->Finalize();
    scene.reset();
    const std::vector<std::string> want = {"SoundSystem::UnloadBanks", "LayoutTextureManager::Clear"};
    EXPECT_EQ(want, parlor_test::CallsAmong({"SoundSystem::UnloadBanks", "LayoutTextureManager::Clear"}));
}
// The table's room is drawn through the screen effect: switched on, a tenth
// of its amount, level 0.6, mode 6, before the archive is read.
TEST_F(RouletteTable, TheScreenEffectIsSetBeforeTheArchiveLoads) {
    const std::vector<std::string> want = {"ScreenEffect::SetSwitch", "ScreenEffect::SetAmount",
                                           "ScreenEffect::SetLevel", "ScreenEffect::EnableMode",
                                           "ParlorArchive::Load"};
    EXPECT_EQ(want, parlor_test::CallsAmong({"ScreenEffect::SetSwitch", "ScreenEffect::SetAmount",
                                             "ScreenEffect::SetLevel", "ScreenEffect::EnableMode",
                                             "ParlorArchive::Load"}));
    EXPECT_EQ(1, HostTrace::Last("ScreenEffect::SetSwitch")->args[0].i);
    EXPECT_FLOAT_EQ(0.1f, float(HostTrace::Last("ScreenEffect::SetAmount")->args[0].AsFloat()));
    EXPECT_FLOAT_EQ(0.6f, float(HostTrace::Last("ScreenEffect::SetLevel")->args[0].AsFloat()));
    EXPECT_EQ(6, HostTrace::Last("ScreenEffect::EnableMode")->args[0].i);
}

// With its room on the disc, the table advances the stage and runs its own
// update after it, every frame.
class RouletteRoom : public RouletteTable {
protected:
    std::vector<PackWriter::Entry> Entries() override {
        std::vector<PackWriter::Entry> entries = RouletteTable::Entries();
        entries.push_back({31, {'S', 'T', 'G', 0}});
        entries.push_back({32, {'G', 'I', 'M', 0}});
        return entries;
    }
};
TEST_F(RouletteRoom, TheStageAdvancesThenRunsItsOwnUpdate) {
    ASSERT_NE(nullptr, res->stage);
    HostTrace::Reset();
    res->UpdateStage(1.0f / 30.0f);
    const std::vector<std::string> want = {"SceneObject::Advance", "StageObject::Update"};
    EXPECT_EQ(want, parlor_test::CallsAmong({"SceneObject::Advance", "StageObject::Update"}));
}
}  // namespace
