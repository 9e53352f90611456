// The motion player: starting motions by key through the motion library, the
// play position advanced at the battle's step, the end and the loop, the
// blend-in countdown and the one-shot bits.
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <vector>

#include "host/Motion.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/BattleMotionBase.h"
#include "tests/scene/battle/attack_table_builder.h"
#include "tests/scene/battle/battle_test_env.h"
#include "tests/support/ParamName.h"

namespace {

using attack_table::Plain;
using attack_table::Table;

constexpr uint32_t kStrike = 0x100;  // rate 1.0, 10 motion frames
constexpr uint32_t kLoop = 0x200;    // loops, 10 motion frames
constexpr uint32_t kBlend = 0x300;   // blends in over 10 ticks
constexpr uint32_t kSlow = 0x400;    // rate 0.5
// Has neither a table record nor a length in the library, so looking it up fails.
constexpr uint32_t kUnknown = 0x999;

class MotionBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        // Any manager left by an earlier test is dropped first, so that flags and step times do
        // not carry over.
        BattleManager::DestroyInstance();
        manager_ = BattleManager::Instance();
        ASSERT_NE(manager_, nullptr);
        // The arguments of Plain are the loop flag, the rate in percent and, where given, the
        // blend-in in motion frames. The 5 for kBlend becomes 10 ticks, since the player counts
        // two ticks to a motion frame.
        const attack_table::Bytes table = Table(
            {{kStrike, Plain(0, 100)}, {kLoop, Plain(1, 100)}, {kBlend, Plain(0, 100, 5)}, {kSlow, Plain(0, 50)}});
        attacks_.Load(table.data(), uint32_t(table.size()));
        manager_->motionAppend = &attacks_;
        // At rate 1.0 each update therefore moves a motion by 3 ticks, the step behind the frame
        // numbers in the tests below.
        manager_->frameTicks = 3.0f;
        for (uint32_t key : {kStrike, kLoop, kBlend, kSlow}) MotionControl::SetLength(&library_, key, 10);
    }
    void TearDown() override {
        // The manager points at a member of this fixture, so the pointer is cleared before the
        // manager is destroyed.
        manager_->motionAppend = nullptr;
        BattleManager::DestroyInstance();
    }

    BattleManager* manager_ = nullptr;
    BattleMotionAppend attacks_;
    MotionLibrary library_;
    BattleMotionBase m_;
};

TEST_F(MotionBaseTest, StartsAtFrameZeroWithTheRecordsRateAndLength) {
    m_.Play(kSlow, 0, &library_);
    EXPECT_EQ(m_.motionKey, kSlow);
    EXPECT_TRUE(m_.motion.Get());
    EXPECT_EQ(m_.frame, 0.0f);
    // Starting one before frame 0 lets frame 0 count as passed while the motion is new.
    EXPECT_EQ(m_.prevFrame, -1.0f);
    EXPECT_EQ(m_.length, 20.0f);
    EXPECT_EQ(m_.remaining, 20.0f);
    EXPECT_FLOAT_EQ(m_.speed, 0.5f);
    EXPECT_EQ(m_.speedScale, 1.0f);
    // The new-motion bit 0x10 together with the fresh bit 0x1; a looping motion adds 0x4.
    EXPECT_EQ(m_.flags, 0x11u);
    EXPECT_TRUE(m_.IsNewMotion());
    EXPECT_EQ(m_.attack.windowA[0], AttackData::kNever);
    const TraceRecord* find = HostTrace::Last("MotionLibrary::Find");
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->args[1].AsInt(), int64_t(kSlow));
    // The library counts 10 motion frames, while the player's own length is twice that, 20 ticks.
    EXPECT_EQ(find->args[2].AsInt(), 10);

    m_.Advance();  // fresh: frame 0 shown once
    EXPECT_EQ(m_.frame, 0.0f);
    m_.speedScale = 2.0f;
    m_.Advance();
    EXPECT_FLOAT_EQ(m_.frame, 3.0f);  // 0.5 x 2 x 3
    EXPECT_FLOAT_EQ(m_.remaining, 17.0f);
}

