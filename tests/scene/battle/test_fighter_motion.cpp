// The fighter's motion player: restarts and changes, the end of a motion and
// its reaction class, the hold bits, the evade windows and the recovery frame
// of the fighter step, and the sound, effect and signal events the fighter
// loop fires once per frame before it advances every motion.
#include <algorithm>
#include <set>

#include "fighter_motion_support.h"
#include "fighter_test_support.h"
#include "hostcore/control/MotionControl.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleSound.h"
#include "tests/support/ParamName.h"

namespace {

using motion_record::Fields;

// Two keys for the tests' own attack records. Tests that need one motion use kA through Record; kB
// is the different key that makes Change start a new motion or ends what kA left behind.
constexpr uint32_t kA = 0x1100;
constexpr uint32_t kB = 0x2200;
// Lengths, windows and events are written in motion frames, while the player's frame and length
// count ticks, two to a motion frame. A library length of 7 therefore reads back as 14.
constexpr int kFramesPerMotion = 20;  // motion frames of every test motion: 40 ticks

// Shared ground for the scene tests here. The usual order is to load records, take a mark, play,
// update and then read the trace since the mark. Records must be loaded before Play, because
// starting a motion is what puts its flags and events to use.
class FighterMotionTest : public FighterSceneTest {
protected:
    // The base SetUp has to run first, since it provides manager_. A failed ASSERT here makes the
    // test body be skipped, so the tests use player_ and motion_ without checking them again.
    void SetUp() override {
        FighterSceneTest::SetUp();
        // Marks are indexes into the recorded calls, so the records a test makes have to stay in
        // memory until it reads them.
        HostTrace::SetMemoryLimit(1u << 20);
        // One update moves a motion by two ticks, which is one motion frame. The expected
        // positions and the number of updates in the tests rest on this.
        manager_->frameTicks = 2.0f;
        player_ = manager_->fighters->PlayerFighterGet();
        ASSERT_NE(player_, nullptr);
        ASSERT_NE(player_->motion, nullptr);
        motion_ = player_->motion;
    }

    // The battle's attack table with one record per key.
    void Records(std::vector<std::pair<uint32_t, Fields>> rows) {
        // The order is by signed key, so a key with its top bit set, such as 0xB96F48AA, goes
        // ahead of 0x1100. The rows are taken by value, which leaves the caller free to list them
        // in any order.
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return int32_t(a.first) < int32_t(b.first); });
        std::vector<attack_table::Row> table;
        for (const auto& r : rows) {
            table.push_back({r.first, motion_record::Build(r.second)});
            // A record alone gives a motion no length here, so each key also gets the common test
            // length of 20 motion frames.
            MotionControl::SetLength(nullptr, r.first, kFramesPerMotion);
        }
        const attack_table::Bytes bytes = attack_table::Table(table);
        manager_->motionAppend->Load(bytes.data(), uint32_t(bytes.size()));
    }
    void Record(const Fields& fields) { Records({{kA, fields}}); }

    // One frame of a fighter's motion as the fighter loop runs it.
    static void Update(Fighter* f) {
        // The events run before Advance so that they see the position at which the frame began.
        // Advancing first would move the reported position and let a motion pass a frame before
        // its events were looked at.
        f->motion->soundEvents.Update();
        f->motion->effectEvents.Update();
        f->motion->signalEvents.Update();
        f->motion->Advance();
    }

    // Takes a position in the trace rather than a copy. Calls are appended behind it, so one mark
    // can be read several times, and later reads include everything the earlier ones did.
    size_t Mark() const { return HostTrace::Calls().size(); }
    // The records named `name` since `mark`.
    std::vector<TraceRecord> Since(size_t mark, const std::string& name) const {
        std::vector<TraceRecord> out;
        const std::vector<TraceRecord>& all = HostTrace::Calls();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].op == name) out.push_back(all[i]);
        return out;
    }
    // Argument `arg` of each record named `name` since `mark`.
    std::vector<int> ArgsSince(size_t mark, const std::string& name, int arg) const {
        std::vector<int> out;
        // The index is not checked against the record, so the caller has to name an argument that
        // this kind of call really has, and one that fits an int.
        for (const TraceRecord& r : Since(mark, name)) out.push_back(int(r.args[arg].AsInt()));
        return out;
    }
    // These are bank cue numbers and not the codes written in the record: battle cue 5 is reported
    // as 3.
    std::vector<int> CuesSince(size_t mark) const { return ArgsSince(mark, "SePlayer::PlayCue", 1); }
    std::vector<int> SpawnsSince(size_t mark) const { return ArgsSince(mark, "BattleEffectManager::SpawnOneShot", 0); }

    // Both are borrowed from the manager's scene in SetUp, and the fixture never deletes them.
    Fighter* player_ = nullptr;
    FighterMotion* motion_ = nullptr;
};

// --- starting motions ---

