// One ramen shift: bowls judged, misses, the soul level and the special
// move, combo, bowls on the stage and the pay the shift adds up to.
#include "tests/scene/arbeit/ramen/ramen_test_env.h"

#include "host/ObjectManager.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/MessageWindowControl.h"

namespace ramen_test {
namespace {

class RamenPlayTest : public RamenTest {
protected:
    // The three targets of the current bowl judged with these grades.
    void Judged(RamenGameState* game, int a, int b, int c) {
        const int grades[3] = {a, b, c};
        for (int j = 0; j < 3; ++j) Gauge().results[j] = grades[j];
        game->CheckBowl();
    }
};

// In play the camera is handed the frame time; behind the difficulty window
// it is given 0.
TEST_F(RamenPlayTest, TheCameraIsHandedTheFrameTimeInPlay) {
    Enter();
    Frames(1);
    EXPECT_EQ(LastCameraDt(), 0.0);
    Serving();
    Frames(1);
    EXPECT_GT(FrameClockPtr->frameSeconds, 0.0f);
    EXPECT_NEAR(LastCameraDt(), FrameClockPtr->frameSeconds, 1e-6);
}

TEST_F(RamenPlayTest, AnAllPerfectBowlRaisesTheSoulLevelButNeverOnTheLastBowl) {
    RamenGameState* game = Serving();
    Res()->ordersLeft = 2;
    Judged(game, 3, 3, 3);
    EXPECT_EQ(Res()->player.GetSoulLevel(), 1);
    EXPECT_EQ(Res()->soulCounter, 2);  // 2 - 2, then the need added
    EXPECT_TRUE(game->noComment);
    EXPECT_EQ(CuePlays(92), 1u);
    EXPECT_EQ(Res()->hud[RamenResource::kSoulGauge]->GetAnimation(), 178);

    Res()->ordersLeft = 1;
    Judged(game, 3, 3, 3);
    EXPECT_EQ(Res()->player.GetSoulLevel(), 1);
    EXPECT_EQ(Res()->soulCounter, 0);
    // All good lowers the counter by one; a grade 1 leaves it.
    Res()->ordersLeft = 3;
    Res()->soulCounter = 3;
    Judged(game, 2, 3, 2);
    EXPECT_EQ(Res()->soulCounter, 2);
    Judged(game, 1, 3, 3);
    EXPECT_EQ(Res()->soulCounter, 2);
}

TEST_F(RamenPlayTest, ABowlWithAMissCostsALifeTheComboTheSoulAndTheLevel) {
    MessageWindowControl::SetLabelText("MR2_0026", "First miss");
    RamenGameState* game = Serving();
    ASSERT_TRUE(UntilRunning());
    Res()->player.SetSoulLevel(2);
    Res()->combo = 7;
    Res()->soulCounter = 1;
    Res()->soulNeed = 4;
    EXPECT_EQ(PressAt(game, 0.0f), 3);
    EXPECT_EQ(Res()->combo, 8);
    EXPECT_EQ(PressAt(game, 80.0f), -1);  // outside the outer window
    EXPECT_EQ(Res()->lives, 3);
    EXPECT_EQ(Res()->misses, 1);
    EXPECT_EQ(Res()->combo, 0);
    EXPECT_EQ(Res()->bestCombo, 8);
    EXPECT_EQ(LayoutSpriteText(game->commentBalloon.sprite, 352), "First miss");
    EXPECT_EQ(PressAt(game, 0.0f), 3);
    // The bowl is judged: the soul counter back to the need, one soul level
    // down; when the sweep ends, the level drops to its level-down (2 -> 1).
    EXPECT_EQ(Res()->soulCounter, 4);
    EXPECT_EQ(Res()->player.GetSoulLevel(), 1);
    for (int i = 0; i < 150 && Gauge().state == RamenTimingControl::kRunning; ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(Res()->level, 1);
    EXPECT_EQ(CuePlays(65), 1u);
    EXPECT_EQ(Res()->ordersLeft, 4);
}

// Lives come back with wages, so a shift can miss more often than it has
// lives: every miss of a shift that hits and misses by turns, a life back
// from each hit, gets the sample disc's comment, up to the twelve misses the
// disc's own tuning allows.
TEST_F(RamenPlayTest, EveryMissTheDiscsTuningAllowsGetsTheDiscsComment) {
    const char* disc = std::getenv("HS_DISC_DIR");
    ASSERT_NE(disc, nullptr);
    std::string error;
    ASSERT_TRUE(DiskControl::MapFile("message/common.msg", std::string(disc) + "/message/common.msg", &error)) << error;
    Tuning t = Tuning::Standard();
    t.bytes[1025] = 10;                   // ten orders
    WriteS32LE(t.Difficulty(0) + 8, 30);  // a life back for every 30 of wages: one a perfect hit
    UseTuning(t.bytes);
    RamenGameState* game = Serving();
    std::vector<std::string> comments;
    for (int target = 0; Res()->misses < 12; ++target) {
        ASSERT_LT(target, 30) << "the shift ended after " << Res()->misses << " misses";
        if (Gauge().CountJudged() == 0 || Gauge().CountJudged() == 3) {
            for (int i = 0; i < 300 && Gauge().CountJudged() != 0; ++i) Frames(1);
            ASSERT_TRUE(UntilRunning());
        }
        const int misses = Res()->misses;
        if (target % 2) {
            EXPECT_EQ(PressAt(game, 0.0f), 3);
            continue;
        }
        EXPECT_EQ(PressAt(game, 80.0f), -1);
        ASSERT_EQ(Res()->misses, misses + 1);
        comments.push_back(LayoutSpriteText(game->commentBalloon.sprite, 352));
    }
    ASSERT_EQ(comments.size(), 12u);
    // A text the disc lacks shows its key ("#XXXXXXXX").
    for (size_t m = 0; m < comments.size(); ++m)
        EXPECT_FALSE(comments[m].empty() || comments[m][0] == '#') << "miss " << m + 1 << ": " << comments[m];
    EXPECT_EQ(Console::Text().find("no text for"), std::string::npos) << Console::Text();
}

TEST_F(RamenPlayTest, ComboWrapsAt256AndTheBestIsKept) {
    RamenGameState* game = Serving();
    ASSERT_TRUE(UntilRunning());
    Res()->combo = 255;
    Res()->bestCombo = 255;
    EXPECT_EQ(PressAt(game, 0.0f), 3);
    EXPECT_EQ(Res()->combo, 0);
    EXPECT_EQ(Res()->bestCombo, 255);
}

// Soul level 3 at the end of a bowl with orders left starts the special
// move; each one makes the soul need 2 greater.
TEST_F(RamenPlayTest, SoulLevelThreeStartsTheSpecialMoveAndItsPressesPay) {
    struct Case {
        int presses;
        int cue;
    };
    for (const Case c : {Case{50, 100}, Case{9, 95}}) {
        RamenGameState* game = Serving();
        ASSERT_TRUE(UntilRunning());
        Res()->player.SetSoulLevel(3);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(PressAt(game, 0.0f), 3);
        EXPECT_EQ(Res()->soulNeed, 2);
        for (int i = 0; i < 300 && game->phase != RamenGameState::kSpecial; ++i) Frames(1);
        ASSERT_EQ(game->phase, RamenGameState::kSpecial);
        EXPECT_EQ(Res()->soulNeed, 4);
        EXPECT_EQ(Res()->specialsDone, 1);
        EXPECT_EQ(Res()->ordersLeft, 4);
        for (int i = 0; i < 300 && Res()->special.state != RamenSpecialControl::kPressing; ++i) Frames(1);
        ASSERT_EQ(Res()->special.state, RamenSpecialControl::kPressing);
        const int earnedBefore = Res()->earned;
        InputState input = {};
        input.pressed = input.held = 0x2000;
        for (int k = 0; k < c.presses; ++k) game->IsInputEnabled(&input, 0.0f);
        for (int i = 0; i < 300 && game->phase == RamenGameState::kSpecial; ++i) Frames(1);
        EXPECT_EQ(CuePlays(c.cue), 1u) << c.presses;
        EXPECT_EQ(Res()->ordersLeft, 3);
        // Presses pay 5 + 1 a press, capped at 20.
        int pay = 0;
        for (int n = 1; n <= c.presses; ++n) pay += std::min(20, 5 + n);
        EXPECT_EQ(Res()->earned - earnedBefore, pay);
        EXPECT_EQ(Res()->player.GetSoulLevel(), 0);
        EXPECT_EQ(Res()->level, 3);  // raised by the special move
        Leave();
        HostTrace::Reset();
    }
}

// Every frame of a shift the stage runs its own update after advancing, and
// while the special presses run their glow plays on with the frame time.
TEST_F(RamenPlayTest, TheStageUpdatesEveryFrameAndTheSpecialGlowPlaysOn) {
    RamenGameState* game = Serving();
    size_t before = HostTrace::Count("StageObject::Update");
    Frames(5);
    EXPECT_EQ(HostTrace::Count("StageObject::Update") - before, 5u);
    ASSERT_TRUE(UntilRunning());
    Res()->player.SetSoulLevel(3);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(PressAt(game, 0.0f), 3);
    for (int i = 0; i < 300 && Res()->special.state != RamenSpecialControl::kPressing; ++i) Frames(1);
    ASSERT_EQ(Res()->special.state, RamenSpecialControl::kPressing);
    Frames(1);  // the glow shows from the next frame
    ArbeitEffectModel& glow = Res()->effects[8].model;
    ASSERT_NE(glow.effect, nullptr);
    ASSERT_EQ(glow.visible, 1);
    HostTrace::Reset();
    Frames(3);
    // The glow's effect is the only one a frame of 0 seconds would reach.
    size_t still = 0, moving = 0;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "Effect::Update") continue;
        (r.args[1].f == 0.0 ? still : moving) += 1;
    }
    EXPECT_EQ(still, 0u);
    EXPECT_GE(moving, 3u);
}

struct BowlCase {
    int pairs;
    const char* shown;   // a bowl part shown
    const char* hidden;  // a bowl part hidden ("" none)
};

class RamenBowls : public RamenTest, public ::testing::WithParamInterface<BowlCase> {};

TEST_P(RamenBowls, TheStageShowsBowlsByLevel) {
    Enter();
    Res()->SetBowls(GetParam().pairs);
    StageObject* stage = Res()->stage;
    ASSERT_NE(stage, nullptr);
    if (*GetParam().shown) {
        EXPECT_TRUE(stage->IsPartVisible(HashName(GetParam().shown)));
    }
    if (*GetParam().hidden) {
        EXPECT_FALSE(stage->IsPartVisible(HashName(GetParam().hidden)));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RamenBowls,
                         ::testing::Values(BowlCase{13 / 6, "don22", "don31"}, BowlCase{0, "", "don11"},
                                           BowlCase{4, "don42", ""}, BowlCase{5, "", "don11"}));

TEST_F(RamenPlayTest, TheTotalPayAddsTheBonusesAndStaysInRange) {
    Enter();
    RamenResource* r = Res();
    r->SetEarned(99999990);
    r->allServed = 1;
    r->SetMisses(3);  // bonus 50
    EXPECT_EQ(r->GetTotalPay(), 99999999);
    r->SetEarned(1000);
    r->specialsDone = 2;
    EXPECT_EQ(r->GetTotalPay(), 1000 + 50 + 200);
    r->SetMisses(4);
    EXPECT_EQ(r->GetTotalPay(), 1000 + 200);
    r->allServed = 0;
    r->SetMisses(0);
    EXPECT_EQ(r->GetTotalPay(), 1000 + 200);
}

// The tuning entry is taken whole by the console's copy; any other size
// leaves the block zeroed by the console's fill.
struct TuningSize {
    int extra;  // bytes past (or short of) the block's size
    bool copied;
};
class RamenTuningSizes : public RamenTest, public ::testing::WithParamInterface<TuningSize> {};
TEST_P(RamenTuningSizes, TheEntryIsCopiedOnlyAtItsExactSize) {
    std::vector<uint8_t> bytes = Tuning::Standard().bytes;
    bytes.resize(size_t(int(bytes.size()) + GetParam().extra), 7);
    UseTuning(bytes);
    Enter();
    const size_t copies = HostTrace::Count("SystemMemcpy");
    const TraceRecord* copy = HostTrace::Last("SystemMemcpy");
    const TraceRecord* fill = HostTrace::Last("SystemMemset");
    if (GetParam().copied) {
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->args[0].AsInt(), int64_t(R::kSize));
        EXPECT_EQ(Res()->params.GetOrderCount(), 5);
    } else {
        EXPECT_EQ(copies, 0u);
        ASSERT_TRUE(fill);
        EXPECT_EQ(fill->args[0].AsInt(), 0);
        EXPECT_EQ(fill->args[1].AsInt(), int64_t(R::kSize));
        EXPECT_EQ(Res()->params.GetOrderCount(), 0);
    }
}
INSTANTIATE_TEST_SUITE_P(Sizes, RamenTuningSizes,
                         ::testing::Values(TuningSize{0, true}, TuningSize{1, false}, TuningSize{-1, false}),
                         [](const ::testing::TestParamInfo<TuningSize>& i) {
                             return i.param.extra == 0 ? std::string("Exact")
                                                       : i.param.extra > 0 ? std::string("Longer") : std::string("Shorter");
                         });

TEST(RamenParams, LevelsAndKindRowsOutsideTheirTablesReadZero) {
    Tuning t = Tuning::Standard();
    t.bytes[32 * 31 + 1] = 9;  // level 32
    RamenParameterFile p;
    p.Assign(t.bytes.data(), uint32_t(t.bytes.size()));
    EXPECT_EQ(p.GetLevelDown(32), 9);
    EXPECT_EQ(p.GetLevelDown(33), 0);
    EXPECT_EQ(p.GetWage(0, 1), 0);
    EXPECT_EQ(p.GetWage(1, 3), 30);
    EXPECT_EQ(p.GetKindPercent(1, 1), 100);
    EXPECT_EQ(p.GetKindPercent(0, 1), 0);
    EXPECT_EQ(p.GetKindPercent(97, 0), 0);
    EXPECT_EQ(p.GetNextRankKey(0), 1);
    EXPECT_EQ(p.GetNextRankKey(2), 2);
    EXPECT_EQ(p.GetClearBonus(0, 4), 0);
    p.Assign(t.bytes.data(), R::kSize + 1);
    EXPECT_EQ(p.GetOrderCount(), 0);
}

TEST(RamenRandom, RandomBetweenSpansTheRangeByTheDrawModulo101) {
    EXPECT_EQ(RamenGameState::RandomBetween(10, 30, 0), 10);
    EXPECT_EQ(RamenGameState::RandomBetween(10, 30, 100), 30);
    EXPECT_EQ(RamenGameState::RandomBetween(10, 30, 101 + 50), 20);
    EXPECT_EQ(RamenGameState::RandomBetween(30, 10, 100), 10);
}

}  // namespace
}  // namespace ramen_test