// One update of a motion of length 20 played by steps of 3.
struct BaseStepCase {
    float frame;
    bool ended;
};

TEST_F(MotionBaseTest, NonLoopingMotionStopsAtItsEndAndReportsTheEndOnEveryUpdate) {
    m_.Play(kStrike, 0, &library_);
    // The first update shows frame 0 and does not move. From 18 a full step would reach 21, so the
    // position is held at 20 and the end is reported from there on.
    const BaseStepCase steps[] = {{0, false},  {3, false},  {6, false}, {9, false}, {12, false},
                                  {15, false}, {18, false}, {20, true}, {20, true}, {20, true}};
    for (const BaseStepCase& s : steps) {
        m_.Advance();
        EXPECT_EQ(m_.frame, s.frame);
        EXPECT_EQ(m_.IsEnd(), s.ended) << "at " << s.frame;
    }
    EXPECT_EQ(m_.remaining, 0.0f);
    // The end is reported only by an update that really moves time on. While the motion is paused,
    // or the battle's step is 0, a motion resting at its end does not report it again.
    m_.SetPaused(true);
    m_.Advance();
    EXPECT_EQ(m_.frame, 20.0f);
    EXPECT_FALSE(m_.IsEnd());
    m_.SetPaused(false);
    manager_->frameTicks = 0.0f;  // the battle paused
    m_.Advance();
    EXPECT_FALSE(m_.IsEnd());
}

TEST_F(MotionBaseTest, LoopingMotionWrapsPastItsEnd) {
    m_.Play(kLoop, 0, &library_);
    EXPECT_EQ(m_.flags, 0x15u);
    m_.Advance();
    // From 19 a step of 3 reaches 22, and taking off the length of 20 leaves 2. The wrap is what
    // reports the end.
    m_.frame = 19.0f;
    m_.Advance();
    EXPECT_TRUE(m_.IsEnd());
    EXPECT_FLOAT_EQ(m_.frame, 2.0f);
    EXPECT_FLOAT_EQ(m_.remaining, 18.0f);
    EXPECT_TRUE(m_.PassedFrame(0));  // wrapped: from -1 up to 2
    EXPECT_TRUE(m_.PassedFrame(2));
    EXPECT_FALSE(m_.PassedFrame(3));
    EXPECT_FALSE(m_.PassedFrame(19));

    m_.frame = 17.0f;
    m_.Advance();  // exactly the length: not an end
    EXPECT_FALSE(m_.IsEnd());
    EXPECT_EQ(m_.frame, 20.0f);
    m_.Advance();
    EXPECT_TRUE(m_.IsEnd());
    EXPECT_FLOAT_EQ(m_.frame, 3.0f);

    // A step of many lengths still lands inside the motion.
    manager_->frameTicks = 1.0e9f;
    // Taking the length off once would leave the position far outside the motion, so the wrap has
    // to remove as many lengths as fit.
    m_.Advance();
    EXPECT_GE(m_.frame, 0.0f);
    EXPECT_LT(m_.frame, 20.0f);
}

TEST_F(MotionBaseTest, SetLoopMakesAnyMotionWrap) {
    m_.Play(kStrike, 0, &library_);
    m_.SetLoop(true);
    m_.Advance();
    m_.frame = 19.0f;
    m_.Advance();
    EXPECT_FLOAT_EQ(m_.frame, 2.0f);
    // Without the loop the same step from 19 stops at 20 instead of wrapping to 2.
    m_.SetLoop(false);
    m_.frame = 19.0f;
    m_.Advance();
    EXPECT_EQ(m_.frame, 20.0f);
}

