// The sample disc's catch motions and the motions of lying, of a bystander's
// hold and of the dash down strike, read from the battle packs' sources as
// the disc's tools read them. A catch key the common motions do not list, or
// whose record lacks what the catch waits for, leaves the catcher standing
// in its catch for the rest of the fight, its counter costing nothing or its
// hand-over strike unable to reach the caught puncher.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostcore/tools/packtool/PackManifest.h"
#include "scene/battle/fighter/AttackData.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "sample_pack_support.h"

namespace {

bool Lists(const PackManifest::Manifest& m, uint32_t key) {
    for (const PackManifest::Entry& e : m.entries)
        if (e.key == key) return true;
    return false;
}

// The common motions' manifest and the motion table's records, as the
// battle overlay loads them.
class SampleCatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        motions = SampleManifest("common_motions.manifest");
        for (const PackManifest::Entry& e : SampleManifest("battle_data.manifest").entries)
            if (e.key == 0x2FAB437Bu) table = e.data;
        ASSERT_FALSE(table.empty());
        append.Load(table.data(), uint32_t(table.size()));
    }

    PackManifest::Manifest motions;
    std::vector<uint8_t> table;  // the records stay read from here
    BattleMotionAppend append;
};

// The sample motions are 30 motion frames long: 60 ticks.
constexpr float kMotionEnd = 60.0f;

enum class Needs { kFrameD, kEnds, kPushable, kBlow, kTake };

struct CatchMotion {
    uint32_t key;
    bool common;  // a common motion (the grapple set's rows are the fighter's own)
    Needs needs;
    const char* what;
};

const CatchMotion kCatchMotions[] = {
    {0x8D9716C8u, true, Needs::kFrameD, "punch catcher"},
    {0xD65BA049u, true, Needs::kFrameD, "punch catcher into a hold"},
    {0x8D9716CBu, true, Needs::kPushable, "caught puncher"},
    {0xD65BA04Au, true, Needs::kPushable, "caught puncher into a hold"},
    {0xB8BDA0B5u, true, Needs::kEnds, "kick catcher"},
    {0xB8BDA0B6u, true, Needs::kEnds, "caught kicker"},
    {0x13822747u, false, Needs::kBlow, "kick catch counter (grapple_00001)"},
    {0x128225B4u, false, Needs::kBlow, "kick catch counter (grapple_00001)"},
    {0x216476AFu, true, Needs::kTake, "weapon catcher (kinds 1, 2, 4, 6)"},
    {0x216476ADu, true, Needs::kTake, "weapon catcher (kind 3)"},
    {0x216476A6u, true, Needs::kTake, "weapon catcher (kind 5)"},
    {0x239DB21Fu, true, Needs::kEnds, "disarmed (kinds 1, 2, 4, 6)"},
    {0x239DB210u, true, Needs::kEnds, "disarmed (kinds 3, 5)"},
};

TEST_F(SampleCatchTest, EveryCatchMotionIsOnTheDiscAndCarriesWhatItsCatchWaitsFor) {
    AttackData catcher;
    append.DecodeAttackData(0x8D9716C8u, &catcher, kMotionEnd);
    const int32_t catcherFrameD = catcher.frameD;
    for (const CatchMotion& c : kCatchMotions) {
        SCOPED_TRACE(c.what);
        if (c.common) {
            EXPECT_TRUE(Lists(motions, c.key)) << std::hex << c.key << " is a missing motion";
        }
        ASSERT_GE(append.FindIndex(c.key), 0) << std::hex << c.key << " has no record of its own";
        AttackData data;
        append.DecodeAttackData(c.key, &data, kMotionEnd);
        EXPECT_EQ(data.flags & 1, 0) << "a looping catch motion never ends";
        switch (c.needs) {
            case Needs::kFrameD:
                // The catcher hands over to its strike once its motion reaches frame D.
                EXPECT_GT(data.frameD, 0);
                EXPECT_LT(data.frameD, int32_t(kMotionEnd));
                break;
            case Needs::kEnds:
                EXPECT_LE(data.recoverFrame, int32_t(kMotionEnd));
                break;
            case Needs::kPushable:
                // The catcher's strike shoves its way to the caught puncher
                // only once it may be shoved: no later than the catcher's
                // frame D, when that strike starts.
                EXPECT_LE(data.recoverFrame, int32_t(kMotionEnd));
                EXPECT_GE(data.catchPushableFrame(), 0);
                EXPECT_LE(data.catchPushableFrame(), catcherFrameD);
                break;
            case Needs::kTake:
                // The weapon changes hands as the catcher's motion passes
                // its take frame, and the disarmed one takes its first hit.
                EXPECT_GT(data.catchTakeFrame(), 0);
                EXPECT_LT(data.catchTakeFrame(), int32_t(kMotionEnd));
                EXPECT_LE(data.recoverFrame, int32_t(kMotionEnd));
                [[fallthrough]];
            case Needs::kBlow:
                // The caught kicker takes the counter's first hit, inside the motion.
                EXPECT_GT(data.hits[0].hitDamage, 0);
                EXPECT_GT(data.hits[0].start, 0);
                EXPECT_LT(data.hits[0].start, int32_t(kMotionEnd));
                break;
        }
    }
}

