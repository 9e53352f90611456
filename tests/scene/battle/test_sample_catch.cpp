// The sample disc's catch motions, read from the battle packs' sources as the
// disc's tools read them. A catch key the common motions do not list, or
// whose record lacks what the catch waits for, leaves the catcher standing
// in its catch for the rest of the fight or its counter costing nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostcore/tools/packtool/PackManifest.h"
#include "scene/battle/fighter/AttackData.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "test_paths.h"

namespace {

PackManifest::Manifest SampleManifest(const std::string& manifest) {
    std::ifstream in(std::string(HS_DATA_DIR) + "/battle/pack/" + manifest);
    std::stringstream text;
    text << in.rdbuf();
    PackManifest::Manifest m;
    std::string error;
    EXPECT_TRUE(PackManifest::Parse(text.str(), manifest, std::string(HS_DATA_DIR) + "/battle/pack", &m, &error))
        << error;
    return m;
}

bool Lists(const PackManifest::Manifest& m, uint32_t key) {
    for (const PackManifest::Entry& e : m.entries)
        if (e.key == key) return true;
    return false;
}

// The sample motions are 30 motion frames long: 60 ticks.
constexpr float kMotionEnd = 60.0f;

enum class Needs { kFrameD, kEnds, kBlow };

struct CatchMotion {
    uint32_t key;
    bool common;  // a common motion (the grapple set's rows are the fighter's own)
    Needs needs;
    const char* what;
};

const CatchMotion kCatchMotions[] = {
    {0x8D9716C8u, true, Needs::kFrameD, "punch catcher"},
    {0xD65BA049u, true, Needs::kFrameD, "punch catcher into a hold"},
    {0x8D9716CBu, true, Needs::kEnds, "caught puncher"},
    {0xD65BA04Au, true, Needs::kEnds, "caught puncher into a hold"},
    {0xB8BDA0B5u, true, Needs::kEnds, "kick catcher"},
    {0xB8BDA0B6u, true, Needs::kEnds, "caught kicker"},
    {0x13822747u, false, Needs::kBlow, "kick catch counter (grapple_00001)"},
    {0x128225B4u, false, Needs::kBlow, "kick catch counter (grapple_00001)"},
};

TEST(SampleCatchTest, EveryCatchMotionIsOnTheDiscAndCarriesWhatItsCatchWaitsFor) {
    const PackManifest::Manifest motions = SampleManifest("common_motions.manifest");
    std::vector<uint8_t> table;
    for (const PackManifest::Entry& e : SampleManifest("battle_data.manifest").entries)
        if (e.key == 0x2FAB437Bu) table = e.data;
    ASSERT_FALSE(table.empty());
    BattleMotionAppend append;
    append.Load(table.data(), uint32_t(table.size()));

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
            case Needs::kBlow:
                // The caught kicker takes the counter's first hit, inside the motion.
                EXPECT_GT(data.hits[0].hitDamage, 0);
                EXPECT_GT(data.hits[0].start, 0);
                EXPECT_LT(data.hits[0].start, int32_t(kMotionEnd));
                break;
        }
    }
}

}  // namespace
