// The ranking league: the opponents next to the player's place, the rule
// band of a place, the place exchange after a match, the free table's pick,
// the places loaded from save data, and the league screen's answers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/Pad.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/parlour/mj_kit_tables.h"
#include "scene/tilehall/parlour/mj_m1league.h"
#include "scene/tilehall/parlour/mj_rele_setting.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "tests/scene/tilehall/parlour/ParlourKitTest.h"

namespace {

// Sets up places in the play records, runs the league's functions or its whole screen on them, and
// reads the places back. Places run from 1 and are stored by player id, with the human as id 0,
// and a valid league gives each id a different one. Most tests therefore begin with PutPlayerAt,
// which writes a complete valid order. The league's match data holds ids, so tests look up their
// places to compare them. The screen tests drive the scene frame by frame through the pad and wait
// for its state numbers with a bounded loop.
int Place(int id) { return mj_Stats_Get(StatsRecord::kLeaguePlaces + id); }
void SetPlace(int id, int p) { mj_Stats_Set(StatsRecord::kLeaguePlaces + id, p); }

// Places with the player (id 0) at `place` and every other id in order.
void PutPlayerAt(int place) {
    int next = 1;
    for (int id = 1; id < MJ_LEAGUE_SIZE; ++id, ++next) {
        // Leaves the player's place free. With place 3, ids 1 and 2 get 1 and 2, then id 3 gets 4
        // and id 4 gets 5. With the last place the loop ends before reaching it and nothing is
        // skipped.
        if (next == place) ++next;
        SetPlace(id, next);
    }
    SetPlace(0, place);
}

class LeagueTest : public ParlourKitTest {};

TEST_F(LeagueTest, OpponentsAreThePlayersNextToThePlayersPlace) {
    struct Case {
        int place;
        int opponents[3];
    };
    // In the middle the opponents are the two places above and the one below. At 1 and 2 the
    // missing ones are filled from below, and at 100 all three come from above, nearest first. The
    // order matters, as k is compared one by one.
    const Case cases[] = {{1, {2, 3, 4}}, {2, {1, 3, 4}}, {100, {99, 98, 97}}, {50, {48, 49, 51}}};
    for (const Case& c : cases) {
        PutPlayerAt(c.place);
        mj_M1League_SetMatchPlayers();
        const int32_t* data = mj_M1League_GetData();
        for (int k = 0; k < 3; ++k) EXPECT_EQ(c.opponents[k], Place(data[k])) << "place " << c.place << " #" << k;
    }
}

TEST_F(LeagueTest, BandEdgesGiveTheirPatterns) {
    // Both ends of each band are listed: 100 to 76 gives 20, 75 to 51 gives 21, 50 to 31 gives 22,
    // 30 to 11 gives 23 and 10 to 1 gives 24.
    const int cases[][2] = {{100, 20}, {76, 20}, {75, 21}, {51, 21}, {50, 22}, {31, 22}, {30, 23}, {11, 23},
                            {10, 24}, {1, 24}};
    for (const auto& c : cases) EXPECT_EQ(c[1], mj_M1League_PatternOfPlace(c[0])) << c[0];
}

// The player sits at seat 2, the opponents from places 38, 39 and 41 at
// seats 3, 0 and 1; the places after the match by final points.
struct Exchange {
    const char* name;
    // Indexed by seat, unlike after, which goes by the player and then the order of the match
    // data.
    int finalPoints[4];
    int after[4];  // the player, then the three opponents
};

class LeagueExchange : public LeagueTest, public ::testing::WithParamInterface<Exchange> {};

TEST_P(LeagueExchange, TheFourPlacesGoByStanding) {
    const Exchange& e = GetParam();
    PutPlayerAt(40);
    mj_M1League_SetMatchPlayers();
    const int32_t* data = mj_M1League_GetData();
    // The ids are copied before the update, so the later checks follow the same three opponents
    // whatever the league does with its data.
    const int ids[3] = {data[0], data[1], data[2]};
    for (int s = 0; s < 4; ++s) g_mahjong.final_tensu[s] = e.finalPoints[s];
    // The argument is the player's seat; the opponents follow it round the table, data[0] at seat
    // 3, data[1] at 0 and data[2] at 1. With equal points the standing is seat 0, 1, 2, 3, so
    // data[1] takes 38, data[2] 39, the player 40 and data[0] 41.
    mj_M1League_UpdatePlaces(2);
    EXPECT_EQ(e.after[0], Place(0));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(e.after[k + 1], Place(ids[k])) << k;
    std::set<int> all;
    for (int id = 0; id < MJ_LEAGUE_SIZE; ++id) all.insert(Place(id));
    // A set drops repeats, so a full size means that no two ids share a place after the exchange.
    EXPECT_EQ(size_t(MJ_LEAGUE_SIZE), all.size());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Matches, LeagueExchange, ::testing::Values(
    // The opponent from 41 (seat 1) wins, the player second; the other two
    // take 40 and 41 by their standing (seat 0 third, seat 3 last).
    Exchange{"Place41WinsPlayerSecond", {20000, 40000, 30000, 10000}, {39, 41, 40, 38}},
    // Equal points: the lower seat counts as the better standing.
    Exchange{"AllEqual", {25000, 25000, 25000, 25000}, {40, 41, 38, 39}}),
    [](const ::testing::TestParamInfo<Exchange>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LeagueTest, FreeTablePickIsThreeDifferentIdsOfTheTierAndReseedsTheEngine) {
    // Lowest and highest id of each tier, both included; the tiers do not overlap.
    const int first[4] = {10, 25, 50, 70}, last[4] = {24, 49, 69, 89};
    for (int tier = 0; tier < 4; ++tier) {
        int out[3];
        mj_M1League_GetFreeMatchPlayer(out, tier);
        EXPECT_TRUE(out[0] != out[1] && out[1] != out[2] && out[0] != out[2]) << tier;
        for (int id : out) {
            EXPECT_GE(id, first[tier]);
            EXPECT_LE(id, last[tier]);
        }
    }
    // Reseeded from the clock: the same time gives the same pick, whatever came before.
    int a[3], b[3];
    mj_M1League_GetFreeMatchPlayer(a, 0);
    // Disturbs the engine's random state between the two picks. If the pick carried on from that
    // state instead of reseeding, b would start from 777.
    g_mahjong.rand_state = 777;
    mj_M1League_GetFreeMatchPlayer(b, 0);
    EXPECT_EQ(std::vector<int>(a, a + 3), std::vector<int>(b, b + 3));
}

TEST_F(LeagueTest, PlacesThatAreNoPermutationAreReset) {
    struct Case {
        const char* name;
        int id, place;
    };
    const Case cases[] = {
        {"Fresh", -1, 0}, {"Zero", 7, 0}, {"Duplicate", 7, 3}, {"TooHigh", 9, 101}, {"Negative", 0, -5}};
    for (const Case& c : cases) {
        PutPlayerAt(50);
        if (c.id < 0)
            for (int id = 0; id < MJ_LEAGUE_SIZE; ++id) SetPlace(id, 0);
        else
            SetPlace(c.id, c.place);
        // True means that the places were found invalid and rewritten; a valid order gives false
        // and stays as it was, as the last lines check.
        EXPECT_TRUE(mj_M1League_CheckPlaces()) << c.name;
        std::set<int> all;
        for (int id = 0; id < MJ_LEAGUE_SIZE; ++id) all.insert(Place(id));
        EXPECT_EQ(size_t(MJ_LEAGUE_SIZE), all.size()) << c.name;
        EXPECT_EQ(1, *all.begin()) << c.name;
    }
    PutPlayerAt(50);
    EXPECT_FALSE(mj_M1League_CheckPlaces());
    EXPECT_EQ(50, Place(0));
}

class LeagueScreenTest : public LeagueTest {
protected:
    // One frame of the screen: the pad is set first so that the scene sees it, and the fade is
    // stepped afterwards.
    void Frame(uint32_t held = 0) {
        PadControl::SetHeld(held);
        M1League_UpdateM1LeagueScene(&s_);
        Util_UpdateFade();
    }
    // The second frame releases the button, so two presses in a row are two separate ones and not
    // one long hold.
    void Press(uint32_t b) {
        Frame(b);
        Frame(0);
    }
    void Start(int place) {
        PutPlayerAt(place);
        M1League_InitM1LeagueScene(&s_);
        // Runs idle frames until the list accepts input, scene1 2 with scene2 0. The limit of 80
        // keeps a stuck screen from hanging the test.
        for (int i = 0; i < 80 && !(s_.scene1 == 2 && s_.scene2 == 0); ++i) Frame();
        ASSERT_EQ(2, s_.scene1);
    }
    // Returns a copy of the bytes, so a snapshot taken earlier does not change along with the live
    // record.
    std::vector<uint8_t> LeagueRecord() {
        const uint8_t* p =
            MiniGameRecordsPtr->Bytes(MiniGameRecords::kMahjongLeague, MiniGameRecords::kMahjongLeagueSize);
        return std::vector<uint8_t>(p, p + MiniGameRecords::kMahjongLeagueSize);
    }
    M1LEAGUE_SCENE s_;
};

TEST_F(LeagueScreenTest, CrossLeavesTheLeagueRecordUntouched) {
    Start(40);
    const std::vector<uint8_t> before = LeagueRecord();
    Press(kPadCross);
    for (int i = 0; i < 80 && !M1League_IsFinished(&s_); ++i) Frame();
    ASSERT_TRUE(M1League_IsFinished(&s_));
    EXPECT_FALSE(M1League_IsMatchChosen(&s_));
    EXPECT_EQ(before, LeagueRecord());
}

TEST_F(LeagueScreenTest, TheListStartsWithThePlayerInItsFifthRow) {
    // The top index counts from 0 and is the place minus 5, held between 0 and 90. Place 6 gives
    // 1, so the rows start at place 2 and the player is fifth; places 96 to 100 stay at 90 and the
    // player sits further down.
    const int cases[][2] = {{1, 0}, {5, 0}, {6, 1}, {95, 90}, {96, 90}, {100, 90}};
    for (const auto& c : cases) {
        Start(c[0]);
        EXPECT_EQ(c[1], s_.dispRankTop) << "place " << c[0];
    }
}

TEST_F(LeagueScreenTest, APaidMatchAppliesTheBandsPatternAndPicksTheOpponents) {
    Start(60);
    mj_SaveSystem_SetMahjongTip(100000);
    Press(kPadCircle);
    // Waits for the fee question, scene2 2, then lets four more frames pass before answering it.
    for (int i = 0; i < 10 && s_.scene2 != 2; ++i) Frame();
    for (int i = 0; i < 4; ++i) Frame();
    Press(kPadCircle);  // "はい" to the fee
    for (int i = 0; i < 80 && !M1League_IsFinished(&s_); ++i) Frame();
    ASSERT_TRUE(M1League_IsFinished(&s_));
    EXPECT_TRUE(M1League_IsMatchChosen(&s_));
    EXPECT_EQ(21, mj_M1League_GetPattern());
    EXPECT_EQ(21, mj_ReleSetting_GetPatternIndex());
    // Two amounts are taken, 15200 together, which leaves 84800. Place 60 lies in the band from 75
    // to 51, hence pattern 21 above.
    EXPECT_EQ(100000 - 200 - 15000, mj_SaveSystem_GetMahjongTip());
    const int32_t* data = mj_M1League_GetData();
    EXPECT_EQ(58, Place(data[0]));
    EXPECT_EQ(59, Place(data[1]));
    EXPECT_EQ(61, Place(data[2]));
}

TEST_F(LeagueScreenTest, ARefusedFeeReturnsToTheListAndALaterCrossLeaves) {
    Start(60);
    mj_SaveSystem_SetMahjongTip(100000);
    Press(kPadCircle);
    for (int i = 0; i < 10 && s_.scene2 != 2; ++i) Frame();
    for (int i = 0; i < 4; ++i) Frame();
    Press(kPadCross);  // "いいえ" to the fee
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(2, s_.scene1);
    // Back in the state Start waits for, with decided cleared, so the next cross is taken by the
    // list and leaves without a match.
    EXPECT_EQ(0, s_.scene2);
    EXPECT_EQ(0, s_.decided);
    Press(kPadCross);
    for (int i = 0; i < 80 && !M1League_IsFinished(&s_); ++i) Frame();
    EXPECT_FALSE(M1League_IsMatchChosen(&s_));
    EXPECT_EQ(100000, mj_SaveSystem_GetMahjongTip());
}

}  // namespace
