#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hostcore/control/CrowdModelsControl.h"
#include "host/Bytes.h"
#include "host/CrowdModels.h"
#include "host/BattleSupport.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"

namespace {

// A placement entry: three tables of (count, records of x, z, yaw).
std::vector<uint8_t> Entry(const std::vector<std::vector<float>>& tables) {
    std::vector<uint8_t> out;
    for (const auto& t : tables) {
        uint8_t w[4];
        WriteU32LE(w, uint32_t(t.size() / 3));
        out.insert(out.end(), w, w + 4);
        for (float f : t) {
            WriteF32LE(w, f);
            out.insert(out.end(), w, w + 4);
        }
    }
    return out;
}

std::vector<float> Ring(int n) {
    std::vector<float> r;
    for (int i = 0; i < n; ++i) {
        r.push_back(float(i));
        r.push_back(float(-i));
        r.push_back(float(i * 10));
    }
    return r;
}

TEST(CrowdPlacement, IndexesThreeTables) {
    std::vector<uint8_t> e = Entry({Ring(2), {}, Ring(1)});
    BattleCrowdPlacement p;
    EXPECT_TRUE(p.Load(e.data(), uint32_t(e.size())));
    e.assign(e.size(), 0);  // the placement keeps its own copy
    EXPECT_EQ(p.Count(0), 2u);
    EXPECT_EQ(p.Count(1), 0u);
    EXPECT_EQ(p.Count(2), 1u);
    EXPECT_EQ(p.WordAsFloat(0, 1, 0), 1.0f);
    EXPECT_EQ(p.WordAsFloat(0, 1, 2), 10.0f);
    EXPECT_EQ(p.WordAsFloat(2, 0, 1), 0.0f);
    // Outside the tables.
    EXPECT_EQ(p.Word(0, 2, 0), 0u);
    EXPECT_EQ(p.Word(3, 0, 0), 0u);
    EXPECT_EQ(p.Word(-1, 0, 0), 0u);
    EXPECT_EQ(p.Word(0, 0, 3), 0u);
    EXPECT_EQ(p.Count(5), 0u);
}

struct BadEntryCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t counts[3];
};

class CrowdPlacementBadTest : public ::testing::TestWithParam<BadEntryCase> {};

TEST_P(CrowdPlacementBadTest, CutsWhatDoesNotFitAndReportsIt) {
    const BadEntryCase& c = GetParam();
    BattleCrowdPlacement p;
    EXPECT_FALSE(p.Load(c.bytes.empty() ? nullptr : c.bytes.data(), uint32_t(c.bytes.size())));
    for (int t = 0; t < 3; ++t) EXPECT_EQ(p.Count(t), c.counts[t]) << t;
    for (int t = 0; t < 3; ++t)
        for (uint32_t i = 0; i < p.Count(t); ++i) p.Word(t, i, 2);  // every indexed word is readable
}

std::vector<uint8_t> CountClaims(uint32_t claimed, int present) {
    std::vector<uint8_t> e = Entry({Ring(present)});
    WriteU32LE(e.data(), claimed);
    return e;
}

INSTANTIATE_TEST_SUITE_P(Entries, CrowdPlacementBadTest,
                         ::testing::Values(BadEntryCase{"Missing", {}, {0, 0, 0}},
                                           BadEntryCase{"ShortHeader", {1, 0}, {0, 0, 0}},
                                           BadEntryCase{"CountPastTheEnd", CountClaims(5, 2), {2, 0, 0}},
                                           BadEntryCase{"HugeCount", CountClaims(0xFFFFFFFFu, 3), {3, 0, 0}},
                                           BadEntryCase{"LastTableMissing", Entry({Ring(1), Ring(1)}), {1, 1, 0}},
                                           BadEntryCase{"PartRecord",
                                                        [] {
                                                            std::vector<uint8_t> e = Entry({Ring(1), {}, {}});
                                                            e.resize(4 + 8);
                                                            return e;
                                                        }(),
                                                        {0, 0, 0}}),
                         [](const ::testing::TestParamInfo<BadEntryCase>& i) { return std::string(i.param.name); });

class CrowdTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostTrace::Reset();
        BattleManager::DestroyInstance();
        m = BattleManager::Instance();
        m->switches = &switches;
        m->startInfo = &info;
        g_battleRandom.shared = 1234;
    }
    void TearDown() override {
        m->switches = nullptr;
        m->startInfo = nullptr;
        BattleManager::DestroyInstance();
    }

    void Place(BattleCrowdManager* crowd, int members) {
        std::vector<uint8_t> e = Entry({Ring(members), {}, {}});
        placement.Load(e.data(), uint32_t(e.size()));
        crowd->Place(&placement);
    }

    BattleManager* m = nullptr;
    SwitchBlock switches;
    BattleStartInfo info;
    BattleCrowdPlacement placement;
};

