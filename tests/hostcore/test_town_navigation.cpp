// The town's navigation and saved routines in the stand-in: the route
// graph's files, the path finder's headings and the city record's store of
// move-script states.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/RouteGraph.h"
#include "hostcore/control/StandIn.h"

namespace {
// Way points {id, weight, x, z} and links {id, id}.
std::vector<uint8_t> NavPoints(const std::vector<std::vector<float>>& points, uint32_t count = ~0u) {
    // A u32 count, then 16 bytes per point: s32 id, s32 weight, f32 x, f32 z, so three points make
    // 52 bytes. Left at ~0u, the count is the true one; any other value is written as given, which
    // lets a test announce more points than follow.
    std::vector<uint8_t> out(4 + 16 * points.size());
    WriteU32LE(out.data(), count == ~0u ? uint32_t(points.size()) : count);
    for (size_t i = 0; i < points.size(); ++i) {
        // Id and weight share the float list with the coordinates and are turned back into
        // integers here, which is exact for whole numbers up to 2^24.
        WriteS32LE(&out[4 + 16 * i], int32_t(points[i][0]));
        WriteS32LE(&out[8 + 16 * i], int32_t(points[i][1]));
        WriteF32LE(&out[12 + 16 * i], points[i][2]);
        WriteF32LE(&out[16 + 16 * i], points[i][3]);
    }
    return out;
}
std::vector<uint8_t> NavLinks(const std::vector<std::pair<int, int>>& links) {
    // A u32 count and two s32 ids per link. This count always matches the data, so a damaged link
    // count cannot be built with this helper.
    std::vector<uint8_t> out(4 + 8 * links.size());
    WriteU32LE(out.data(), uint32_t(links.size()));
    for (size_t i = 0; i < links.size(); ++i) {
        WriteS32LE(&out[4 + 8 * i], links[i].first);
        WriteS32LE(&out[8 + 8 * i], links[i].second);
    }
    return out;
}

TEST(HostRouteGraph, LinksGoBothWaysAndDamagedFilesAreRefused) {
    RouteGraph g;
    const auto points = NavPoints({{1, 1, 0, 0}, {2, 0, 100, 0}, {3, 2, 100, 100}});
    // Two good links, one to an id with no point and one from a point to itself. The last two are
    // dropped one by one and do not make Load fail.
    const auto links = NavLinks({{1, 2}, {2, 3}, {3, 9}, {1, 1}});
    ASSERT_TRUE(g.Load(points.data(), uint32_t(points.size()), links.data(), uint32_t(links.size())));
    const RouteGraph::Node* two = RouteGraph::GetNode(&g, 2);
    ASSERT_NE(two, nullptr);
    // Neighbours stand in the order of the link list: {1, 2} gives node 2 its neighbour 1 although
    // 2 is named second, then {2, 3} adds 3. Slots without a neighbour are null.
    EXPECT_EQ(two->links[0]->id, 1);
    EXPECT_EQ(two->links[1]->id, 3);
    EXPECT_EQ(two->links[2], nullptr);
    const RouteGraph::Node* three = RouteGraph::GetNode(&g, 3);
    EXPECT_EQ(three->links[1], nullptr) << "the link to the missing 9 is dropped";
    EXPECT_EQ(RouteGraph::GetNode(&g, 1)->links[1], nullptr) << "no link to itself";

    // Five points announced would need 84 bytes and the file has 20. The graph still holds three
    // nodes from the load above, so the count of 0 shows that a refused load empties it and does
    // not keep the old street.
    const auto overrun = NavPoints({{1, 1, 0, 0}}, 5);
    EXPECT_FALSE(g.Load(overrun.data(), uint32_t(overrun.size()), nullptr, 0));
    EXPECT_EQ(g.Count(), 0);
    // One point with id 0 refuses the file, although the point before it is good.
    const auto zeroId = NavPoints({{1, 1, 0, 0}, {0, 1, 5, 5}});
    EXPECT_FALSE(g.Load(zeroId.data(), uint32_t(zeroId.size()), nullptr, 0));
}

TEST(HostPathFinder, HeadsForTheNextWayPointBeyondTheLookAheadAndThenTheGoal) {
    RouteGraph g;
    // An L-shaped street: (0,0) - (100,0) - (100,100).
    const auto points = NavPoints({{1, 1, 0, 0}, {2, 1, 100, 0}, {3, 1, 100, 100}});
    const auto links = NavLinks({{1, 2}, {2, 3}});
    ASSERT_TRUE(g.Load(points.data(), uint32_t(points.size()), links.data(), uint32_t(links.size())));
    PathFinder f;
    PathFinder::SetGraph(&f, &g);
    // The start is 2 from node 1 and 98 from node 2, so a look-ahead of 10 passes over node 1
    // only. From (98, 0) node 2 is 2 away and passed over too; node 3 then lies at dx 2, dz 100, a
    // heading of about -88.9, which is why that check allows 1.5 degrees.
    const Vector3 from{2, 0, 0}, goal{100, 0, 120};
    // Without a plan the answer is yes for any goal, so this has to be asked before Plan.
    EXPECT_TRUE(PathFinder::NeedsReplan(&f, 5, goal));
    ASSERT_TRUE(PathFinder::Plan(&f, from, goal));
    EXPECT_FALSE(PathFinder::NeedsReplan(&f, 5, goal));
    // The goal has moved 10 from the planned one, more than the 5 passed in; the unchanged goal
    // above is 0 away and keeps the plan.
    EXPECT_TRUE(PathFinder::NeedsReplan(&f, 5, Vector3{100, 0, 130}));
    // Node 1 lies within the look-ahead: the heading is east, to node 2 (heading 0).
    EXPECT_NEAR(PathFinder::NextHeading(&f, from, goal, 10), 0.0f, 1e-3f);
    // Beside node 2 the next way point is node 3, to the north (+z: heading -90).
    EXPECT_NEAR(PathFinder::NextHeading(&f, Vector3{98, 0, 0}, goal, 10), -90.0f, 1.5f);
    // A goal nearer than the next way point is walked to straight.
    EXPECT_NEAR(std::fabs(PathFinder::NextHeading(&f, Vector3{98, 0, 0}, Vector3{90, 0, 0}, 1)), 180.0f, 1e-3f);
}

// A walker has arrived before any plan and once its last place asked from
// lies within the arrival distance of the planned goal.
TEST(HostPathFinder, ArrivesWhereTheLastHeadingWasAskedNearTheGoal) {
    RouteGraph g;
    const auto points = NavPoints({{1, 1, 0, 0}, {2, 1, 100, 0}});
    const auto links = NavLinks({{1, 2}});
    ASSERT_TRUE(g.Load(points.data(), uint32_t(points.size()), links.data(), uint32_t(links.size())));
    PathFinder f;
    PathFinder::SetGraph(&f, &g);
    EXPECT_TRUE(PathFinder::IsArrived(&f));
    const Vector3 goal{100, 0, 0};
    ASSERT_TRUE(PathFinder::Plan(&f, Vector3{0, 0, 0}, goal));
    // Making the plan ends the arrived state that held without one; the start is 100 from the
    // goal.
    EXPECT_FALSE(PathFinder::IsArrived(&f));
    // Distances to the goal at x = 100 are 50, 1.1, 0.9, 0, 0.99 and 1.5, which puts the limit
    // between 0.99 and 1.1 on both sides. The last case follows three arrived ones, so arrival is
    // worked out anew and does not stick.
    const struct {
        float x;
        bool arrived;
    } cases[] = {{50, false}, {98.9f, false}, {99.1f, true}, {100, true}, {100.99f, true}, {101.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // The heading itself is not needed: the call is made because it notes the place asked
        // from, and IsArrived is given no place of its own.
        PathFinder::NextHeading(&f, Vector3{c.x, 0, 0}, goal, 3);
        EXPECT_EQ(PathFinder::IsArrived(&f), c.arrived);
    }
}

TEST(HostCityRecord, ScriptStatesAreFoundByCharacterAndChunkAndReplacedNotDoubled) {
    StandIn::Reset();
    GameRecord* city = CityStatePtr;
    // The count of 2 checked below needs an empty store to start from.
    CityRecord::ClearScriptStates(city, -1);
    // The character is at offset 0 and the chunk at offset 4; together they are the key. The value
    // at offset 24 is not part of it and tells one stored version from another.
    uint8_t state[CityRecord::kScriptStateSize] = {};
    WriteS32LE(state, 501);
    WriteU32LE(state + 4, 0xAAu);
    WriteS32LE(state + 24, 3);
    ASSERT_TRUE(CityRecord::StoreScriptState(city, state));
    // Same key, new value: this store replaces the first. With the one for 502 after it, three
    // stores leave two entries.
    WriteS32LE(state + 24, 4);
    ASSERT_TRUE(CityRecord::StoreScriptState(city, state));
    WriteS32LE(state, 502);
    ASSERT_TRUE(CityRecord::StoreScriptState(city, state));
    EXPECT_EQ(city->S32(CityRecord::kScriptStateCount), 2);
    const uint8_t* found = CityRecord::FindScriptState(city, 501, 0xAAu);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(ReadS32LE(found + 24), 4);
    EXPECT_EQ(CityRecord::FindScriptState(city, 501, 0xABu), nullptr);
    CityRecord::ClearScriptStates(city, 501);
    EXPECT_EQ(CityRecord::FindScriptState(city, 501, 0xAAu), nullptr);
    EXPECT_NE(CityRecord::FindScriptState(city, 502, 0xAAu), nullptr);
    // A damaged count reads as none stored.
    city->SetS32(CityRecord::kScriptStateCount, 100000);
    EXPECT_EQ(CityRecord::FindScriptState(city, 502, 0xAAu), nullptr);
    // The damaged count also lets storing begin again from nothing: if the entry for 502 still
    // took a place, the last of these kScriptStateMax characters would find no room.
    for (int i = 0; i < CityRecord::kScriptStateMax; ++i) {
        WriteS32LE(state, 1000 + i);
        EXPECT_TRUE(CityRecord::StoreScriptState(city, state));
    }
    // The character has to be a new one, since a key already stored could be replaced without more
    // room.
    WriteS32LE(state, 5000);
    EXPECT_FALSE(CityRecord::StoreScriptState(city, state)) << "full";
    StandIn::Reset();
}
}  // namespace