TEST_F(FighterMotionTest, PlayRestartsTheCurrentMotionAndItsFrameZeroEventsFireAgainChangeLeavesItPlaying) {
    Fields s;
    s.sounds = {{5, 0}};  // battle cue 5 (bank cue 3) at frame 0
    Record(s);
    size_t mark = Mark();
    ASSERT_TRUE(motion_->Play(kA, 0, false, nullptr));
    Update(player_);
    Update(player_);
    Update(player_);
    // Three updates give 4 ticks and not 6, because the first one shows the fresh frame 0 and
    // leaves it there: 0, then 2, then 4.
    EXPECT_FLOAT_EQ(motion_->frame, 4.0f);
    EXPECT_EQ(CuesSince(mark), (std::vector<int>{3}));

    // The key is already current, so Change returns false and touches neither the position nor the
    // events. The cue count after the next update proves that frame 0 was not armed again.
    EXPECT_FALSE(motion_->Change(kA, 0, false, nullptr));
    EXPECT_FLOAT_EQ(motion_->frame, 4.0f);
    Update(player_);
    EXPECT_EQ(CuesSince(mark).size(), 1u);

    EXPECT_TRUE(motion_->Play(kA, 0, false, nullptr));
    EXPECT_EQ(motion_->frame, 0.0f);
    Update(player_);
    EXPECT_EQ(CuesSince(mark), (std::vector<int>{3, 3}));
}

TEST_F(FighterMotionTest, MotionsComeFromTheCommonTheOwnersOrTheOwnLibrary) {
    Records({{kA, Fields()}, {kB, Fields()}});
    // Any fighter but the player will do; the choice only avoids handing the player in as the
    // owner of its own motion.
    Fighter* partner = FighterAt(manager_->playerSlot == 1 ? 2 : 1);
    motion_->ClearLibrary();  // the motion sets loaded with the model hold every motion
    // The two keys are put in different places so that each lookup can succeed in one only: 0x3300
    // in the partner's library, 0x4400 in the common one. The lengths 7 and 9 tell them apart as
    // 14 and 18 ticks.
    MotionControl::SetLength(&partner->motion->library, 0x3300, 7);
    MotionControl::SetLength(manager_->motionLibrary, 0x4400, 9);

    const size_t mark = Mark();
    EXPECT_TRUE(motion_->Play(0x3300, 0, false, partner));
    EXPECT_EQ(motion_->length, 14.0f);
    // The third argument opens the common library to the lookup, and the fourth names the fighter
    // whose library may be used.
    EXPECT_TRUE(motion_->Play(0x4400, 0, true, partner));
    EXPECT_EQ(motion_->length, 18.0f);
    EXPECT_TRUE(Since(mark, "FighterMotion::Missing").empty());
    // Neither is in the fighter's own library: the last motion plays on, and
    // the trace names the fighter and the key it lacked, once per lookup.
    EXPECT_FALSE(motion_->Play(0x3300, 0, false, nullptr));
    EXPECT_EQ(motion_->length, 18.0f);
    EXPECT_FALSE(motion_->Play(0x8800, 0, true, nullptr));
    // The failed Play has already made 0x8800 the current key, so Change finds nothing to change.
    // That is why two missing records are expected from three failed calls.
    EXPECT_FALSE(motion_->Change(0x8800, 0, true, nullptr));  // the same key: no new lookup
    EXPECT_EQ(motion_->length, 18.0f);
    const std::vector<TraceRecord> missing = Since(mark, "FighterMotion::Missing");
    ASSERT_EQ(missing.size(), 2u);
    // Each row is the slot, the key and the third argument of Play, so the last column is 0 for
    // the lookup without the common library and 1 for the one with it.
    const int64_t expected[2][3] = {{player_->slot, 0x3300, 0}, {player_->slot, 0x8800, 1}};
    for (size_t i = 0; i < 2; ++i)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(missing[i].args[a].AsInt(), expected[i][a]) << i << ", " << a;
}

TEST_F(FighterMotionTest, ANewMotionClearsTheCameraCueAndTheEffectStops) {
    Records({{kA, Fields()}, {kB, Fields()}});
    motion_->Play(kA, 0, false, nullptr);
    // The four values are set by hand, so whatever differs later was done by Change. Asking for
    // the same key must leave them alone; only a motion that really starts clears the first three.
    motion_->signalEvents.signal = 12;
    motion_->effectEvents.suppressed = 1;
    motion_->effectEvents.noFollowUp = 1;
    motion_->soundEvents.voiceOverride = 1;
    EXPECT_FALSE(motion_->Change(kA, 0, false, nullptr));
    EXPECT_EQ(motion_->signalEvents.signal, 12);

    EXPECT_TRUE(motion_->Change(kB, 0, false, nullptr));
    EXPECT_EQ(motion_->signalEvents.signal, 0);
    EXPECT_EQ(motion_->effectEvents.suppressed, 0);
    EXPECT_EQ(motion_->effectEvents.noFollowUp, 0);
    EXPECT_EQ(motion_->soundEvents.voiceOverride, 1);  // kept for the next voice line
}

