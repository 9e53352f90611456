// One shift: customers and their kinds, orders ended by a full cone or a
// miss, big markers earned by a streak, lives, the end of the shift and the
// tuning values the wage is made of.
#include "tests/scene/arbeit/gelato/gelato_test_env.h"

namespace gelato_test {
namespace {

// Plays whole shifts frame by frame. Serve presses the grades, then UntilNextCustomer carries the
// game on to the next customer or the end of the shift; served counts are checked after that wait,
// not right after the last press.
class GelatoPlayTest : public GelatoTest {
protected:
    // Frames until the next customer's cone starts to come in.
    bool UntilNextCustomer(GelatoGameState* game) {
        // The 600 frames are a limit: a stalled game gives false and fails the caller's
        // ASSERT_TRUE instead of hanging the test.
        for (int i = 0; i < 600; ++i) {
            Frames(1);
            // Leaving kPlaying ends the wait too, so true may also mean the end banner; callers
            // check game->state where it matters.
            if (game->playState == GelatoGameState::kConeIn || game->state != GelatoGameState::kPlaying) return true;
        }
        return false;
    }
    // One customer served with these grades, one gauge run after another.
    void Serve(GelatoGameState* game, const std::vector<int>& grades) {
        for (int g : grades) {
            // A wait is needed only when the run has no marker left or the gauge is not running.
            // With grades {4, 3} on two markers, the first press waits for the gauge and the
            // second, at pressIndex 1, goes into the same run.
            if (Gauge().pressIndex >= Gauge().markerCount || Gauge().state != GelatoTimingControl::kRunning) {
                // A failed ASSERT here returns from Serve alone; the test that called it runs on.
                ASSERT_TRUE(UntilGauge(game));
            }
            Result(g);
        }
    }
};

// The camera's own update (after the shake) is handed the frame time.
TEST_F(GelatoPlayTest, TheCameraIsHandedTheFrameTime) {
    Playing();
    Frames(1);
    // Without this, a frame time of zero handed on as zero would pass the next check.
    EXPECT_GT(FrameClockPtr->frameSeconds, 0.0f);
    EXPECT_NEAR(LastCameraDt(), FrameClockPtr->frameSeconds, 1e-6);
}

TEST_F(GelatoPlayTest, WithNoNormalConesNeededEveryCustomerIsSpecial) {
    Tuning t = Tuning::Standard();
    // Byte 8 is the number of normal cones needed before a special customer; at 0 the first one is
    // already special.
    t.bytes[8] = 0;
    UseTuning(t.bytes);
    GelatoGameState* game = Playing();
    Frames(1);
    EXPECT_TRUE(Res()->special);
    EXPECT_TRUE(Res()->bigMarkers);
    EXPECT_EQ(Res()->patternId, 1);
    Serve(game, {3, 3, 3});
    ASSERT_TRUE(UntilNextCustomer(game));
    EXPECT_TRUE(Res()->special);
    EXPECT_EQ(Res()->specialServed, 1);
    EXPECT_EQ(Res()->specialStreak, 1);
}

// Three customers: two normal ones, then the third (special) is the last.
TEST_F(GelatoPlayTest, TheLastCustomersConeCountsNowhereAndClearsTheShift) {
    GelatoGameState* game = Playing();
    Frames(1);
    for (int c = 0; c < 2; ++c) {
        EXPECT_FALSE(Res()->special) << c;
        Serve(game, {4, 3});
        ASSERT_TRUE(UntilNextCustomer(game));
    }
    EXPECT_TRUE(Res()->special);
    Serve(game, {3, 3, 3});
    ASSERT_TRUE(UntilNextCustomer(game));
    EXPECT_EQ(game->state, GelatoGameState::kEndBanner);
    EXPECT_TRUE(Res()->cleared);
    // The third cone was filled as well, yet it ended the shift, so the special count and streak
    // stay at 0.
    EXPECT_EQ(Res()->normalServed, 2);
    EXPECT_EQ(Res()->specialServed, 0);
    EXPECT_EQ(Res()->specialStreak, 0);
    EXPECT_EQ(Res()->hud[GelatoResource::kEndBanner]->GetAnimation(), 110);
    // Tips 30 + 20 twice and 20 three times, banked; no miss: bonus 300.
    EXPECT_EQ(Res()->tips, 160);
    // The uncounted special cone brings its tips but no cone pay: 160 + 300 + 100 = 560.
    EXPECT_EQ(Res()->ComputeWage(), 160 + 300 + 2 * 50);
}

TEST_F(GelatoPlayTest, NoCustomersPerShiftStillPlaysOneCustomer) {
    Tuning t = Tuning::Standard();
    t.bytes[1] = 0;
    UseTuning(t.bytes);
    GelatoGameState* game = Playing();
    Frames(1);
    EXPECT_EQ(game->playState, GelatoGameState::kConeIn);
    Serve(game, {2, 2});
    ASSERT_TRUE(UntilNextCustomer(game));
    EXPECT_EQ(game->state, GelatoGameState::kEndBanner);
    EXPECT_TRUE(Res()->cleared);
    EXPECT_EQ(Res()->customersLeft, 0);
}

struct StreakCase {
    std::vector<int> grades;  // the first run's three presses
    bool big;                 // the second run has big markers
};

class GelatoBigMarkers : public GelatoPlayTest, public ::testing::WithParamInterface<StreakCase> {};

// A normal customer of six scoops on runs of three markers.
TEST_P(GelatoBigMarkers, ThreeGreatHitsInARowEarnBigMarkersForTheNextRun) {
    Tuning t = Tuning::Standard();
    // Six scoops on three markers take two runs, so the second run below belongs to the same order
    // and shows what the first one earned.
    t.bytes[2] = 6;
    t.SetPattern(0, 0, {1, 2, 2});
    UseTuning(t.bytes);
    GelatoGameState* game = Playing();
    Frames(1);
    Serve(game, GetParam().grades);
    ASSERT_TRUE(UntilGauge(game));
    EXPECT_EQ(Res()->bigMarkers != 0, GetParam().big);
    EXPECT_EQ(Gauge().markers[0].big != 0, GetParam().big);
    if (GetParam().big) {
        EXPECT_EQ(game->greatStreak, 0);
    }
}

// Grade 4 counts as well as 3. {4, 4, 2} is broken by its last hit and {2, 3, 3} reaches just two
// in a row.
INSTANTIATE_TEST_SUITE_P(Streaks, GelatoBigMarkers,
                         ::testing::Values(StreakCase{{3, 4, 3}, true}, StreakCase{{4, 4, 2}, false},
                                           StreakCase{{2, 3, 3}, false}));

TEST_F(GelatoPlayTest, AMissCostsALifeAndEndsTheOrderAndTheLastLifeEndsTheShift) {
    GelatoGameState* game = Playing();
    Frames(1);
    ASSERT_TRUE(UntilGauge(game));
    Result(3);
    Result(1);
    EXPECT_EQ(Res()->lives, 3);
    EXPECT_EQ(Res()->misses, 1);
    // The hit before the miss made a combo of 1; the miss clears combo, but maxCombo keeps the 1.
    EXPECT_EQ(Res()->combo, 0);
    EXPECT_EQ(Res()->maxCombo, 1);
    EXPECT_EQ(game->playState, GelatoGameState::kOrderOver);
    // The incomplete cone is served to no count.
    ASSERT_TRUE(UntilNextCustomer(game));
    EXPECT_EQ(Res()->normalServed, 0);

    Res()->SetLives(1);
    ASSERT_TRUE(UntilGauge(game));
    Result(1);
    EXPECT_EQ(Res()->lives, 0);
    EXPECT_EQ(game->state, GelatoGameState::kEndBanner);
    EXPECT_FALSE(Res()->cleared);
    EXPECT_EQ(Res()->hud[GelatoResource::kEndBanner]->GetAnimation(), 109);
    EXPECT_EQ(CuePlays(124), 1u);
}

TEST_F(GelatoPlayTest, TipsBuyLivesUpToFourAndAThresholdOfZeroStopsTheStep) {
    GelatoGameState* game = Playing();
    Res()->SetLives(3);
    // 250 buys the fourth life and leaves 150; the next hundred is taken off with no life gained
    // and leaves 50.
    game->AddLifeProgress(250);  // a life per 100 tips
    EXPECT_EQ(Res()->lives, 4);
    EXPECT_EQ(game->lifeProgress, 50);  // the second hundred is spent at four lives

    Tuning t = Tuning::Standard();
    WriteS32LE(t.Difficulty(0) + 40, 0);
    // The scene is left before the tuning changes and entered again after it, so game has to be
    // fetched anew.
    Leave();
    UseTuning(t.bytes);
    game = Playing();
    Res()->SetLives(2);
    game->AddLifeProgress(50);
    // Taking off a threshold of 0 would never bring the progress down, so lives and progress both
    // stay as they are.
    EXPECT_EQ(Res()->lives, 2);
    EXPECT_EQ(game->lifeProgress, 50);
}

TEST_F(GelatoPlayTest, TheScoopsLeftCounterHidesItsTensBelowTen) {
    Tuning t = Tuning::Standard();
    t.bytes[2] = 13;
    UseTuning(t.bytes);
    GelatoGameState* game = Playing();
    Frames(1);
    ArbeitSprite* s = Res()->hud[GelatoResource::kScoopsLeft];
    game->ShowScoopsLeft(1);  // 12 left
    LayoutSpriteControl::SpriteView v = LayoutSpriteControl::View(s);
    // The lambda holds v by reference, so it looks at whichever view was assigned to v last.
    auto shown = [&](int part) { return std::find(v.shownParts.begin(), v.shownParts.end(), part) != v.shownParts.end(); };
    EXPECT_TRUE(shown(432));  // tens digit 1
    EXPECT_TRUE(shown(443));  // ones digit 2
    game->ShowScoopsLeft(5);  // 8 left
    v = LayoutSpriteControl::View(s);
    EXPECT_TRUE(shown(449));
    // A tens digit left over from the 12 would make the 8 read as 18.
    for (int part : {430, 432, 433, 440}) EXPECT_FALSE(shown(part)) << part;
    game->ShowScoopsLeft(12);  // 1 left: the single-scoop caption
    v = LayoutSpriteControl::View(s);
    EXPECT_TRUE(shown(367));
    EXPECT_FALSE(shown(427));
}

// Tuning values read from the record.
class GelatoParamsTest : public ::testing::Test {
protected:
    GelatoParameterFile Params(const Tuning& t) {
        GelatoParameterFile p;
        p.Assign(t.bytes.data(), uint32_t(t.bytes.size()));
        return p;
    }
};

TEST_F(GelatoParamsTest, AnEntryOfAnotherSizeGivesTheZeroBlock) {
    Tuning t = Tuning::Standard();
    GelatoParameterFile p;
    // One byte short is enough to be refused: values read as 0, and a pattern search falls back to
    // the table's first row.
    p.Assign(t.bytes.data(), G::kSize - 1);
    EXPECT_EQ(p.GetCustomers(), 0);
    EXPECT_EQ(p.GetClearBonus(0, 0), 0);
    EXPECT_EQ(p.FindPattern(7), p.block + G::kPatternTable);
    p.Assign(t.bytes.data(), G::kSize);
    EXPECT_EQ(p.GetCustomers(), 3);
}

TEST_F(GelatoParamsTest, ScoopsPerOrderStopAtTheTwentyScoopStack) {
    Tuning t = Tuning::Standard();
    // Bytes 2 and 3 are the scoops of a normal and a special order: 25 is cut to 20, while 20
    // itself passes.
    t.bytes[2] = 25;
    t.bytes[3] = 20;
    const GelatoParameterFile p = Params(t);
    EXPECT_EQ(p.GetScoops(false), 20);
    EXPECT_EQ(p.GetScoops(true), 20);
}

TEST_F(GelatoParamsTest, ClearBonusByMisses) {
    const GelatoParameterFile p = Params(Tuning::Standard());
    // Pairs of misses and bonus. A negative count reads as no misses, and 6 is the last count that
    // pays.
    const int cases[][2] = {{-3, 300}, {0, 300}, {6, 25}, {7, 0}, {999, 0}};
    for (const auto& c : cases) EXPECT_EQ(p.GetClearBonus(0, c[0]), c[1]) << c[0];
}

TEST_F(GelatoParamsTest, RankSearchStopsAtARowWithIndexZero) {
    Tuning t = Tuning::Standard();
    const GelatoParameterFile p = Params(t);
    EXPECT_EQ(p.GetNextRankKey(0), 1);
    EXPECT_EQ(p.GetNextRankKey(2), 2);  // the top names itself
    EXPECT_EQ(p.GetComboNeed(1), 5);
    t.Rank(1)[0] = 0;  // ends the ladder before key 1
    const GelatoParameterFile cut = Params(t);
    // The search stops at the zeroed row and falls back to the first, so key 2 is out of reach
    // though its own row is unchanged, and key 1 now gives the need 3 instead of 5.
    EXPECT_EQ(cut.FindRank(2), cut.block + G::kRankTable);
    EXPECT_EQ(cut.GetComboNeed(1), 3);
}

TEST_F(GelatoParamsTest, TipsAddTheStreakStepAndStopAt999AndSpeedIsClamped) {
    Tuning t = Tuning::Standard();
    WriteS32LE(t.bytes.data() + 40 + 4, 7);  // perfect, pass 1
    WriteF32LE(t.bytes.data() + 12, 0.5f);
    const GelatoParameterFile p = Params(t);
    // A streak of 3 times the step of 7 adds 21. The flag in the next call doubles the base of 30
    // but not the 21, and a streak of 200 would give 1430 without the limit.
    EXPECT_EQ(p.GetTip(4, 0, 1, false, 3), 30 + 21);
    EXPECT_EQ(p.GetTip(4, 0, 1, true, 3), 60 + 21);
    EXPECT_EQ(p.GetTip(4, 0, 1, false, 200), 999);
    EXPECT_EQ(p.GetTip(3, 0, 9, false, 3), 20);  // pass clamped to 2, no step there
    EXPECT_EQ(p.GetTip(1, 0, 0, false, 0), 0);
    EXPECT_FLOAT_EQ(p.GetCursorSpeed(0, 1), 1.5f);
    EXPECT_FLOAT_EQ(p.GetCursorSpeed(0, 10), 3.0f);
}

TEST_F(GelatoPlayTest, TheWageAddsTheBonusOnlyWhenClearedAndStaysInRange) {
    Enter();
    GelatoResource* r = Res();
    r->SetTips(40);
    r->SetServedCount(3, false);
    r->SetServedCount(1, true);
    r->SetMisses(7);
    r->cleared = 1;
    // Seven misses earn no clear bonus, so the cleared flag adds nothing here: 40 + 150 + 100 =
    // 290.
    EXPECT_EQ(r->ComputeWage(), 40 + 150 + 100);
    r->SetMisses(1);
    EXPECT_EQ(r->ComputeWage(), 40 + 250 + 150 + 100);
    r->cleared = 0;
    EXPECT_EQ(r->ComputeWage(), 40 + 150 + 100);
    r->SetTips(99999999);
    // The tips alone reach the upper limit, so the 250 for the cones no longer shows.
    EXPECT_EQ(r->ComputeWage(), 99999999);
    r->SetServedCount(5000, false);
    EXPECT_EQ(r->normalServed, 999);
}

}  // namespace
}  // namespace gelato_test