TEST_F(CrowdTest, PlacesAtMost32ActiveBystanders) {
    BattleCrowdManager crowd;
    EXPECT_FALSE(crowd.IsActive());
    Place(&crowd, 40);
    EXPECT_TRUE(crowd.IsActive());
    EXPECT_EQ(crowd.UsedMembers(), 32);
    ASSERT_NE(crowd.GetMember(31), nullptr);
    EXPECT_EQ(crowd.GetMember(31)->position.x, 31.0f);
    EXPECT_EQ(crowd.GetMember(31)->angles[1], 310.0f);
    EXPECT_EQ(crowd.GetMember(32), nullptr);
    EXPECT_EQ(crowd.GetMember(-1), nullptr);

    BattleCrowdManager few;
    Place(&few, 3);
    EXPECT_NE(few.GetMember(2), nullptr);
    EXPECT_EQ(few.GetMember(3), nullptr);  // unused slot
    BattleCrowdManager none;
    none.Place(nullptr);
    EXPECT_FALSE(none.IsActive());
}

TEST_F(CrowdTest, SharedRandomValueDecidesThePlacement) {
    info.supportChar = 9001;
    BattleCrowdManager a, b, c;
    Place(&a, 32);
    Place(&b, 32);
    g_battleRandom.shared = 77;
    Place(&c, 32);
    int supportA = 0, differ = 0;
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(a.GetMember(i)->model, b.GetMember(i)->model);
        if (a.GetMember(i)->model != c.GetMember(i)->model) ++differ;
        if (a.GetMember(i)->model == 9001) ++supportA;
    }
    EXPECT_EQ(supportA, 1);
    EXPECT_GT(differ, 0);
}

TEST_F(CrowdTest, HidesAndFreezesOnlyActiveBystanders) {
    BattleCrowdManager crowd;
    Place(&crowd, 4);
    crowd.SetVisible(false);
    crowd.SetFrozen(true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(crowd.GetMember(i)->flags & (BattleCrowdManager::kHidden | BattleCrowdManager::kFrozen),
                  BattleCrowdManager::kHidden | BattleCrowdManager::kFrozen);
    crowd.SetVisible(true);
    crowd.SetFrozen(false);
    EXPECT_EQ(crowd.GetMember(0)->flags, BattleCrowdManager::kActive);
    // Unused slots stay untouched and invisible to the draw list.
    crowd.SetVisible(false);
    EXPECT_EQ(crowd.GetMember(10), nullptr);
}

TEST_F(CrowdTest, DrawsNothingWhenHiddenInactiveOrSwitchedOff) {
    BattleCrowdManager crowd;
    crowd.DrawMember(0, nullptr);
    EXPECT_EQ(HostTrace::Count("CrowdModels::Draw"), 0u);
    Place(&crowd, 4);
    crowd.DrawMember(0, nullptr);
    crowd.DrawMember(9, nullptr);
    EXPECT_EQ(HostTrace::Count("CrowdModels::Draw"), 1u);
    switches.word = 0x100000;
    crowd.DrawMember(0, nullptr);
    EXPECT_EQ(HostTrace::Count("CrowdModels::Draw"), 1u);
    switches.word = 0;
    crowd.SetVisible(false);
    crowd.DrawMember(0, nullptr);
    EXPECT_EQ(HostTrace::Count("CrowdModels::Draw"), 1u);
}

TEST_F(CrowdTest, ResetRestartsUsedMembersAndUnloadReleasesTheModels) {
    BattleCrowdManager crowd;
    crowd.LoadModels(&info, &info);
    crowd.LoadModels(nullptr, nullptr);
    Place(&crowd, 3);
    crowd.GetMember(1)->state = 3;
    crowd.GetMember(1)->actionType = 2;
    crowd.Reset();
    EXPECT_EQ(crowd.GetMember(1)->state, 5);
    EXPECT_EQ(crowd.GetMember(1)->actionType, 0);
    crowd.Update(2.0f);
    EXPECT_EQ(crowd.GetMember(1)->state, 0);
    crowd.Unload();
    EXPECT_FALSE(crowd.IsActive());
    EXPECT_EQ(HostTrace::Count("CrowdModels::Release"), 1u);
    EXPECT_EQ(CrowdModelsControl::LoadedPairs(), 0);
}
}  // namespace