TEST_F(FighterMotionTest, KeyBlocksFillTheirPlaceInTheKeyTable) {
    // One buffer serves every block. SetKeyBlock is given no length, so the buffer has to be as
    // long as the longest block it fills, and the 77 words are used up by the one at indexes 170
    // to 246. Word i holds 0xA000 + i, so a key read back tells which word landed there.
    uint8_t words[77 * 4];
    for (uint32_t i = 0; i < 77; ++i) WriteU32LE(words + 4 * i, 0xA000 + i);
    for (int block = 0; block < FighterMotion::kKeyBlocks; ++block) motion_->SetKeyBlock(block, words);
    EXPECT_EQ(motion_->GetKey(0), 0xA000u);
    EXPECT_EQ(motion_->GetKey(19), 0xA013u);
    EXPECT_EQ(motion_->GetKey(20), 0xA000u);   // punch block
    EXPECT_EQ(motion_->GetKey(74), 0xA036u);   // its 55th word
    EXPECT_EQ(motion_->GetKey(246), 0xA04Cu);  // heat block's 77th word
    // Indexes 247 and 248 both give the first word, so each is the start of a block of its own.
    EXPECT_EQ(motion_->GetKey(247), 0xA000u);
    EXPECT_EQ(motion_->GetKey(248), 0xA000u);
    // The table ends at index 248. One past the end and a negative index both read as 0, which
    // callers can take as no key.
    EXPECT_EQ(motion_->GetKey(249), 0u);
    EXPECT_EQ(motion_->GetKey(-1), 0u);

    // The last argument decides whether the key table survives: true leaves the keys in place,
    // false empties the table.
    player_->SetUp(player_->slot, player_->code, -1, true);  // keeps the model and motions
    EXPECT_EQ(motion_->GetKey(0), 0xA000u);
    player_->SetUp(player_->slot, player_->code, -1, false);
    EXPECT_EQ(motion_->GetKey(0), 0u);
}

TEST_F(FighterMotionTest, ActivationPlaysTheIdleMotionPausedUntilItIsPlayedAgain) {
    Fields stand;
    stand.flags = 1;  // loops
    Record(stand);
    uint8_t base[20 * 4] = {};
    // The first word of block 0 is the fighter's motion 0, which is its idle motion when it is
    // rested and holds nothing.
    WriteU32LE(base, kA);
    motion_->SetKeyBlock(0, base);
    player_->Activate(true);
    EXPECT_EQ(motion_->motionKey, kA);
    EXPECT_NE(motion_->flags & kMotionPaused, 0u);
    Loop();
    Loop();
    EXPECT_EQ(motion_->frame, 0.0f);

    player_->PlayIdleMotion();  // restarts it, unpaused
    Loop();
    Loop();
    // Of the two loops after the restart the first shows frame 0 and the second moves it, so 2
    // ticks are right and 4 would mean the fresh frame was skipped.
    EXPECT_FLOAT_EQ(motion_->frame, 2.0f);
}

// The idle motion is the walk's stand: a weapon's stand, a tired stand, or
// the style's own motion 0 for a fresh, empty-handed fighter.
TEST_F(FighterMotionTest, TheIdleMotionIsTheWalksStandForTheFightersState) {
    uint8_t base[20 * 4] = {};
    WriteU32LE(base, kA);
    motion_->SetKeyBlock(0, base);
    const struct {
        const char* name;
        bool weapon;
        float stamina;
        uint32_t key;
    } cases[] = {
        {"fresh", false, 1.0f, kA},
        {"holding a weapon of no kind row (kind 1)", true, 1.0f, 0xB96F48AA},
        {"out of breath", false, 0.1f, 0x32188CA2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets both the weapon bit and the stamina afresh. Without this line the weapon
        // of the second case would still be held in the third and hide the tired stand.
        player_->flags &= ~uint32_t(kFighterHoldsWeapon);
        if (c.weapon) player_->flags |= kFighterHoldsWeapon;
        player_->stamina->ratio = c.stamina;
        player_->PlayIdleMotion();
        EXPECT_EQ(motion_->motionKey, c.key);
    }
    player_->flags &= ~uint32_t(kFighterHoldsWeapon);
}

// --- the hold bits ---

TEST_F(FighterMotionTest, AHoldingMotionMarksItsFirstUpdateThenHoldsTheShadeUntilTheNextMotion) {
    Fields hold;
    // This record flag is what makes kA a holding motion. kB is built without it, so playing kB
    // has to end the hold.
    hold.flags = 0x1000;
    Records({{kA, hold}, {kB, Fields()}});
    motion_->Play(kA, 0, false, nullptr);
    // The result tells whether a hold refused the value: false means the strength was taken, true
    // that the old one stands. So 0.5 is accepted here, and the 0.9 offered during the hold must
    // not show up in GetShadeStrength.
    EXPECT_FALSE(player_->SetShadeStrength(0.5f));
    motion_->Advance();
    // The hold takes two updates. The first sets only the mark, and the second replaces the mark
    // with the hold bit, so the shade can still be set between them.
    EXPECT_EQ(motion_->flags & (kMotionHoldMarked | kMotionHold), uint32_t(kMotionHoldMarked));
    EXPECT_FALSE(player_->SetShadeStrength(0.5f));
    motion_->Advance();
    EXPECT_EQ(motion_->flags & (kMotionHoldMarked | kMotionHold), uint32_t(kMotionHold));
    EXPECT_TRUE(player_->SetShadeStrength(0.9f));
    motion_->Advance();
    EXPECT_TRUE(motion_->IsHolding());
    EXPECT_FLOAT_EQ(player_->GetShadeStrength(), 0.5f);

    motion_->Play(kB, 0, false, nullptr);
    motion_->Advance();
    motion_->Advance();
    EXPECT_FALSE(motion_->IsHolding());
    EXPECT_FALSE(player_->SetShadeStrength(0.9f));
}

// --- the end of a motion ---

struct EndCase {
    // The reaction class stored in the record.
    int kind;
    // Whether the fighter carries kFighterStayDown when the motion ends.
    bool stayDown;
    // The action expected after the end, starting from action 23.
    int action;
    // The lying or kneeling bits that must be left; 0 means that both kinds are cleared.
    uint32_t kindFlags;
};

class MotionEndTest : public FighterMotionTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MotionEndTest, TheReactionClassSetsTheKindFlagsAndTheFollowUpAction) {
    const EndCase& c = GetParam();
    Fields s;
    s.kind = uint32_t(c.kind);
    Record(s);
    motion_->Play(kA, 0, false, nullptr);
    player_->action->ChangeAction(23);
    player_->action->rerun = 0;
    // Both kinds of bits are set beforehand, so the final comparison also proves that stale ones
    // are removed. Class 3 expects 0, which would fail if EndMotion merely added bits.
    player_->flags |= kFighterLying | kFighterKneeling;
    if (c.stayDown) player_->flags |= kFighterStayDown;