TEST_F(MotionBaseTest, FrameZeroIsPassedExactlyOnce) {
    m_.Play(kStrike, 0, &library_);
    // A frame is passed when it lies after prevFrame and up to the current frame. Before the first
    // update that span is -1 to 0 and holds frame 0; the fresh update moves prevFrame to 0, which
    // empties the span. The next step covers 1, 2 and 3, so no frame is counted twice.
    EXPECT_TRUE(m_.PassedFrame(0));
    m_.Advance();
    EXPECT_EQ(m_.prevFrame, 0.0f);
    EXPECT_FALSE(m_.PassedFrame(0));
    m_.Advance();
    EXPECT_FALSE(m_.PassedFrame(0));
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(m_.PassedFrame(n)) << n;
    EXPECT_FALSE(m_.PassedFrame(4));
}

// Positions move in steps of 3 and could jump over a short window. With the end widened by one
// step, a window of 4 to 4 is still met at frame 6, because 6 < 4 + 3, and is over by frame 9.
TEST_F(MotionBaseTest, FrameWindowEndIsWidenedByOneStep) {
    m_.Play(kStrike, 0, &library_);
    m_.Advance();
    m_.Advance();
    m_.Advance();  // frame 6, step 3
    EXPECT_TRUE(m_.IsInFrameWindow(6, 6));
    EXPECT_TRUE(m_.IsInFrameWindow(0, 4));   // 6 < 4 + 3
    EXPECT_FALSE(m_.IsInFrameWindow(0, 3));  // 6 is not < 3 + 3
    EXPECT_FALSE(m_.IsInFrameWindow(7, 10));
    // With no step there is no widening, so frame 6 falls outside a window that ends at 4.
    manager_->frameTicks = 0.0f;
    EXPECT_FALSE(m_.IsInFrameWindow(0, 4));
}

// Playing the current key again returns early: the position, the mode bits and the play flags
// stay, the requested flag 1 is ignored, and the library is not searched. Callers can thus ask for
// the same motion every frame without restarting it.
TEST_F(MotionBaseTest, SameKeyKeepsTheMotionRunningAndOnlyClearsNewMotion) {
    m_.Play(kStrike, 0, &library_);
    m_.Advance();
    m_.Advance();
    m_.SetWholeFrames();
    const size_t finds = HostTrace::Count("MotionLibrary::Find");
    m_.Play(kStrike, 1, &library_);
    EXPECT_FALSE(m_.IsNewMotion());
    EXPECT_EQ(m_.frame, 3.0f);
    EXPECT_TRUE(m_.IsWholeFrames());
    EXPECT_EQ(m_.playFlags, 0u);
    EXPECT_EQ(HostTrace::Count("MotionLibrary::Find"), finds);
}

TEST_F(MotionBaseTest, UnknownKeyLeavesThePreviousMotionPlayingUnderTheNewKey) {
    m_.Play(kStrike, 0, &library_);
    m_.Advance();
    m_.Advance();
    const MotionRef before = m_.motion.Get();
    m_.Play(kUnknown, 0, &library_);
    // The key changes even though the lookup fails, so motionKey can name a motion other than the
    // one being shown. Code that needs the data actually playing has to look at the motion itself.
    EXPECT_EQ(m_.motionKey, kUnknown);
    EXPECT_FALSE(m_.IsNewMotion());
    EXPECT_EQ(m_.motion.Get(), before);
    EXPECT_EQ(m_.frame, 3.0f);
    EXPECT_EQ(m_.length, 20.0f);
    const size_t finds = HostTrace::Count("MotionLibrary::Find");
    m_.Play(kUnknown, 0, &library_);  // now the current key: nothing happens
    EXPECT_EQ(HostTrace::Count("MotionLibrary::Find"), finds);
    m_.Advance();
    EXPECT_EQ(m_.frame, 6.0f);
    // Without a library nothing is found either.
    m_.Play(kLoop, 0, nullptr);
    EXPECT_EQ(m_.motion.Get(), before);
}

