// The pole dance: the tuning's look-ups, the counter's customers and
// balloons, the play's rules, the pay and rank bookkeeping, and the cameras
// and the waiter's walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/JobRecords.h"
#include "host/NameHash.h"
#include "host/PlayerMoney.h"
#include "host/Random.h"
#include "hostcore/control/JobWindowControl.h"
#include "hostcore/control/LayoutSpriteControl.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/arbeit/poledance/PoleDanceGameState.h"
#include "scene/arbeit/poledance/PoleDanceResource.h"
#include "scene/arbeit/poledance/PoleDanceWindowStates.h"
#include "scene/arbeit/poledance/ScenePoleDance.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "tests/scene/common/arbeit/arbeit_job_test.h"

namespace {

// Pad bits, one per button, so several can be or-ed into one mask. A customer's wanted button uses
// the same values, which lets the tests hand the same constant to Waiting() and to Press().
constexpr int kCircle = 0x2000, kCross = 0x4000, kLeft = 0x80;

// The tuning record: levels 1 and 2 (two and three seats, tips 10/20/30,
// three served to the next level), all customers patient for 4 s asking for
// CIRCLE, difficulty 0 from level 1 to 2 with a life for 100 in tips, ranks
// 0 -> 1 -> 2 (the top).
struct Tuning {
    // Starts all zero at exactly kSize bytes, so a field that is not written below reads as 0. The
    // length matters as much as the content: a record one byte short is turned down as a whole.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(PoleDanceParameterFile::kSize, 0);

    // The five accessors give a raw pointer to record i of their table, with strides of 32, 8, 12,
    // 48 and 6 bytes. Nothing checks i, so it must stay inside the table. These are positions, not
    // the numbers the look-ups search for: level 1 sits at position 0.
    uint8_t* Level(int i) { return bytes.data() + PoleDanceParameterFile::kLevelTable + 32 * i; }
    uint8_t* Type(int i) { return bytes.data() + PoleDanceParameterFile::kTypeTable + 8 * i; }
    uint8_t* Mix(int i) { return bytes.data() + PoleDanceParameterFile::kMixTable + 12 * i; }
    uint8_t* Difficulty(int i) { return bytes.data() + PoleDanceParameterFile::kDifficultyTable + 48 * i; }
    uint8_t* Rank(int i) { return bytes.data() + PoleDanceParameterFile::kRankTable + 6 * i; }