    // The argument forces the end. Without it a motion that is still running is left alone, which
    // lets an action call EndMotion(false) on every step.
    EXPECT_FALSE(motion_->EndMotion(false));  // not ended yet
    EXPECT_EQ(player_->GetActionId(), 23);
    EXPECT_TRUE(motion_->EndMotion(true));
    EXPECT_EQ(player_->GetActionId(), c.action);
    EXPECT_EQ(player_->action->rerun, 1);
    EXPECT_EQ(player_->flags & (kFighterLying | kFighterKneeling), c.kindFlags);
}

// Staying down changes the action but not the flags: class 10 gives lying 1 both ways, with action
// 33 when staying down and 40 otherwise. Class 2 does the same with 34 and 39. Class 3 gives 35
// either way, and classes 0 and 22 fall back to action 0.
INSTANTIATE_TEST_SUITE_P(Kinds, MotionEndTest,
                         ::testing::Values(EndCase{10, false, 40, kFighterLying1},
                                           EndCase{10, true, 33, kFighterLying1}, EndCase{8, false, 40, kFighterLying1},
                                           EndCase{21, true, 33, kFighterLying2}, EndCase{9, false, 40, kFighterLying2},
                                           EndCase{2, false, 39, kFighterKneeling},
                                           EndCase{2, true, 34, kFighterKneeling}, EndCase{3, false, 35, 0},
                                           EndCase{3, true, 35, 0}, EndCase{0, true, 0, 0}, EndCase{22, false, 0, 0}),
                         test_names::By<EndCase>([](const EndCase& c) {
                             // Class numbers repeat in the list, so the suffix is needed to keep
                             // the generated names unique.
                             return "kind" + std::to_string(c.kind) + (c.stayDown ? "_staying_down" : "_getting_up");
                         }));

TEST_F(FighterMotionTest, ALyingMotionEndingWhileStayingDownGoesDownWithinTheSameUpdate) {
    Fields s;
    s.kind = 10;
    Record(s);
    // This has to come before the cast of the walk below, which relies on the walk being a logging
    // one.
    LogAllWalks();
    auto* down = SceneNew<LoggingAction<ActionDown>>(&log_);
    down->Bind(player_);
    // The old action is deleted before its pointer is overwritten, since nothing else here would
    // free it. The new one is already bound to the fighter by then.
    SceneDelete(player_->action->down);
    player_->action->down = down;
    auto* walk = static_cast<LoggingAction<ActionWalk>*>(player_->action->walk);
    walk->then = [this] { motion_->EndMotion(false); };
    motion_->Play(kA, 0, false, nullptr);
    player_->flags |= kFighterStayDown;
    down->SetInjuryMark(1, 2);  // left from an injury handed over while lying before

    // The 40 ticks take about 20 loops, so 30 is enough. The limit turns a motion that never ends
    // into a failed assertion instead of an endless loop.
    int frames = 0;
    while (!motion_->IsEnd() && frames++ < 30) Loop();
    ASSERT_TRUE(motion_->IsEnd());
    // The actions run before the motion advances, so the walk has not yet seen the end reached in
    // this last loop. It finds it in the next one.
    EXPECT_EQ(player_->GetActionId(), 0);

    const std::vector<int> stepped = Loop();
    // EndMotion asks for a rerun, so the loop steps the new action in the same update and then
    // clears the request. A count of 1 would mean one frame spent between the two actions.
    EXPECT_EQ(std::count(stepped.begin(), stepped.end(), player_->slot), 2);  // the walk, then the down
    EXPECT_EQ(player_->GetActionId(), 33);
    EXPECT_NE(player_->flags & kFighterLying1, 0u);
    EXPECT_EQ(player_->action->rerun, 0);
    // It lies afresh: a hit while lying continues without the old injury.
    EXPECT_EQ(down->injuryMark, 0);
    EXPECT_EQ(down->injurySlot, 0);
}