TEST_F(MotionBaseTest, NewMotionDropsEveryOtherStateBit) {
    m_.Play(kStrike, 0, &library_);
    m_.SetPaused(true);
    m_.SetWholeFrames();
    m_.SetDoubledEventFrames();
    m_.Advance();
    m_.Advance();
    m_.Advance();
    // Three updates have used up the fresh bit 0x1. Left are the pause bit 0x2 and the two
    // frame-mode bits, next to the new-motion bit.
    EXPECT_EQ(m_.flags, 0x10u | 0x2u | 0x400u | 0x800u);  // new motion stays until the next Play
    m_.Play(kLoop, 0, &library_);
    EXPECT_EQ(m_.flags, 0x15u);
    EXPECT_FALSE(m_.HasDoubledEventFrames());
}

// The weight is the remaining time over the duration, so it falls through 7, 4 and 1 tenths and
// then stops at 0 instead of going negative. Reaching 0 also clears the blend bit in playFlags.
// The position stays at 0 throughout, as the first update is fresh and the rest are paused.
TEST_F(MotionBaseTest, BlendCountsDownEvenOnTheFreshAndPausedUpdates) {
    m_.Play(kBlend, 1, &library_);
    EXPECT_EQ(m_.playFlags, 1u);
    EXPECT_EQ(m_.blendWeight, 1.0f);
    EXPECT_EQ(m_.blendDuration, 10.0f);
    m_.Advance();  // fresh
    EXPECT_FLOAT_EQ(m_.blendRemaining, 7.0f);
    EXPECT_FLOAT_EQ(m_.blendWeight, 0.7f);
    m_.SetPaused(true);
    m_.Advance();
    EXPECT_FLOAT_EQ(m_.blendWeight, 0.4f);
    m_.Advance();
    EXPECT_FLOAT_EQ(m_.blendWeight, 0.1f);
    m_.Advance();
    EXPECT_EQ(m_.blendWeight, 0.0f);
    EXPECT_EQ(m_.playFlags, 0u);
    EXPECT_EQ(m_.frame, 0.0f);
}

// What a new motion keeps of the play flags.
struct PlayFlagsCase {
    const char* name;
    uint32_t key;
    uint32_t flagsBefore;  // one-shot bits set before Play
    uint32_t playFlags;
    uint32_t kept;
    float blendWeight;
};

// WithParamInterface adds the case parameter to the existing fixture, so these cases reuse its
// manager, table and library.
class PlayFlagsTest : public MotionBaseTest, public ::testing::WithParamInterface<PlayFlagsCase> {};

TEST_P(PlayFlagsTest, OneShotBitsAndTheRecordDecideTheBlend) {
    const PlayFlagsCase& c = GetParam();
    // Another motion runs first, because the one-shot bits are read only when the key changes.
    m_.Play(kSlow, 0, &library_);
    if (c.flagsBefore & kMotionNoBlendOnce) m_.SetNoBlendOnce();
    if (c.flagsBefore & kMotionNoSetupOnce) m_.SetNoSetupOnce();
    m_.Play(c.key, c.playFlags, &library_);
    EXPECT_EQ(m_.playFlags, c.kept);
    EXPECT_EQ(m_.blendWeight, c.blendWeight);
    EXPECT_EQ(m_.flags & (kMotionNoBlendOnce | kMotionNoSetupOnce), 0u);  // used up
}

// Bit 0x1 of the play flags asks for the blend and is dropped when the record has no blend time or
// the no-blend bit is set: 0x7 becomes 0x6. The no-setup bit drops the three lowest bits together,
// so 0xF leaves 0x8.
const PlayFlagsCase kPlayFlags[] = {
    {"BlendRecord", kBlend, 0, 0x7, 0x7, 1.0f},
    {"NoBlendInTheRecord", kStrike, 0, 0x7, 0x6, 0.0f},
    {"NoBlendOnce", kBlend, kMotionNoBlendOnce, 0x7, 0x6, 0.0f},
    {"NoSetupOnce", kBlend, kMotionNoSetupOnce, 0xF, 0x8, 0.0f},
    {"Both", kBlend, kMotionNoBlendOnce | kMotionNoSetupOnce, 0x3, 0x0, 0.0f},
};
INSTANTIATE_TEST_SUITE_P(PlayFlags, PlayFlagsTest, ::testing::ValuesIn(kPlayFlags),
                         test_names::By<PlayFlagsCase>([](const PlayFlagsCase& c) { return std::string(c.name); }));