enum class Holds { kLying, kLyingEnds, kEnds, kBlow };

struct MoveMotion {
    uint32_t key;
    Holds holds;
    const char* what;
};

// Every key is a common motion. A lying motion of a kind that is no lying
// kind clears the fighter's lying flags as soon as it is recovered, so no
// down strike ever finds a lying fighter; a hit while lying that does not
// lie hands the fighter over to walking; an escape that loops never frees
// the held fighter; a dash down strike without a hit never lands.
const MoveMotion kMoveMotions[] = {
    {0x01644947u, Holds::kLying, "lying, class 1"},
    {0x01644945u, Holds::kLying, "lying with an injury of region 1"},
    {0x01644943u, Holds::kLying, "lying with an injury of another region"},
    {0x01644944u, Holds::kLying, "lying, class 2"},
    {0x01644942u, Holds::kLying, "lying, class 2, injury of region 1"},
    {0x01644940u, Holds::kLying, "lying, class 2, injury of another region"},
    {0x0164494Fu, Holds::kLying, "lying after kind 16"},
    {0x8280E70Bu, Holds::kLying, "lying after kind 17"},
    {0x90D7D461u, Holds::kLyingEnds, "hit while lying"},
    {0x90D7D462u, Holds::kLyingEnds, "hit while lying, class 1"},
    {0xF3B84722u, Holds::kEnds, "escape from a bystander's hold, side 0"},
    {0x18156D83u, Holds::kEnds, "escape from a bystander's hold, side 1"},
    {0x394DB811u, Holds::kBlow, "dash down strike, punch"},
    {0x394DB812u, Holds::kBlow, "dash down strike, kick"},
};

TEST_F(SampleCatchTest, LyingHoldAndDashDownMotionsAreOnTheDiscWithWhatTheirActionsNeed) {
    // The holds loop as the stand; they only need to be there.
    EXPECT_TRUE(Lists(motions, 0x023454BBu)) << "the bystander's hold, side 0, is a missing motion";
    EXPECT_TRUE(Lists(motions, 0xECFB9B6Au)) << "the bystander's hold, side 1, is a missing motion";

    for (const MoveMotion& c : kMoveMotions) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Lists(motions, c.key)) << std::hex << c.key << " is a missing motion";
        ASSERT_GE(append.FindIndex(c.key), 0) << std::hex << c.key << " has no record of its own";
        AttackData data;
        append.DecodeAttackData(c.key, &data, kMotionEnd);
        switch (c.holds) {
            case Holds::kLying:
            case Holds::kLyingEnds:
                EXPECT_GE(data.kind, 8);
                EXPECT_LE(data.kind, 21);
                if (c.holds == Holds::kLyingEnds) {
                    EXPECT_EQ(data.flags & 1, 0) << "a looping hit while lying never ends";
                }
                break;
            case Holds::kEnds:
                EXPECT_EQ(data.flags & 1, 0) << "a looping escape never ends";
                EXPECT_LE(data.recoverFrame, int32_t(kMotionEnd));
                break;
            case Holds::kBlow:
                EXPECT_GT(data.hits[0].hitDamage, 0);
                EXPECT_GT(data.hits[0].start, 0);
                EXPECT_LT(data.hits[0].end, int32_t(kMotionEnd));
                break;
        }
    }
}

}  // namespace