// --- the fighter step ---

struct MotionStepCase {
    int frame;  // ticks
    uint32_t flags;
};

class MotionWindowTest : public FighterMotionTest, public ::testing::WithParamInterface<MotionStepCase> {};

// Window A covers ticks 4..8, window B 6..10; the motion recovers at 12
// with reaction class 9 (lying 2).
TEST_P(MotionWindowTest, TheStepSetsTheEvadeFlagsInsideTheWindowsAndTheKindFlagsOnceRecovered) {
    Fields s;
    s.kind = 9;
    s.windowA[0] = 2;
    s.windowA[1] = 4;
    s.windowB[0] = 3;
    s.windowB[1] = 5;
    s.recoverFrame = 6;
    Record(s);
    LogWalk(player_->slot);  // a walk that leaves the motion alone
    motion_->Play(kA, 0, false, nullptr);
    // The position is set directly, so each case tests one tick without playing up to it.
    motion_->frame = float(GetParam().frame);
    player_->Step(0.0f);
    EXPECT_EQ(player_->flags & (kFighterEvading | kFighterLying | kFighterKneeling), GetParam().flags);
}

// Both ends of a window count. At tick 8 windows A and B still overlap, so both evade bits are
// set; at 9 only B is left, and at 11 neither. From tick 12 on the kind flag appears, although the
// motion runs to 40.
INSTANTIATE_TEST_SUITE_P(
    Frames, MotionWindowTest,
    ::testing::Values(MotionStepCase{0, 0}, MotionStepCase{3, 0}, MotionStepCase{4, kFighterEvadeHigh},
                      MotionStepCase{6, kFighterEvading}, MotionStepCase{8, kFighterEvading},
                      MotionStepCase{9, kFighterEvadeLow}, MotionStepCase{10, kFighterEvadeLow}, MotionStepCase{11, 0},
                      MotionStepCase{12, kFighterLying2}, MotionStepCase{30, kFighterLying2}),
    test_names::By<MotionStepCase>([](const MotionStepCase& c) { return "tick" + std::to_string(c.frame); }));

// --- the fighter loop ---

TEST_F(FighterMotionTest, TheLoopAdvancesEveryAliveFightersMotionOnceAfterTheActionsRan) {
    Fields s;
    s.flags = 1;  // loops
    s.sounds = {{5, 0}};
    Record(s);
    LogAllWalks();
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        Fighter* f = FighterAt(i);
        f->motion->Play(kA, 0, false, nullptr);
        // The fighter is captured by value because each pass has its own, while all four walks
        // write to the one list. The cast needs the logging walks installed above.
        static_cast<LoggingAction<ActionWalk>*>(f->action->walk)->then = [f, &seen] {
            seen.push_back(f->motion->frame);
        };
    }
    size_t mark = Mark();
    Loop();  // the fresh frame 0 is shown once; its events fire
    EXPECT_EQ(CuesSince(mark).size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(FighterAt(i)->motion->frame, 0.0f) << i;

    // The first loop has already added four positions, which would spoil the comparison.
    seen.clear();
    Loop();
    // The walks still saw 0 while the motions stand at 2 afterwards, so the advance comes after
    // the actions.
    EXPECT_EQ(seen, (std::vector<float>{0, 0, 0, 0}));
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(FighterAt(i)->motion->frame, 2.0f) << i;
    // This second loop also began at frame 0, yet nothing fired again: an event goes off once,
    // even when its frame is shown twice.
    EXPECT_EQ(CuesSince(mark).size(), 4u);
}

// --- events ---

struct DoubledCase {
    bool doubled;
    float firedAt;  // the play position the event fired after (ticks)
};

class DoubledFramesTest : public FighterMotionTest, public ::testing::WithParamInterface<DoubledCase> {};

// The stored frame 5 is tick 10, and the doubled bit makes it tick 20. Comparing the whole list
// also proves that the event fires just once in the 25 updates, which run past the motion's 40
// ticks.
TEST_P(DoubledFramesTest, AnEventFiresWhenThePlayPositionPassesItsFrameDoubledWithTheBit) {
    Fields s;
    s.sounds = {{5, 5}};  // motion frame 5: tick 10
    Record(s);
    motion_->Play(kA, 0, false, nullptr);
    if (GetParam().doubled) motion_->SetDoubledEventFrames();
    std::vector<float> firedAt;
    for (int i = 0; i < 25; ++i) {
        const size_t mark = Mark();
        // Read before Update, which would otherwise have advanced the position already.
        const float at = motion_->frame;
        Update(player_);
        if (!CuesSince(mark).empty()) firedAt.push_back(at);
    }
    EXPECT_EQ(firedAt, (std::vector<float>{GetParam().firedAt}));
}

