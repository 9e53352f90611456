#include "host/Pad.h"
#include "scene/casino/common/CasinoSound.h"
#include "speed_test_env.h"

namespace {
using speed_test::SpeedTable;

// The opponent alone on a round in play: both piles at rest with top 2,
// the player held out of the way. Row 0.5 / 0.2 (level 0 of the table).
class SpeedOpponent : public SpeedTable {
protected:
    void SetUp() override {
        SpeedTable::SetUp();
        ASSERT_TRUE(RunTo(SpeedGame::kPlay));
        for (int i = 0; i < 60 && (Cpu().IsMoving() || Pile(0).IsMoving() || Pile(1).IsMoving()); ++i) Step();
        Pile(0).cards.back()->SetNumber(2);
        Pile(1).cards.back()->SetNumber(2);
        // Nothing of the player's fits, so only the opponent can change the piles.
        for (int s = 0; s < 4; ++s)
            if (TrumpCard* c = Me().hand->GetSlotCard(s)) c->SetNumber(9);
        ASSERT_FLOAT_EQ(0.5f, cpu().Timing().fast);
        ASSERT_FLOAT_EQ(0.2f, cpu().Timing().move);
        cpu().state = 0;
        cpu().timer = 0.0f;
        Cpu().hand->SetCursor(0);
    }
    CasinoCpuSpeed& cpu() { return *game->opponent; }
    void SetCpuHand(int a, int b, int c, int d) {
        const int n[4] = {a, b, c, d};
        for (int s = 0; s < 4; ++s) Cpu().hand->GetSlotCard(s)->SetNumber(n[s]);
    }
    int Played() { return Pile(0).GetCount() + Pile(1).GetCount() - 2; }
    // Frames until the opponent's state is `state`; the time spent.
    float RunToState(int state) {
        float t = 0.0f;
        for (int i = 0; i < 200 && cpu().state != state; ++i) {
            Step();
            t += FrameClockPtr->frameSeconds;
        }
        return t;
    }
};

TEST_F(SpeedOpponent, AFittingCursorCardIsPlayedTheFrameAfterTheReactionTime) {
    SetCpuHand(3, 9, 9, 9);
    const float waited = RunToState(2);
    EXPECT_GT(waited, 0.5f);
    EXPECT_LE(waited - FrameClockPtr->frameSeconds, 0.5f);
    EXPECT_EQ(0, Played());
    Step();
    EXPECT_EQ(1, Played());
    EXPECT_EQ(3, Pile(0).cards.back()->GetNumber()) << "pile 0 is tried first";
    EXPECT_EQ(0, cpu().state);
}

struct StepCase {
    const char* name;
    int hand[4];
    int cursorAfterStep;
    int stepsBeforePlay;
};
class SpeedOpponentSteps : public SpeedOpponent, public ::testing::WithParamInterface<StepCase> {};
TEST_P(SpeedOpponentSteps, TheCursorStepsTowardsAFittingCard) {
    const StepCase& c = GetParam();
    SetCpuHand(c.hand[0], c.hand[1], c.hand[2], c.hand[3]);
    RunToState(2);
    HostTrace::Reset();
    Step();  // the try fails: one step
    EXPECT_EQ(0, Played());
    EXPECT_EQ(3, cpu().state);
    EXPECT_EQ(c.cursorAfterStep, Cpu().hand->GetCursor());
    uint32_t bank = 0, cue = 0;
    CasinoSound::GetRow(6, &bank, &cue);
    ASSERT_NE(nullptr, HostTrace::Last("SePlayer::PlayCueFade"));
    EXPECT_EQ(int64_t(cue), HostTrace::Last("SePlayer::PlayCueFade")->args[1].AsInt());
    // Each further step waits the move time again, counted from the try's frame.
    for (int s = 1; s <= c.stepsBeforePlay; ++s) {
        const float waited = RunToState(2) + FrameClockPtr->frameSeconds;
        EXPECT_GT(waited, 0.2f);
        EXPECT_LE(waited - FrameClockPtr->frameSeconds, 0.2f + 1e-5f);
        Step();
    }
    EXPECT_EQ(1, Played());
}
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedOpponentSteps,
    ::testing::Values(StepCase{"OneRight", {9, 3, 9, 9}, 1, 1}, StepCase{"TwoRight", {9, 9, 1, 9}, 1, 2},
                      StepCase{"OneLeft", {9, 9, 9, 3}, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeedOpponent, NoFittingCardLeavesTheCursorAndSoundsNothing) {
    SetCpuHand(9, 9, 9, 9);
    RunToState(2);
    HostTrace::Reset();
    Step();
    EXPECT_EQ(3, cpu().state);
    EXPECT_EQ(0, Cpu().hand->GetCursor());
    EXPECT_EQ(0u, HostTrace::Count("SePlayer::PlayCueFade"));
}

TEST_F(SpeedOpponent, APlayOfThePlayerSetsTheOpponentBack) {
    SetCpuHand(9, 9, 9, 9);
    RunToState(2);
    Me().hand->GetSlotCard(0)->SetNumber(3);
    Me().hand->SetCursor(0);
    Step(kPadCross);
    EXPECT_EQ(1, Played());
    EXPECT_EQ(0, cpu().state);
    EXPECT_EQ(0.0f, cpu().timer);
}

// A table with a level lacking rows, or a row lacking a time, falls back to
// the built-in times instead of leaving the opponent without a row.
TEST(SpeedOpponentTable, MissingRowsAndCellsFallBackToBuiltInTimes) {
    struct Case {
        const char* csv;
        int level;
        float fast, move;
    };
    const Case cases[] = {
        {"level,fast,move\n0,0.5,0.2\n", 1, CasinoCpuSpeed::kFallbackRow.fast, CasinoCpuSpeed::kFallbackRow.move},
        {"level,fast,move\n0,0.5\n", 0, CasinoCpuSpeed::kFallbackRow.fast, CasinoCpuSpeed::kFallbackRow.move},
        {"level,fast,move\n7,0.1,0.1\n2,0.4,0.3\n", 2, 0.4f, 0.3f},
    };
    for (const Case& c : cases) {
        CasinoCpuSpeed cpu;
        cpu.table = new CasinoCpuSpeedCsv;
        cpu.table->table = new CCsv;
        cpu.table->table->Parse(c.csv, uint32_t(strlen(c.csv)));
        cpu.LoadRows();
        cpu.level = c.level;
        cpu.PickRow();
        EXPECT_FLOAT_EQ(c.fast, cpu.Timing().fast) << c.csv;
        EXPECT_FLOAT_EQ(c.move, cpu.Timing().move) << c.csv;
        cpu.Release();
    }
}

}  // namespace