    void SetLevel(int i, uint8_t level, uint8_t seats, uint8_t mix) {
        uint8_t* p = Level(i);
        p[0] = level, p[1] = seats;
        WriteF32LE(p + 4, 1.0f);
        // One tip per grade at offsets 8, 12 and 16: grade 0 pays 10, grade 1 pays 20, grade 2
        // pays 30.
        for (int g = 0; g < 3; ++g) WriteS32LE(p + 8 + 4 * g, 10 * (g + 1));
        // The first byte refers to a mix by the number stored in the mix record, not by its
        // position. The second is the count that SetLevelProgress(3) reaches in the tests below.
        p[0x14] = mix, p[0x15] = 3;
        WriteF32LE(p + 0x1C, 2.0f);
    }
    // Returns a fresh record by value, so a test can change single fields of its copy before
    // packing it without touching what other tests use.
    static Tuning Standard() {
        Tuning t;
        t.SetLevel(0, 1, 2, 1);
        t.SetLevel(1, 2, 3, 1);
        uint8_t* rate = t.bytes.data() + PoleDanceParameterFile::kButtonTable;
        rate[0] = 1, rate[1] = 100;
        // Position i holds type i + 1, since types are numbered 1 to 12. DrawType returns these
        // numbers.
        for (int i = 0; i < 12; ++i) {
            t.Type(i)[0] = uint8_t(i + 1), t.Type(i)[1] = 1;
            WriteF32LE(t.Type(i) + 4, 4.0f);
        }
        // Mix 1 gives type 1 the full hundred percent, so a draw of 99 still lands on type 1.
        t.Mix(0)[0] = 1, t.Mix(0)[1] = 100;
        uint8_t* d = t.Difficulty(0);
        d[1] = 0, d[2] = 1, d[3] = 2;
        // Indexed by the number of misses: a flawless clear pays 300, one miss 250, six misses 20.
        // Seven or more misses lie past the table and pay nothing.
        const int bonus[7] = {300, 250, 200, 150, 100, 50, 20};
        // The bonus for k misses lies at offset 4 + 4k. The pay tests overwrite offset 8, which is
        // the one for a single miss.
        for (int k = 0; k < 7; ++k) WriteS32LE(d + 4 + 4 * k, bonus[k]);
        // 100 is the price of a life in tips; 50 is the wage for each level-up, so two level-ups
        // add 100 to the pay.
        WriteS32LE(d + 0x20, 100), WriteS32LE(d + 0x24, 50);
        WriteF32LE(d + 0x28, 25.0f), WriteS32LE(d + 0x2C, 400);
        // The fifth byte is the combo goal: 5, 8 and 10 for ranks 0, 1 and 2. Rank 2 is its own
        // next rank, which is how the top is marked.
        const uint8_t ranks[3][6] = {{1, 2, 0, 0, 5, 2}, {2, 3, 1, 1, 8, 2}, {3, 3, 2, 2, 10, 2}};
        for (int r = 0; r < 3; ++r) std::copy(ranks[r], ranks[r] + 6, t.Rank(r));
        return t;
    }
};

// Builds the whole job archive around one tuning record. The tuning may have any length, which the
// tests use to feed in a record of the wrong size.
std::vector<uint8_t> JobPack(const std::vector<uint8_t>& tuning) {
    std::vector<int> entries;
    // The motion and tuning entries get their own content through separate arguments below, so
    // they are left out of the plain list.
    for (int n : arbeit_test::AllJobEntries())
        if (n != PoleDanceResource::kMotionEntry && n != PoleDanceParameterFile::kEntry) entries.push_back(n);
    return arbeit_test::JobPack(entries, PoleDanceResource::kMotionEntry,
                                {"MB_Y2101", "MB_Y2104", "NC_Y2101", "NC_V2001", "NC_Y2102", "NC_Y2103", "FB_Y2101",
                                 "CA_Y2101", "CB_Y2101", "CC_Y2101", "CD_Y2101"},
                                PoleDanceParameterFile::kEntry, tuning);
}

// Base for the tests that need the running scene. SetUp only maps the archive; the scene loads it
// in Enter(), so a test with its own tuning must map a new pack before calling Enter(), and Res()
// and Counter() are for use after it.
class PoleDanceTest : public arbeit_test::ArbeitJobTest<ScenePoleDance> {
protected:
    void SetUp() override {
        ArbeitJobTest::SetUp();
        MapJobPack(JobPack(Tuning::Standard().bytes));
    }
    PoleDanceResource* Res() { return scene->Resource(); }
    PoleDanceCustomerManager& Counter() { return Res()->customers; }