INSTANTIATE_TEST_SUITE_P(Bits, DoubledFramesTest,
                         ::testing::Values(DoubledCase{false, 10.0f}, DoubledCase{true, 20.0f}),
                         test_names::By<DoubledCase>([](const DoubledCase& c) {
                             return c.doubled ? "doubled" : "as_stored";
                         }));

TEST_F(FighterMotionTest, APausedMotionFiresNoSoundEffectOrSignalEvents) {
    Fields s;
    s.sounds = {{5, 0}};
    s.effects = {{4, 0}};
    s.signals = {{6, 0}};
    Record(s);
    size_t mark = Mark();
    motion_->Play(kA, 0, false, nullptr);
    // The pause has to follow Play, because Play starts a motion unpaused.
    motion_->SetPaused(true);
    for (int i = 0; i < 3; ++i) Update(player_);
    EXPECT_TRUE(CuesSince(mark).empty());
    EXPECT_TRUE(SpawnsSince(mark).empty());
    EXPECT_EQ(motion_->signalEvents.signal, 0);

    motion_->Play(kA, 0, false, nullptr);  // unpaused
    Update(player_);
    EXPECT_EQ(CuesSince(mark).size(), 1u);
    EXPECT_FALSE(SpawnsSince(mark).empty());
    EXPECT_EQ(motion_->signalEvents.signal, 6);
}

TEST_F(FighterMotionTest, TheRandomLineCodePlaysLinesElevenToThirteenAndAnOverrideLineTenOnce) {
    Fields s;
    s.sounds = {{MotionSoundEvents::kRandomLineCode, 0}};
    Record(s);
    // Voice lines 10..13 are the voice cues 4, 10, 11, 12 of the fighter's bank.
    const std::set<int> lines11to13{10, 11, 12};
    size_t mark = Mark();
    // The choice is random, so the runs check that every cue is one of the three, and not that all
    // three turn up.
    for (int i = 0; i < 30; ++i) {
        motion_->Play(kA, 0, false, nullptr);
        Update(player_);
    }
    const std::vector<int> cues = CuesSince(mark);
    ASSERT_EQ(cues.size(), 30u);
    for (int cue : cues) EXPECT_EQ(lines11to13.count(cue), 1u) << cue;

    motion_->soundEvents.voiceOverride = 1;
    mark = Mark();
    motion_->Play(kA, 0, false, nullptr);
    Update(player_);
    EXPECT_EQ(CuesSince(mark), (std::vector<int>{4}));
    EXPECT_EQ(motion_->soundEvents.voiceOverride, 0);
    EXPECT_EQ(manager_->sound->watched[player_->slot], 1);

    mark = Mark();
    motion_->Play(kA, 0, false, nullptr);
    Update(player_);
    ASSERT_EQ(CuesSince(mark).size(), 1u);
    EXPECT_EQ(lines11to13.count(CuesSince(mark)[0]), 1u);
}

TEST_F(FighterMotionTest, MutedCuesAndVoicelessFightersLeaveOnlyWhatTheyMayPlay) {
    Fields s;
    s.sounds = {{5, 0}, {130, 0}};  // cue 5 (bank cue 3), voice line 2 (bank cue 6)
    Record(s);
    size_t mark = Mark();
    motion_->Play(kA, 0, false, nullptr);
    Update(player_);
    EXPECT_EQ(CuesSince(mark), (std::vector<int>{3, 6}));

    mark = Mark();
    motion_->Play(kA, 0, false, nullptr);
    // Set after Play, which drops the bit: cue 3 is heard again in the last part although nothing
    // there clears it. The mute stops battle cues and lets voice lines through.
    motion_->flags |= kMotionMuteCues;
    Update(player_);
    EXPECT_EQ(CuesSince(mark), (std::vector<int>{6}));

    mark = Mark();
    // A fighter with this code has no voice, so the voice line is dropped and the battle cue
    // stays.
    player_->code = 38101;
    motion_->Play(kA, 0, false, nullptr);
    Update(player_);
    EXPECT_EQ(CuesSince(mark), (std::vector<int>{3}));
}

TEST_F(FighterMotionTest, CueTenIsSilentForAWalkingFighterOtherThanThePlayer) {
    Fields s;
    s.sounds = {{10, 0}};  // bank cue 13
    Record(s);
    Fighter* other = FighterAt(manager_->playerSlot == 3 ? 2 : 3);
    for (Fighter* f : {player_, other}) {
        f->action->ChangeAction(0);
        f->motion->Play(kA, 0, false, nullptr);
    }
    size_t mark = Mark();
    Update(player_);
    Update(other);
    // Both fighters were updated, so a single cue means that one of them stayed silent.
    EXPECT_EQ(CuesSince(mark), (std::vector<int>{13}));

    // The same fighter plays the cue once it leaves action 0, so the silence depends on walking
    // and not on the fighter alone.
    other->action->ChangeAction(23);
    other->motion->Play(kA, 0, false, nullptr);
    mark = Mark();
    Update(other);
    EXPECT_EQ(CuesSince(mark), (std::vector<int>{13}));
}

