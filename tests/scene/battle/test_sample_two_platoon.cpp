// The sample disc's two platoon, read from the battle packs' sources as the
// disc's tools read them: the window the thrown-off motions open for it
// (and for the wall check of a thrown fighter), and the motions, records
// and placements its three roles play. A role whose motion is missing or
// never ends leaves its fighter in the two platoon for the rest of the
// fight; a victim whose motion outlasts the joiner's loses its partner to
// the joiner's end and is never put down.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "hostcore/tools/packtool/PackManifest.h"
#include "scene/battle/action/HeatSetupTable.h"
#include "scene/battle/fighter/AttackData.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "sample_pack_support.h"

namespace {

// A stand-in motion's length in motion frames ("MOT0", then the length); -1
// when the common motions do not list it.
int MotionLength(const PackManifest::Manifest& motions, uint32_t key) {
    const std::vector<uint8_t>* d = SampleEntryOf(motions, key);
    if (!d || d->size() < 8) return -1;
    return int(ReadU32LE(d->data() + 4));
}

class SampleTwoPlatoonTest : public ::testing::Test {
protected:
    void SetUp() override {
        motions = SampleManifest("common_motions.manifest");
        const PackManifest::Manifest data = SampleManifest("battle_data.manifest");
        const std::vector<uint8_t>* t = SampleEntryOf(data, 0x2FAB437Bu);
        ASSERT_NE(t, nullptr);
        table = *t;
        append.Load(table.data(), uint32_t(table.size()));
    }

    // The record of `key` decoded for a motion of `frames` motion frames.
    AttackData Record(uint32_t key, int frames) const {
        AttackData data;
        append.DecodeAttackData(key, &data, float(frames * 2));
        return data;
    }

    PackManifest::Manifest motions;
    std::vector<uint8_t> table;  // the records stay read from here
    BattleMotionAppend append;
};

TEST_F(SampleTwoPlatoonTest, ThrownOffMotionsOpenTheirWindowOverTheWholeMotion) {
    // An absent frame set B (1021 each) would leave the window empty: no
    // thrown fighter would meet a wall or be caught for the two platoon.
    for (uint32_t key : {0x84E0F87Au, 0x84E0F87Eu}) {
        SCOPED_TRACE(testing::Message() << std::hex << key);
        const int frames = MotionLength(motions, key);
        ASSERT_GT(frames, 0) << "a missing motion";
        ASSERT_GE(append.FindIndex(key), 0) << "no record of its own";
        const AttackData data = Record(key, frames);
        EXPECT_LE(std::min(data.frameSetB[0], data.frameSetB[1]), 0);
        EXPECT_GE(data.frameSetB[2], frames * 2);
    }
}

struct PlatoonSet {
    const char* side;
    uint32_t opener, joiner, victim, camera;
};
const PlatoonSet kSets[] = {
    {"joiner in front of the victim", 0x23C0EAA7u, 0x23C0EAA5u, 0x23C0EAA4u, 0xB266E628u},
    {"joiner behind the victim", 0x4FC53A4Bu, 0x4FC53A49u, 0x4FC53A48u, 0xB266E62Cu},
};

TEST_F(SampleTwoPlatoonTest, EachSetsMotionsCarryWhatTheirRolesNeed) {
    for (const PlatoonSet& s : kSets) {
        SCOPED_TRACE(s.side);
        const int opener = MotionLength(motions, s.opener), joiner = MotionLength(motions, s.joiner),
                  victim = MotionLength(motions, s.victim);
        ASSERT_GT(opener, 0) << "the opener's motion is missing";
        ASSERT_GT(joiner, 0) << "the joiner's motion is missing";
        ASSERT_GT(victim, 0) << "the victim's motion is missing";
        EXPECT_GT(MotionLength(motions, s.camera), 0) << "the camera's motion is missing";

        // The opener's first hit is the joiner's blow: it lands inside the
        // victim's motion, which the victim plays from the same frame.
        const AttackData blow = Record(s.opener, opener);
        EXPECT_GT(blow.hits[0].hitDamage, 0);
        EXPECT_GT(blow.hits[0].start, 0);
        EXPECT_LT(blow.hits[0].start, victim * 2);
        EXPECT_EQ(blow.flags & 1, 0) << "a looping opener never stands again";

        const AttackData j = Record(s.joiner, joiner);
        EXPECT_EQ(j.flags & 1, 0) << "a looping joiner never ends the two platoon";
        EXPECT_EQ(j.kind, 0) << "the joiner stands again";

        const AttackData v = Record(s.victim, victim);
        EXPECT_EQ(v.flags & 1, 0);
        EXPECT_GE(v.kind, 8) << "the victim is put down lying";
        EXPECT_LE(v.kind, 21);
        EXPECT_LT(victim, joiner) << "the victim lies down before the joiner stands again";
    }
}

TEST_F(SampleTwoPlatoonTest, BothStagesPlaceEachSet) {
    for (const char* stage : {"stage.manifest", "stage_02.manifest"}) {
        SCOPED_TRACE(stage);
        const PackManifest::Manifest manifest = SampleManifest(stage);
        const std::vector<uint8_t>* entry = SampleEntryOf(manifest, 0xF7065112u);
        ASSERT_NE(entry, nullptr);
        HeatSetupTable heat;
        heat.Load(entry->data(), uint32_t(entry->size()));
        for (const PlatoonSet& s : kSets) {
            Vector3 at;
            float yaw = 0.0f;
            // The joiner's, the victim's and the opener's ends must differ,
            // or the three are put down on one spot.
            ASSERT_TRUE(heat.Find(s.opener, 1, &at, &yaw)) << s.side;
            Vector3 victimAt, openerAt;
            heat.Find(s.opener, 2, &victimAt, &yaw);
            heat.Find(s.opener, 3, &openerAt, &yaw);
            EXPECT_FALSE(at.x == victimAt.x && at.z == victimAt.z) << s.side;
            EXPECT_FALSE(at.x == openerAt.x && at.z == openerAt.z) << s.side;
            EXPECT_FALSE(victimAt.x == openerAt.x && victimAt.z == openerAt.z) << s.side;
        }
        heat.Unload();
    }
}

}  // namespace