    // The play state in the middle of play at difficulty 0, the screen
    // clear.
    PoleDanceGameState* Playing() {
        // The difficulty is set before the state change, and one frame runs so that the play state
        // is in place before it is fetched. The fader and sub-state are then forced, which skips
        // the opening. Every call enters the scene again.
        Enter();
        Res()->SetDifficulty(0);
        Res()->SetState(PoleDanceResource::kPlay);
        Frames(1);
        // The cast is unchecked. It holds only because kPlay was requested and a frame has run
        // since.
        PoleDanceGameState* game = static_cast<PoleDanceGameState*>(scene->State());
        Res()->fader.state = 3;
        game->subState = PoleDanceGameState::kPlay;
        return game;
    }
    // Customer `seat` waiting for `button`.
    PoleDanceCustomerCharacter& Waiting(int seat, int button) {
        // Writes the fields directly instead of letting the customer arrive. With the clock at 0
        // and patience 4, a correct press right away falls in the best grade. The seat is not
        // checked against the range.
        PoleDanceCustomerCharacter& c = Counter().customers[seat];
        c.button = button;
        c.patience = 4.0f;
        c.state = PoleDanceCustomerCharacter::kWaiting;
        c.clock = 0.0f;
        return c;
    }
    // A pressed button is also put into the held mask, as on a real pad. Press(0, kLeft) therefore
    // means a button kept down with no new press in this frame.
    static PadState Press(uint32_t pressed, uint32_t held = 0) { return PadState{held | pressed, pressed, 0, 0, 0}; }
};

// What the counter reported to the listener.
struct Reports {
    // One {kind, value, grade} triple per report, in the order of arrival. The listener is a plain
    // function, so the Reports object travels through the user pointer and Listen casts it back.
    std::vector<std::vector<int>> calls;
    static void Listen(PoleDanceCustomerManager*, void* user, int kind, int value, int grade) {
        static_cast<Reports*>(user)->calls.push_back({kind, value, grade});
    }
};

// The motion pack is read into the second heap and that copy is freed
// before the next entry is read; the stages run their own update.
TEST_F(PoleDanceTest, TheMotionPackIsFreedAndTheStagesRunTheirUpdate) {
    HostTrace::Reset();
    Enter();
    const std::vector<TraceRecord>& calls = HostTrace::Calls();
    size_t at = 0;
    while (at < calls.size() && !(calls[at].op == "JobArchive::GetEntry" && calls[at].args[0].i == 206)) ++at;
    ASSERT_LT(at, calls.size());
    EXPECT_EQ(calls[at].args[1].i, 0);  // the second heap
    bool freed = false;
    // The search stops at the next GetEntry, so a Free that comes only after another entry was
    // read does not count.
    for (size_t k = at + 1; k < calls.size() && calls[k].op != "JobArchive::GetEntry"; ++k)
        freed = freed || calls[k].op == "SecondHeap::Free";
    EXPECT_TRUE(freed);
    // Each frame both stage models advance and run their own update.
    const size_t updates = HostTrace::Count("StageObject::Update");
    Frames(2);
    // Two stages over two frames make four updates. The difference is taken because Enter() may
    // already have counted some.
    EXPECT_EQ(HostTrace::Count("StageObject::Update") - updates, 4u);
}

// A second Initialize of the scene keeps the loaded resource: the game is
// counted once, and the scene leaves nothing behind.
TEST_F(PoleDanceTest, ASecondInitializeNeitherCountsTheGameAgainNorLeaks) {
    Enter();
    Leave();
    // Measured after one full visit, so that anything kept on purpose from the first use is part
    // of the baseline and only growth in the second visit shows.
    const size_t live = MemoryControl::LiveObjects();
    HostTrace::Reset();
    Enter();
    const PoleDanceResource* first = Res();
    scene->Initialize();
    // The same pointer proves that the second Initialize did not build a new resource.
    EXPECT_EQ(Res(), first);
    EXPECT_EQ(HostTrace::Count("PlayRecords_AddCount"), 1u);
    Frames(2);
    Leave();
    EXPECT_EQ(MemoryControl::LiveObjects(), live);
}

TEST_F(PoleDanceTest, LookUpsFallBackToTheFirstRecordAndAWrongSizeIsAllZero) {
    Enter();
    const PoleDanceParameterFile& p = *Res()->GetParameters();
    EXPECT_EQ(p.GetMaxCustomers(2), 3);
    EXPECT_EQ(p.GetMaxCustomers(9), 2);  // no level 9: level 1's record
    EXPECT_EQ(p.GetTip(1, 2), 30);
    EXPECT_EQ(p.GetTip(1, 3), 0);
    EXPECT_EQ(p.GetClearBonus(0, 6), 20);
    EXPECT_EQ(p.GetClearBonus(0, 7), 0);
    EXPECT_EQ(p.GetNextRank(0), 1);
    EXPECT_EQ(p.GetNextRank(2), 2);
    EXPECT_EQ(p.GetComboGoal(1), 8);
    PoleDanceParameterFile short_;
    std::vector<uint8_t> bytes = Tuning::Standard().bytes;
    // One byte too few voids the whole record, including level 1, whose bytes are all there.
    short_.Assign(bytes.data(), uint32_t(bytes.size() - 1));
    EXPECT_EQ(short_.GetMaxCustomers(1), 0);
    EXPECT_EQ(short_.GetLifeMoney(0), 0);
}

// Percentages 30 and 20 leave half of the draws to type 12.
TEST_F(PoleDanceTest, TypeMixesBelowAHundredLeaveTheRestToType12) {
    Tuning t = Tuning::Standard();
    // Position 1 is given the number 7, and DrawType is then asked for mix 7.
    t.Mix(1)[0] = 7, t.Mix(1)[1] = 30, t.Mix(1)[2] = 20;
    MapJobPack(JobPack(t.bytes));
    Enter();
    int count[13] = {};
    // Each draw from 0 to 99 is tried once, so the counts equal the percentages exactly, without
    // chance: 30 + 20 + 50 = 100.
    for (int r = 0; r < 100; ++r) ++count[Counter().DrawType(7, r)];
    EXPECT_EQ(count[1], 30);
    EXPECT_EQ(count[2], 20);
    EXPECT_EQ(count[12], 50);
    EXPECT_EQ(Counter().DrawType(1, 99), 1);  // a full mix never gives 12
}

TEST_F(PoleDanceTest, NoSeatIsFilledBeyondTheLevelsMaximum) {
    PoleDanceGameState* game = Playing();
    (void)game;
    Res()->level = 1;
    int most = 0;
    // 200 steps of half a second cover 100 s against a patience of 4 s, long enough for seats to
    // empty and fill again.
    for (int i = 0; i < 200; ++i) {
        Counter().UpdateSpawning(0.5f);
        Counter().Update(0.5f);
        most = std::max(most, PoleDanceCustomerManager::kSeats - Counter().CountFree());
    }
    // Equality checks both sides: the two seats of level 1 were filled at some time, and a third
    // was not.
    EXPECT_EQ(most, 2);
}

TEST_F(PoleDanceTest, APressAtACustomerWhoIsNotWaitingDoesNothing) {
    Enter();
    Reports reports;
    Counter().SetListener(&Reports::Listen, &reports);
    Res()->SetDifficulty(0);
    using C = PoleDanceCustomerCharacter;
    for (int state : {C::kArriving, C::kServed, C::kServedEffect, C::kLeaving, C::kReturning, C::kFree}) {
        PoleDanceCustomerCharacter& c = Waiting(1, kCircle);
        // Overrides the waiting state just set, so only the state differs from a customer who
        // could be served. Both the right and the wrong button are then tried.
        c.state = state;
        Counter().OnButton(1, kCircle);
        Counter().OnButton(1, kCross);
        EXPECT_EQ(c.state, state);
    }
    EXPECT_TRUE(reports.calls.empty());
    EXPECT_EQ(Res()->life, 4);
    // Counter-check: the same wrong press at a waiting customer is reported once, so the silence
    // above comes from the states and not from a listener that was not connected.
    Waiting(1, kCircle);
    Counter().OnButton(1, kCross);
    ASSERT_EQ(reports.calls.size(), 1u);
    EXPECT_EQ(reports.calls[0], (std::vector<int>{0, 1, 0}));  // lost to a wrong button
}

struct LifeCase {
    int life, lifeMoney, tip;
    int wantLife, wantLifeMoney;
};
// PoleDanceTest already brings gtest's Test base, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second one.
class PoleDanceLives : public PoleDanceTest, public ::testing::WithParamInterface<LifeCase> {};

// A life costs 100 in tips.
TEST_P(PoleDanceLives, TipsBuyLivesUpToFour) {
    const LifeCase c = GetParam();
    Enter();
    Res()->SetDifficulty(0);
    Res()->SetLife(c.life);
    Res()->lifeMoney = c.lifeMoney;
    // With life 1 and a tip of 350, three lives cost 300 and 50 stays. With life 3 and 250, the
    // second hundred is spent though only one life fits. A negative tip is kept as debt, -30, and
    // takes no life.
    Counter().AddLifeMoney(2, c.tip);
    EXPECT_EQ(Res()->life, c.wantLife);
    EXPECT_EQ(Res()->lifeMoney, c.wantLifeMoney);
}
INSTANTIATE_TEST_SUITE_P(Tips, PoleDanceLives,
                         ::testing::Values(LifeCase{1, 0, 350, 4, 50}, LifeCase{1, 90, 20, 2, 10},
                                           LifeCase{3, 0, 250, 4, 50}, LifeCase{4, 60, 30, 4, 90},
                                           LifeCase{4, 90, 30, 4, 20}, LifeCase{4, 0, 250, 4, 50},
                                           LifeCase{2, 0, -30, 2, -30}));

// At four lives a price reached buys nothing: no life icon past the last one
// (the slot after it is the clock) is animated and no life-up is shown.
TEST_F(PoleDanceTest, AtFourLivesTheMoneyIsSpentWithoutTheLifeUp) {
    Enter();
    Res()->SetDifficulty(0);
    Res()->SetLife(PoleDanceResource::kMaxLife);
    ArbeitSprite* clock = Res()->GetSprite(PoleDanceResource::kTimer);
    ASSERT_NE(clock, nullptr);
    // Compared before and after, since what counts is that the call leaves the clock and the
    // life-up alone, whatever they were showing.
    const int clockAnimation = clock->GetAnimation();
    ASSERT_NE(Counter().lifeUp.sprite, nullptr);
    const bool lifeUpShown = Counter().lifeUp.sprite->IsPlaying();
    Res()->lifeMoney = 90;
    Counter().AddLifeMoney(1, 30);
    EXPECT_EQ(Res()->life, PoleDanceResource::kMaxLife);
    EXPECT_EQ(Res()->lifeMoney, 20);
    EXPECT_EQ(clock->GetAnimation(), clockAnimation);
    EXPECT_EQ(Counter().lifeUp.sprite->IsPlaying(), lifeUpShown);
}

// A zero-filled tuning prices a life at 0: the tips are kept and no loop runs.
TEST_F(PoleDanceTest, ALifePriceOfZeroBuysNothingAndEnds) {
    // Twelve bytes is also the wrong size, so every look-up gives 0. Paying off a price of 0 again
    // and again would not bring the money down.
    MapJobPack(JobPack(std::vector<uint8_t>(12, 0)));
    Enter();
    Res()->SetLife(2);
    Counter().AddLifeMoney(0, 40);
    EXPECT_EQ(Res()->life, 2);
    EXPECT_EQ(Res()->lifeMoney, 40);
}

struct GradeCase {
    float elapsed;
    int grade;
};
class PoleDanceGrades : public ::testing::TestWithParam<GradeCase> {};
// Patience 4: more than 3 s left is grade 2, more than 2 s grade 1.
TEST_P(PoleDanceGrades, GradeFromThePatienceLeft) {
    // Both limits are strict: after 1.0 s exactly 3 s are left, which is already grade 1, and
    // after 2.0 s exactly 2 s are left, which is grade 0.
    EXPECT_EQ(PoleDanceCommandBalloon::GradeFor(4.0f, GetParam().elapsed), GetParam().grade);
}
INSTANTIATE_TEST_SUITE_P(Balloon, PoleDanceGrades,
                         ::testing::Values(GradeCase{0.0f, 2}, GradeCase{0.9f, 2}, GradeCase{1.0f, 1},
                                           GradeCase{1.9f, 1}, GradeCase{2.0f, 0}, GradeCase{3.9f, 0}));

TEST_F(PoleDanceTest, TheBalloonShowsTheCircleIconOnlyForCircle) {
    Enter();
    PoleDanceCommandBalloon& b = Counter().customers[0].balloon;
    for (int button : {kCircle, kCross, 1, 0}) {
        b.Show(button, 4.0f);
        const LayoutSpriteControl::SpriteView v = LayoutSpriteControl::View(b.sprites[1]);
        const int shown = button == kCircle ? 16 : 36;
        // The list must hold exactly one part, so showing both icons at once fails too. Any value
        // other than CIRCLE, even 0, gives part 36.
        EXPECT_EQ(v.shownParts, std::vector<int>{shown}) << button;
    }
}

TEST_F(PoleDanceTest, TheRingHangsOnPart12OfTheRingCarrier) {
    Enter();
    PoleDanceCommandBalloon& b = Counter().customers[0].balloon;
    // Checked first, because two null pointers would pass the comparison that follows.
    ASSERT_NE(b.ring.AttachedPart(), nullptr);
    EXPECT_EQ(b.ring.AttachedPart(), b.sprites[2]->GetPart(12));
    EXPECT_NE(b.ring.AttachedPart(), b.sprites[2]->GetPart(13));
}

TEST_F(PoleDanceTest, TheLastLifeLostAsTimeRunsOutIsALoss) {
    PoleDanceGameState* game = Playing();
    Res()->SetLife(0);
    // Less time than the 0.1 s step, so the clock runs out in the same call that finds no life
    // left.
    Res()->time = 0.01f;
    game->Play(0.1f);
    EXPECT_EQ(Res()->cleared, 0);
    EXPECT_EQ(game->subState, PoleDanceGameState::kWaitEnd);
}

TEST_F(PoleDanceTest, ALevelReachedAsTimeRunsOutIsNotCelebrated) {
    PoleDanceGameState* game = Playing();
    Res()->SetLevelProgress(3);
    Res()->time = 0.01f;
    // Reaching the end of the time takes precedence over the level goal of 3: the game counts as
    // cleared, and the level-up is not counted either.
    game->Play(0.1f);
    EXPECT_EQ(Res()->cleared, 1);
    EXPECT_EQ(game->subState, PoleDanceGameState::kWaitEnd);
    EXPECT_EQ(Res()->levelUps, 0);
    // With time left the same level is celebrated.
    PoleDanceGameState* again = Playing();
    Res()->SetLevelProgress(3);
    again->Play(0.1f);
    EXPECT_EQ(again->subState, PoleDanceGameState::kWaitLevelUp);
}

TEST_F(PoleDanceTest, CircleAndCrossInOneFrameServeWithCircle) {
    PoleDanceGameState* game = Playing();
    Waiting(2, kCircle);
    const PadState both = Press(kCircle | kCross);
    // Despite its name, this call also acts on the pad: it serves the customer at the waiter's
    // seat. The waiter starts at the centre, seat 2, where the customer was placed.
    game->IsInputEnabled(&both, 1.0f / 30);
    EXPECT_EQ(Counter().customers[2].state, PoleDanceCustomerCharacter::kServed);
    EXPECT_EQ(Res()->misses, 0);
    EXPECT_EQ(Res()->combo, 1);
    Waiting(2, kCross);
    game->IsInputEnabled(&both, 1.0f / 30);
    EXPECT_EQ(Res()->misses, 1);  // CIRCLE went to a customer who wanted CROSS
}

TEST_F(PoleDanceTest, HoldingLeftStepsOneSeat) {
    PoleDanceGameState* game = Playing();
    const PadState first = Press(kLeft), held = Press(0, kLeft);
    game->IsInputEnabled(&first, 1.0f / 30);
    // A full second of holding without a new press. A repeat would move the target from seat 1 on
    // to 0.
    for (int i = 0; i < 30; ++i) game->IsInputEnabled(&held, 1.0f / 30);
    EXPECT_EQ(Res()->player.GetTarget(), 1);
}

TEST_F(PoleDanceTest, TheClockWarnsFromTen) {
    PoleDanceGameState* game = Playing();
    ArbeitSprite* clock = Res()->GetSprite(PoleDanceResource::kTimer);
    // Takes the time before and after the step and shows it rounded up: 10.5 and 10.01 both read
    // 11, 9.99 reads 10. Row 149 is the normal clock, row 150 the warning.
    game->ShowTime(11.5f, 10.5f);  // shows 11
    EXPECT_EQ(clock->currentRow, 149);
    game->ShowTime(10.5f, 10.01f);  // still 11: nothing changes
    EXPECT_EQ(clock->currentRow, 149);
    game->ShowTime(10.01f, 9.99f);  // shows 10
    EXPECT_EQ(clock->currentRow, 150);
}

struct PayCase {
    int tips, misses, levelUps, cleared, bonusAt1;
    int pay;
};
class PoleDancePay : public PoleDanceTest, public ::testing::WithParamInterface<PayCase> {};
TEST_P(PoleDancePay, TipsBonusAndWage) {
    const PayCase c = GetParam();
    Tuning t = Tuning::Standard();
    // Offset 8 is the bonus for one miss, so bonusAt1 takes effect only in the cases with misses =
    // 1.
    WriteS32LE(t.Difficulty(0) + 8, c.bonusAt1);
    MapJobPack(JobPack(t.bytes));
    Enter();
    Res()->SetDifficulty(0);
    Res()->tips = c.tips;  // set as it stands: the pay clamps on its own
    Res()->misses = c.misses;
    Res()->levelUps = c.levelUps;
    Res()->cleared = c.cleared;
    EXPECT_EQ(Res()->GetPay(), c.pay);
}
// Without a clear the bonus falls away but the wage stays. A bonus of -500 does not reduce the
// tips. In the last case 99999990 + 300 + 50 is capped at 99999999.
INSTANTIATE_TEST_SUITE_P(Pay, PoleDancePay,
                         ::testing::Values(PayCase{100, 0, 2, 1, 250, 100 + 300 + 100},
                                           PayCase{100, 1, 2, 1, 250, 100 + 250 + 100},
                                           PayCase{100, 1, 2, 0, 250, 100 + 100},
                                           PayCase{100, 7, 2, 1, 250, 100 + 100},
                                           PayCase{100, 1, 0, 1, -500, 100},
                                           PayCase{99999990, 0, 1, 1, 250, 99999999}));

TEST_F(PoleDanceTest, ThePayOutAddsTheSameAmountToMoneyAndRecordOnce) {
    Enter();
    Res()->SetDifficulty(0);
    Res()->SetTips(120);
    Res()->cleared = 1;
    Res()->levelUps = 2;
    const int before = GetMoney(PlayerDataPtr);
    Res()->SetState(PoleDanceResource::kResult);
    Frames(40);
    // The result waits for its window to be answered, so the frames before must have brought it
    // up.
    ASSERT_TRUE(JobWindowControl::Notify(1, 0));
    // Several more frames run after the answer, so a pay-out repeated per frame would show as more
    // than 520.
    Frames(5);
    EXPECT_EQ(GetMoney(PlayerDataPtr) - before, 120 + 300 + 100);
    EXPECT_EQ(JobRecords::GetPolePayRecord(JobRecordsPtr), 520);
}

struct RankCase {
    int challenge, cleared, maxCombo;
    int clears, combos;
};
class PoleDanceRanks : public PoleDanceTest, public ::testing::WithParamInterface<RankCase> {};
// The next rank's combo goal is 8; the counts start at 1 and 1.
TEST_P(PoleDanceRanks, OnlyARankChallengeCounts) {
    const RankCase c = GetParam();
    JobRecords::SetPoleClearCount(JobRecordsPtr, 1);
    JobRecords::SetPoleComboCount(JobRecordsPtr, 1);
    Enter();
    Res()->rankChallenge = c.challenge;
    Res()->cleared = c.cleared;
    Res()->maxCombo = uint8_t(c.maxCombo);
    Res()->SetState(PoleDanceResource::kRank);
    Frames(1);
    EXPECT_EQ(JobRecords::GetPoleClearCount(JobRecordsPtr), c.clears);
    EXPECT_EQ(JobRecords::GetPoleComboCount(JobRecordsPtr), c.combos);
}
// Clear and combo count separately, each by one. A combo of 8 meets the goal, 7 does not, and
// without a challenge even 20 changes nothing.
INSTANTIATE_TEST_SUITE_P(Counts, PoleDanceRanks,
                         ::testing::Values(RankCase{0, 1, 20, 1, 1}, RankCase{1, 1, 8, 2, 2}, RankCase{1, 0, 8, 1, 2},
                                           RankCase{1, 1, 7, 2, 1}));

TEST_F(PoleDanceTest, HalfOfTheCameraSwitchesGoToCamera3) {
    Enter();
    PoleDanceCamera& camera = Res()->camera;
    GetRandom()->Seed(11);
    // A copy of the seeded generator yields the same numbers without using up the camera's own.
    RandomGenerator predict = *GetRandom();
    int seen[4] = {};
    for (int i = 0; i < 40; ++i) {
        camera.SetMode(2);
        camera.StartSwitching();
        camera.Update(2.9f);
        EXPECT_EQ(camera.current, i == 0 ? 0 : camera.current);
        camera.Update(0.1f);
        const uint32_t r = predict.Raw();
        // An even first draw picks camera 3; only an odd one takes a second draw for 0 to 2. The
        // prediction must use the same number of draws, or it falls out of step for the rest of
        // the loop.
        const int want = (r & 1u) == 0 ? 3 : int(predict.Raw() % 3u);
        ASSERT_EQ(camera.current, want) << i;
        ++seen[want];
    }
    for (int k = 0; k < 4; ++k) EXPECT_GT(seen[k], 0) << k;
}

TEST_F(PoleDanceTest, TheShakeMovesOnlyInItsLast0_3sAndEndsAtTheBase) {
    Enter();
    PoleDanceCamera& camera = Res()->camera;
    camera.SetMode(0);
    Camera& c = camera.Current();
    // Moves the eye off its base, so that any write by the shake can be seen.
    c.eye = Vector3{1.0f, 1.0f, 1.0f};
    camera.Shake();
    camera.Update(0.09f);  // 0.31 left
    EXPECT_FLOAT_EQ(c.eye.y, 1.0f);
    camera.Update(0.06f);  // 0.25 left: raised by 0.2 sin(2.5 pi)
    EXPECT_NEAR(c.eye.y, 19.2f, 1e-4f);
    EXPECT_NEAR(c.target.y, 16.9f, 1e-4f);
    // Runs past the end by 0.25 s: the eye returns to the base on all axes, and the remaining time
    // stops at 0 instead of going negative.
    camera.Update(0.5f);
    EXPECT_FLOAT_EQ(c.eye.x, 0.0f);
    EXPECT_FLOAT_EQ(c.eye.y, 19.0f);
    EXPECT_FLOAT_EQ(c.eye.z, -17.5f);
    EXPECT_FLOAT_EQ(c.target.y, 16.7f);
    EXPECT_EQ(camera.shakeTime, 0.0f);
}

// A fixed set-up after a dance leaves nothing of the dance's cameras behind,
// and the host draws against the camera in use.
TEST_F(PoleDanceTest, AFixedSetUpResetsEveryCameraAndTheCurrentOneIsTheHosts) {
    Enter();
    PoleDanceCamera& camera = Res()->camera;
    camera.SetMode(2);
    // Leftovers are planted on a camera, and the loop below checks every camera, not just the
    // current one.
    camera.cameras[1].roll = 0.5f;
    camera.current = 1;
    camera.SetMode(1);
    for (Camera& c : camera.cameras) {
        EXPECT_FALSE(c.HasMotion());
        EXPECT_EQ(c.roll, 0.0f);
        EXPECT_FLOAT_EQ(c.eye.x, -3.0f);
        EXPECT_FLOAT_EQ(c.target.z, 5.1f);
    }
    // A step of zero length is enough to hand the current camera to the host. Release() then has
    // to clear that pointer.
    camera.Update(0.0f);
    EXPECT_EQ(ViewCamera::Get(), &camera.cameras[1]);
    camera.Release();
    EXPECT_EQ(ViewCamera::Get(), nullptr);
}

TEST_F(PoleDanceTest, AStepOfOneSeatTakesAnEighthOfASecond) {
    Enter();
    PoleDancePlayerCharacter& player = Res()->player;
    ASSERT_TRUE(player.IsAtCentre());
    player.SetTarget(3);
    // A step of 0 s only starts the walk, so the two steps of 1/16 s after it are measured in
    // full: half a seat each.
    player.Update(0.0f);  // starts walking
    player.Update(1.0f / 16);
    EXPECT_FLOAT_EQ(player.GetSeatValue(), 2.5f);
    player.Update(1.0f / 16);
    EXPECT_FLOAT_EQ(player.GetSeatValue(), 3.0f);
    EXPECT_EQ(player.GetSeat(), 3);
    // The centre is exactly seat 2, not near it.
    Vector3 at{12.0f - 6.0f * 2.001f, 0.0f, 12.0f};
    // A seat's x is 12 - 6 * seat, so 2.001 lies 0.006 off the centre. GetSeat() still answers 2,
    // while IsAtCentre() does not accept it.
    player.figure.SetPosition(&at);
    EXPECT_EQ(player.GetSeat(), 2);
    EXPECT_FALSE(player.IsAtCentre());
    player.SetTarget(0);
    EXPECT_EQ(player.GetTarget(), 0);
    player.SetTarget(-3);
    EXPECT_EQ(player.GetTarget(), 0);
}

TEST_F(PoleDanceTest, TheCrowdStageKeepsNegativesAndStopsAtFour) {
    Enter();
    for (int v : {-2, 0, 3, 4, 9}) {
        Res()->SetCrowdStage(v);
        EXPECT_EQ(Res()->crowdStage, v > 3 ? 4 : v);
    }
}

// Coming back to the counter after a dance shows the crowd's effect of its
// stage: stages 1..4 take "ear001_05_a".."ear001_08_a", stage 0 none.
TEST_F(PoleDanceTest, TheGameShowsTheCrowdEffectOfItsStage) {
    std::vector<int64_t> crowdKeys;
    for (const char* name : {"ear001_05_a", "ear001_06_a", "ear001_07_a", "ear001_08_a"})
        crowdKeys.push_back(int64_t(HashName(name)));
    for (int stage : {0, 1, 2, 3, 4, 9}) {
        SCOPED_TRACE(stage);
        Enter();
        Res()->SetCrowdStage(stage);
        // A mark in the running trace, so that effects created while entering are not counted.
        const size_t before = HostTrace::Calls().size();
        Res()->SetState(PoleDanceResource::kPlay);
        Frames(1);
        std::vector<int64_t> made;
        const std::vector<TraceRecord>& calls = HostTrace::Calls();
        // Only creations of the four crowd effects are collected. The expected list has one entry,
        // so making the effect twice fails, and stage 9 is held at 4 and takes the last name.
        for (size_t k = before; k < calls.size(); ++k)
            if (calls[k].op == "EffectPack::Create" &&
                std::count(crowdKeys.begin(), crowdKeys.end(), calls[k].args[0].i))
                made.push_back(calls[k].args[0].i);
        if (stage == 0)
            EXPECT_TRUE(made.empty());
        else
            EXPECT_EQ(made, std::vector<int64_t>{crowdKeys[std::min(stage, 4) - 1]});
    }
}

TEST_F(PoleDanceTest, TheLevelStopsAtTheMaximumWhileTheLevelUpStillComes) {
    Playing();
    Res()->level = 2;  // difficulty 0's maximum
    Res()->SetLevelProgress(3);
    // No time passes, so the call only evaluates the progress. At the top level the level-up is
    // still raised and the progress goes back to 0, but the level stays at 2.
    Counter().UpdateSpawning(0.0f);
    EXPECT_TRUE(Counter().IsLevelUp());
    EXPECT_EQ(Res()->level, 2);
    EXPECT_EQ(Res()->levelProgress, 0);
}

}  // namespace