struct CrowdCase {
    int code;
    float healthRatio;
    float strength;
};

// Needs no scene, because CrowdStrength is a static function of its two arguments.
class CrowdStrengthTest : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(CrowdStrengthTest, BaseByCueTimesTheHealthFactor) {
    EXPECT_FLOAT_EQ(MotionSoundEvents::CrowdStrength(GetParam().code, GetParam().healthRatio), GetParam().strength);
}

// Cue 7 shows the factor: it is 64 at full health, as the stage test below uses, and 80 at a ratio
// of 0.6, which is 64 x 1.25. A cue with base 0, such as 10, stays at 0 however low the health is.
INSTANTIATE_TEST_SUITE_P(Cues, CrowdStrengthTest,
                         ::testing::Values(CrowdCase{4, 1.0f, 38.4f}, CrowdCase{13, 0.2f, 67.2f},
                                           CrowdCase{7, 0.6f, 80.0f}, CrowdCase{35, 0.4f, 96.0f},
                                           CrowdCase{22, 0.75f, 38.4f}, CrowdCase{10, 0.1f, 0.0f},
                                           CrowdCase{36, 1.0f, 0.0f}),
                         test_names::By<CrowdCase>([](const CrowdCase& c) {
                             return "cue" + std::to_string(c.code) + "_health" +
                                    std::to_string(int(c.healthRatio * 100));
                         }));

TEST_F(FighterMotionTest, OnStageNineTheCrowdCheersAtTheStrengthOfTheBlow) {
    Fields s;
    s.sounds = {{7, 0}, {10, 0}};  // strength 64, then 0
    Record(s);
    // Full health makes the factor 1, so the expected volume is the plain 64 of cue 7.
    player_->health->ratio = 1.0f;
    size_t mark = Mark();
    motion_->Play(kA, 0, false, nullptr);
    Update(player_);
    EXPECT_TRUE(Since(mark, "SePlayer::PlayCueVolume").empty());  // the sample stage is not 9

    manager_->startInfo->stage = 9;
    mark = Mark();
    motion_->Play(kA, 0, false, nullptr);
    Update(player_);
    const std::vector<TraceRecord> cheers = Since(mark, "SePlayer::PlayCueVolume");
    ASSERT_FALSE(cheers.empty());
    // Cue 42 must come first, and cue 43 may or may not follow it, so one or two records are
    // right. Cue 10 has strength 0 and must add none.
    ASSERT_LE(cheers.size(), 2u);
    EXPECT_EQ(cheers[0].args[1].AsInt(), 42);
    EXPECT_EQ(cheers[0].args[2].AsInt(), 64);
    if (cheers.size() == 2) {
        EXPECT_EQ(cheers[1].args[1].AsInt(), 43);
    }
}

TEST_F(FighterMotionTest, SignalsShakeTheCameraForThePlayerAndStoreTheCameraCue) {
    Fields s;
    // Signals 1 and 3 shake at levels 0 and 2, one less than their number. Signal 9 is kept as the
    // camera cue, and 29 comes after it to prove that it does not overwrite the 9.
    s.signals = {{1, 0}, {3, 0}, {9, 0}, {29, 0}};
    Record(s);
    size_t mark = Mark();
    motion_->Play(kA, 0, false, nullptr);
    Update(player_);
    EXPECT_EQ(ArgsSince(mark, "BattleCameraShake::StartLevel", 1), (std::vector<int>{0, 2}));
    EXPECT_EQ(motion_->signalEvents.signal, 9);

    // A fighter the player did not hit last shakes nothing.
    Fighter* other = FighterAt(manager_->playerSlot == 3 ? 2 : 3);
    // Naming the fighter itself as its last attacker rules the player out. The shake then stays
    // away, but the signal is still stored.
    other->lastAttacker = other;
    mark = Mark();
    other->motion->Play(kA, 0, false, nullptr);
    Update(other);
    EXPECT_TRUE(Since(mark, "BattleCameraShake::StartLevel").empty());
    EXPECT_EQ(other->motion->signalEvents.signal, 9);
}

TEST_F(FighterMotionTest, HitEffectThreeDoesNothingWhileSlammedIntoAWall) {
    Fields s;
    s.effects = {{3, 0}};
    Record(s);
    player_->action->ChangeAction(28);
    size_t mark = Mark();
    motion_->Play(kA, 0, false, nullptr);
    Update(player_);
    EXPECT_TRUE(SpawnsSince(mark).empty());
    EXPECT_TRUE(Since(mark, "BattleEffectManager::StartHitFlash").empty());

    // The mark is not renewed, as the first part left no records behind it. The same event now
    // works, so it was the action that held it back.
    player_->action->ChangeAction(23);
    motion_->Play(kA, 0, false, nullptr);
    Update(player_);
    EXPECT_EQ(SpawnsSince(mark), (std::vector<int>{2, 8}));  // the spark, then the follow-up of level 2
    EXPECT_EQ(ArgsSince(mark, "BattleEffectManager::StartHitFlash", 1), (std::vector<int>{-1}));
}

