// The stray cats: the spot walk (first run only early in the hunt, a later
// chapter hiding the rest), rehiding, the reward flags, the minimap's cap,
// the table checks, and the timing game's press, edge, timeout and zone.
#include <gtest/gtest.h>

#include <vector>

#include "common/bytes/Bytes.h"
#include "host/CatLounge.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/MapPointList.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "host/ResourceManager.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/ui/NyankoGame.h"
#include "scene/city/world/ActionNyanko.h"
#include "tests/scene/city/city_test_env.h"

namespace nyanko_test {
using city::ActionNyanko;
using city::NyankoGame;

struct Spot {
    int x, z, chapter, group, cat;
};

std::vector<uint8_t> SpotTable(const std::vector<Spot>& spots, int count = -1) {
    std::vector<uint8_t> b(8 + spots.size() * 8, 0);
    WriteU32LE(b.data(), uint32_t(count < 0 ? int(spots.size()) : count));
    for (size_t i = 0; i < spots.size(); ++i) {
        uint8_t* r = b.data() + 8 + i * 8;
        WriteS16LE(r, int16_t(spots[i].x));
        WriteS16LE(r + 2, int16_t(spots[i].z));
        r[4] = uint8_t(spots[i].chapter);
        r[5] = uint8_t(spots[i].group);
        r[6] = uint8_t(spots[i].cat);
    }
    return b;
}

std::vector<uint8_t> RewardTable(const std::vector<std::vector<int>>& rows) {
    std::vector<uint8_t> b(8 + rows.size() * 12, 0);
    WriteU32LE(b.data(), uint32_t(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        for (int k = 0; k < 3; ++k) WriteS32LE(b.data() + 8 + i * 12 + size_t(k) * 4, rows[i][size_t(k)]);
    return b;
}

class StrayCats : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
        StoryProgressPtr->SetS32(0, 5);
    }
    void TearDown() override {
        PadControl::Reset();
        StandIn::Reset();
    }
    void Load(const std::vector<Spot>& s, const std::vector<std::vector<int>>& r = {}) {
        spots = SpotTable(s);
        rewards = RewardTable(r);
        action.Setup(spots.data(), uint32_t(spots.size()), rewards.data(), uint32_t(rewards.size()));
    }
    ActionNyanko action{nullptr};
    std::vector<uint8_t> spots, rewards;
};

// Cat 1 alone at (0, 0); cat 2 at three spots; cat 3 alone, of chapter 9.
const std::vector<Spot> kTown = {
    {0, 0, 1, 1, 1}, {100, 0, 2, 1, 2}, {200, 0, 2, 1, 2}, {300, 0, 2, 1, 2}, {400, 0, 9, 2, 3}};

TEST_F(StrayCats, SearchWalksRunsInOrder) {
    Load(kTown);
    EXPECT_EQ(action.RunNumber(2), 2);
    EXPECT_EQ(action.MultiRunNumber(3), 1);
    EXPECT_EQ(action.MultiRunNumber(0), 0);
    EXPECT_EQ(action.RunLength(2), 3);
    struct Case {
        int hunt;
        float x;
        int choice;
        int expect;
    } cases[] = {
        {1, 0.0f, 0, 0},      // the first cat is found in the first hunt state
        {1, 100.0f, 0, -1},   // ... and only it
        {2, 100.0f, 0, 1},    // the hunt proper walks every run
        {2, 100.0f, 1, -1},   // the cat sits at its chosen spot, not the first
        {2, 200.0f, 1, 2},
        {2, 400.0f, 0, -1},   // a later chapter ends the walk
    };
    for (const Case& c : cases) {
        uint8_t choices[10] = {uint8_t(c.choice)};
        CatRecord::SetSpotChoices(CatLoungePtr, choices);
        EXPECT_EQ(action.FindNear(c.x, 0.0f, 5.0f, c.hunt), c.expect) << c.hunt << " " << c.x << " " << c.choice;
    }
    CatRecord::SetFound(CatLoungePtr, 0, 1, false);
    EXPECT_EQ(action.FindNear(0.0f, 0.0f, 5.0f, 2), -1) << "a found cat is not offered";
}

TEST_F(StrayCats, LostCatMovesToAnotherSpotOfItsRun) {
    Load({{0, 0, 1, 1, 1}, {10, 0, 1, 1, 1}, {20, 0, 1, 1, 2}, {30, 0, 1, 1, 2}, {40, 0, 1, 1, 2}});
    for (int seed = 0; seed < 20; ++seed) {
        const int before1 = CatRecord::GetSpotChoice(CatLoungePtr, 1);
        const int before2 = CatRecord::GetSpotChoice(CatLoungePtr, 2);
        action.Shuffle();
        const int after1 = CatRecord::GetSpotChoice(CatLoungePtr, 1);
        const int after2 = CatRecord::GetSpotChoice(CatLoungePtr, 2);
        EXPECT_NE(after1, before1);
        EXPECT_NE(after2, before2);
        EXPECT_LT(after1, 2);
        EXPECT_LT(after2, 3);
    }
}

TEST_F(StrayCats, OnlyTheLatestRewardRowKeepsItsFlags) {
    Load(kTown, {{1, 0x1001, 0x2001}, {2, 0x1002, 0x2002}, {3, 48, 48}});
    CatRecord::StartHunt(CatLoungePtr);
    action.CatFound(0, false);
    EXPECT_TRUE(GameFlagTest(0x1001));
    EXPECT_TRUE(GameFlagTest(0x2001));
    EXPECT_EQ(CatRecord::GetHuntState(CatLoungePtr), 2);
    action.CatFound(1, true);
    EXPECT_FALSE(GameFlagTest(0x1001));
    EXPECT_FALSE(GameFlagTest(0x2001));
    EXPECT_TRUE(GameFlagTest(0x1002));
    EXPECT_TRUE(GameFlagTest(0x2002));
    EXPECT_TRUE(GameFlagTest(ActionNyanko::kRewardFlag));
    EXPECT_TRUE(GameFlagTest(ActionNyanko::kFoundByGameFlag));
    EXPECT_EQ(CatRecord::GetPrizeNumber(CatLoungePtr), 1);
    // A row of "no flag" keys clears nothing.
    action.CatFound(2, false);
    EXPECT_TRUE(GameFlagTest(0x1002));
}

TEST_F(StrayCats, MinimapMarksAtMostTwelveCats) {
    std::vector<Spot> many;
    for (int i = 0; i < 14; ++i) many.push_back({i * 10, 0, 1, 1, i + 1});
    Load(many);
    CatLoungePtr->SetS32(CatRecord::kHuntState, 2);
    action.level = 1;
    MapPointList::Clear(GetMapPointList());
    action.RefreshMarkers();
    EXPECT_EQ(GetMapPointList()->count, 12);
    EXPECT_EQ(GetMapPointList()->points[0].kind, 6);
}

// In the town the markers are refreshed through the minimap's citizen
// reset: the list is rebuilt, so a found cat's point goes.
class StrayCatsInTown : public city_test::CityFixture {};

TEST_F(StrayCatsInTown, AFoundCatsPointLeavesTheMinimap) {
    StoryProgressPtr->SetS32(0, 5);
    city::CityState* town = Enter();
    ASSERT_NE(town->strayCats, nullptr);
    const std::vector<uint8_t> spots = SpotTable({{0, 0, 1, 1, 1}, {100, 0, 1, 1, 2}});
    town->strayCats->Setup(spots.data(), uint32_t(spots.size()), nullptr, 0);
    CatLoungePtr->SetS32(CatRecord::kHuntState, 2);
    town->strayCats->level = 1;
    auto catPoints = [] {
        int n = 0;
        const MapPointList* list = GetMapPointList();
        for (int i = 0; i < list->count; ++i) n += list->points[i].kind == 6;
        return n;
    };
    town->strayCats->RefreshMinimap();
    EXPECT_EQ(catPoints(), 2);
    town->strayCats->CatFound(0, false);
    EXPECT_EQ(catPoints(), 1) << "only the cat still hiding";
    town->strayCats->RefreshMinimap();
    EXPECT_EQ(catPoints(), 1) << "refreshing again adds no second point";
    // In mode 9 the rebuilt points leave the cats out.
    town->currentMode = city::CityState::kModeEvent;
    town->citizens->UpdateMinimapPoints(true);
    EXPECT_EQ(catPoints(), 0);
    town->currentMode = 0;
    town->citizens->UpdateMinimapPoints(true);
    EXPECT_EQ(catPoints(), 1);
}

TEST_F(StrayCats, TablesAreCutToTheirEntryAndTenRuns) {
    std::vector<Spot> runs;
    for (int r = 0; r < 11; ++r) runs.push_back({0, 0, 1, 1, r + 1}), runs.push_back({5, 0, 1, 1, r + 1});
    Load(runs);
    EXPECT_EQ(action.spotCount, 20) << "the eleventh multi-spot run is dropped";
    // A count beyond the entry's records reads only the records there.
    spots = SpotTable(kTown, 300);
    action.Setup(spots.data(), uint32_t(spots.size()), nullptr, 0);
    EXPECT_EQ(action.spotCount, 5);
    EXPECT_EQ(action.rewardCount, 0);
    EXPECT_EQ(action.highestGroup, 2);
    EXPECT_FALSE(Console::Text().empty());
}

// --- the timing game ---------------------------------------------------------

constexpr float kFrame = 1.0f / 30.0f;

// One gauge frame with the cursor held at `at` (speed 0) and the cat running.
void PressAt(NyankoGame& g, float at) {
    g.SetUp(10, 10);
    g.state = 4;
    g.SetCatMotion(2);
    g.speed = 0.0f;
    g.cursor = at;
    PadControl::SetHeld(0);
    PadControl::SetHeld(NyankoGame::kCircle);
    g.Update(kFrame);
}

TEST_F(StrayCats, GameScoresPressesInsideTheZone) {
    {
        NyankoGame g;  // a press on the zone's edge is good
        g.SetUp(10, 10);
        PressAt(g, g.zoneCentre - g.zoneWidth * 0.5f);
        EXPECT_EQ(g.state, 5);
        EXPECT_TRUE(g.Won());
        EXPECT_EQ(g.catMotion, 3);
    }
    {
        NyankoGame g;  // a press before the zone misses
        PressAt(g, 100.0f);
        EXPECT_EQ(g.state, 6);
        EXPECT_FALSE(g.Won());
    }
    {
        NyankoGame g;  // no press: the cursor stops at the gauge's end and the game is lost
        g.SetUp(10, 10);
        g.state = 4;
        g.SetCatMotion(1);
        PadControl::SetHeld(0);
        for (int i = 0; i < 100 && g.state == 4; ++i) g.Update(kFrame);
        EXPECT_EQ(g.state, 6);
        EXPECT_FLOAT_EQ(g.cursor, 288.0f);
        EXPECT_FALSE(g.Won());
    }
}

TEST_F(StrayCats, PressWhileTheCatJumpsInIsIgnored) {
    NyankoGame g;
    g.SetUp(0, 19);
    g.zoneCentre = 5.0f;  // the zone under the cursor's first steps
    g.state = 4;
    g.SetCatMotion(1);
    PadControl::SetHeld(NyankoGame::kCircle);
    g.Update(kFrame);
    EXPECT_EQ(g.state, 4);
    EXPECT_TRUE(g.InZone());
    EXPECT_FALSE(g.Won());
}

TEST_F(StrayCats, ZoneLiesInsideTheGauge) {
    struct Case {
        int c, w;
        float centre, width;
    } cases[] = {{0, 0, 115.2f, 14.4f}, {34, 19, 213.12f, 69.12f}};
    for (const Case& k : cases) {
        NyankoGame g;
        g.SetUp(k.c, k.w);
        EXPECT_NEAR(g.zoneCentre, k.centre, 1e-3f);
        EXPECT_NEAR(g.zoneWidth, k.width, 1e-3f);
    }
}

// Building waits for the loading in progress on every frame it polls, even
// when the files came in before its first frame.
TEST_F(StrayCats, GameBuildWaitsForTheLoadEachPoll) {
    NyankoGame g;
    g.Load();
    GetResourceManager()->WaitLoad();
    const size_t before = HostTrace::Count("ResourceManager::WaitLoad");
    g.Update(kFrame);
    EXPECT_EQ(HostTrace::Count("ResourceManager::WaitLoad"), before + 1);
}

TEST_F(StrayCats, GameRunsToItsEndAndReportsTheResult) {
    NyankoGame g;
    g.SetUp(10, 10);
    g.built = true;
    g.state = 1;
    bool sawGauge = false;
    for (int i = 0; i < 600 && g.state != NyankoGame::kFinished; ++i) {
        const bool press = g.state == 4 && g.catMotion == 2 && g.InZone();
        PadControl::SetHeld(press ? NyankoGame::kCircle : 0);
        sawGauge |= g.state == 4;
        g.Update(kFrame);
    }
    EXPECT_TRUE(sawGauge);
    EXPECT_EQ(g.state, NyankoGame::kFinished);
    EXPECT_TRUE(g.Won());
    EXPECT_EQ(g.miniScreen[1], 0);
}
}  // namespace nyanko_test