// The early return for an unchanged key comes before the one-shot bits are read, so the bit waits
// for the next different motion. There it suppresses the blend that kBlend would otherwise start.
TEST_F(MotionBaseTest, SameKeyDoesNotUseUpTheNoBlendBit) {
    m_.Play(kStrike, 0, &library_);
    m_.SetNoBlendOnce();
    m_.Play(kStrike, 1, &library_);
    EXPECT_NE(m_.flags & kMotionNoBlendOnce, 0u);
    m_.Play(kBlend, 1, &library_);
    EXPECT_EQ(m_.playFlags, 0u);
    EXPECT_EQ(m_.blendWeight, 0.0f);
}

TEST_F(MotionBaseTest, ClearReturnsToTheInitialState) {
    m_.Play(kBlend, 1, &library_);
    m_.Advance();
    m_.Advance();
    m_.speedScale = 3.0f;
    m_.Clear();
    EXPECT_EQ(m_.motionKey, 0u);
    EXPECT_FALSE(m_.motion.Get());
    EXPECT_EQ(m_.frame, 0.0f);
    EXPECT_EQ(m_.length, 0.0f);
    EXPECT_EQ(m_.speed, 1.0f);
    EXPECT_EQ(m_.speedScale, 1.0f);
    // The fresh bit is set without the new-motion bit, as there is no motion yet to be new.
    EXPECT_EQ(m_.flags, uint32_t(kMotionFresh));
    EXPECT_EQ(m_.playFlags, 0u);
    EXPECT_EQ(m_.blendWeight, 0.0f);
    EXPECT_EQ(m_.attack.rate, 0.0f);
    // The same key plays again as a new motion.
    m_.Play(kBlend, 0, &library_);
    // This works because clearing resets the key to 0; with the old key left in place the call
    // would count as a repeat and start nothing.
    EXPECT_TRUE(m_.IsNewMotion());
}

// The player shares ownership of the motion data, so emptying the library does not free what is
// still playing. The later lookup of kLoop fails and, as with an unknown key, leaves the held
// motion in place.
TEST_F(MotionBaseTest, MotionDataOutlivesTheLibraryWhileHeld) {
    m_.Play(kStrike, 0, &library_);
    library_.Clear();
    ASSERT_TRUE(m_.motion.Get());
    EXPECT_EQ(m_.motion.Get()->GetFrameCount(), 10);
    m_.Play(kLoop, 0, &library_);  // gone from the library
    EXPECT_EQ(m_.motion.Get()->GetKey(), kStrike);
}

// Without a battle manager there is no step and no attack table: the motion
// starts with an all-absent record and stands still.
TEST(MotionBaseAlone, WithoutAManagerTheMotionStandsStill) {
    ResetBattleTestEnv();
    BattleManager::DestroyInstance();
    MotionLibrary library;
    MotionControl::SetLength(&library, 5, 4);
    BattleMotionBase m;
    m.Play(5, 1, &library);
    // The length comes from the library alone, 4 motion frames giving 8 ticks. The speed comes
    // from the record, which has no rate here and gives 0.
    EXPECT_EQ(m.length, 8.0f);
    EXPECT_EQ(m.speed, 0.0f);
    EXPECT_EQ(m.attack.windowB[1], AttackData::kNever);
    EXPECT_EQ(m.playFlags, 0u);
    // The first update only uses up the fresh state; the second would be the first to move, so it
    // takes both to show that the motion stands still.
    m.Advance();
    m.Advance();
    EXPECT_EQ(m.frame, 0.0f);
    EXPECT_FALSE(m.IsEnd());
}

}  // namespace