struct HitEffectCase {
    int code;
    bool quiet;
    bool noFollowUp;
    // Effect kinds in the order they are spawned, the spark first and then its follow-up.
    std::vector<int> kinds;
    // Flash arguments, empty when no flash is started.
    std::vector<int> flashes;
};

class HitEffectTest : public FighterMotionTest, public ::testing::WithParamInterface<HitEffectCase> {};

TEST_P(HitEffectTest, TheEventNumberPicksTheSparkItsFlashAndTheFollowUp) {
    const HitEffectCase& c = GetParam();
    // Puts the fighter outside action 28, in which hit effect 3 would do nothing.
    player_->action->ChangeAction(23);
    motion_->effectEvents.noFollowUp = c.noFollowUp;
    const size_t mark = Mark();
    // Fired directly, so no record or playing motion is needed and only the number and the two
    // switches matter.
    motion_->effectEvents.FireHitEffect(c.code, c.quiet);
    EXPECT_EQ(SpawnsSince(mark), c.kinds);
    EXPECT_EQ(ArgsSince(mark, "BattleEffectManager::StartHitFlash", 1), c.flashes);
}

// Event 4 spawns spark 0 with follow-up 6 and flash 2. noFollowUp removes only the 6, while a
// quiet event loses both the follow-up and the flash. Number 79 still has an effect and 80 has
// none.
INSTANTIATE_TEST_SUITE_P(
    Codes, HitEffectTest,
    ::testing::Values(HitEffectCase{1, false, false, {0, 6}, {-1}}, HitEffectCase{3, true, false, {2}, {}},
                      HitEffectCase{4, false, false, {0, 6}, {2}}, HitEffectCase{23, false, false, {1, 7}, {3}},
                      HitEffectCase{79, false, false, {3, 8}, {3}}, HitEffectCase{60, true, false, {2}, {}},
                      HitEffectCase{4, false, true, {0}, {2}}, HitEffectCase{80, false, false, {}, {}}),
    test_names::By<HitEffectCase>([](const HitEffectCase& c) {
        return "event" + std::to_string(c.code) + (c.quiet ? "_quiet" : "") + (c.noFollowUp ? "_no_follow_up" : "");
    }));

TEST_F(FighterMotionTest, TheEventCodeTurnsTheEffectFromTheFightersYaw) {
    player_->action->ChangeAction(23);
    player_->facing->angles.y = 100.0f;
    // The number sits in the low seven bits, with the pitch steps from bit 7 and the yaw steps
    // from bit 11: 4 + 256 + 8192 = 8452. The yaw is added to the fighter's own, 100 + 90 = 190,
    // while the pitch of 45 stands alone.
    const int code = 4 | (2 << 7) | (4 << 11);  // pitch 2 x 22.5, yaw 4 x 22.5
    const size_t mark = Mark();
    // Quiet, so that the spark is the only spawn and the first record is surely the one to check.
    motion_->effectEvents.FireHitEffect(code, true);
    const std::vector<TraceRecord> spawns = Since(mark, "BattleEffectManager::SpawnOneShot");
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_FLOAT_EQ(float(spawns[0].args[4].AsFloat()), 45.0f);
    EXPECT_FLOAT_EQ(float(spawns[0].args[5].AsFloat()), -170.0f);  // 190 wrapped
    EXPECT_FLOAT_EQ(float(spawns[0].args[6].AsFloat()), 0.0f);
}

TEST_F(FighterMotionTest, TrailsFollowTheNextHitEntryOfAWeaponSwing) {
    Fields s;
    s.hits = {{4, 6, 19}};           // part 3 (19 - 16), from motion frame 4
    s.effects = {{92, 2}, {92, 5}};  // the second lies after the hit's start
    Record(s);
    motion_->Play(kA, 0, false, nullptr);
    size_t mark = Mark();
    // Eight updates reach tick 12 and so pass both effect events, at ticks 4 and 10. Fewer would
    // leave the second one untested.
    for (int i = 0; i < 8; ++i) Update(player_);
    EXPECT_TRUE(Since(mark, "BattleEffectManager::StartTrail").empty());  // not swinging a weapon

    player_->action->ChangeAction(16);
    motion_->Play(kA, 0, false, nullptr);
    mark = Mark();
    for (int i = 0; i < 12; ++i) Update(player_);
    const std::vector<TraceRecord> trails = Since(mark, "BattleEffectManager::StartTrail");
    // The event at motion frame 2 finds the hit that starts at 4. The one at frame 5 has no later
    // hit to follow, so it starts no trail.
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(trails[0].args[1].AsInt(), 92);
    EXPECT_EQ(trails[0].args[2].AsInt(), 15);
}

}  // namespace
