// The event hub's counter, tables and clock, and the street encounters that
// let a roaming enemy out on a place change.
#include <gtest/gtest.h>

#include <vector>

#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/NetMission.h"
#include "host/NetState.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "host/ScreenFader.h"
#include "hostcore/control/EnemyTableControl.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/RandomControl.h"
#include "scene/city/ai/EnemyAi.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CityEnemyBase.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/EncountManager.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city::ChanceCounter;
using city::EncountManager;
using city::EncountPoint;

// One point as a test writes it, with its entries nested. PointTable flattens them, so a spec
// never has to give entry offsets itself.
struct EncounterPointSpec {
    uint32_t id;
    int place;
    float x, z;
    std::vector<EncountPoint::Entry> entries;
};

// An "EVEP" table; `countOverride` writes a different record count.
std::vector<uint8_t> PointTable(const std::vector<EncounterPointSpec>& points, int countOverride = -1) {
    // The size has to be known first, because the entry block sits behind the last point and its
    // start depends on the number of points.
    size_t entryTotal = 0;
    for (const EncounterPointSpec& p : points) entryTotal += p.entries.size();
    city_test::Record r(16 + points.size() * 24 + entryTotal * 8);
    // The override changes just the count in the head; the buffer keeps its true size, so a table
    // can claim more points than it holds. Any negative override means the real count.
    r.U32(0, EncountPoint::kMagic).U32(8, countOverride >= 0 ? uint32_t(countOverride) : uint32_t(points.size()));
    // Two write positions run side by side: `at` steps through the points and `entryAt` through
    // the entries. `first` is an entry index, not a byte offset; with 2, 1 and 1 entries the
    // points store 0, 2 and 3.
    size_t at = 16, entryAt = 16 + points.size() * 24, first = 0;
    for (const EncounterPointSpec& p : points) {
        r.U32(at, p.id).S16(at + 4, p.place).S16(at + 6, int(p.entries.size())).U32(at + 8, uint32_t(first));
        r.F32(at + 12, p.x).F32(at + 16, p.z);
        for (const EncountPoint::Entry& e : p.entries) {
            r.S16(entryAt, e.chapter).S16(entryAt + 2, e.weight).U32(entryAt + 4, uint32_t(e.enemyId));
            entryAt += 8;
        }
        first += p.entries.size();
        at += 24;
    }
    return r.bytes;
}

// One interval row per chapter 0..2.
std::vector<uint8_t> RateTable(int interval) {
    city_test::Record r(8 + 3 * 12);
    r.U32(0, 3);
    for (int i = 0; i < 3; ++i) r.S16(8 + i * 12 + 2, interval);
    return r.bytes;
}

// The smallest header that can be searched: its records are bare 4-byte keys, which lets the tests
// try Attach and IndexOf without a real table's record layout.
class TestHeader : public city::BinaryHeader {
public:
    // The null check matters because a header without a table, or one whose Attach failed, is
    // still searched by the tests. Out-of-range indexes give key 0 instead of reading past the
    // keys.
    uint32_t GetKey(int index) const override {
        return records_ && index >= 0 && uint32_t(index) < Count() ? ReadU32LE(records_ + index * 4) : 0;
    }
};

TEST(CityEventCounter, ScaleFollowsTheBalanceFactor) {
    const struct {
        int base;
        float factor;
        int expected;
    } cases[] = {{10, 1.0f, 10}, {10, 0.5f, 15}, {10, 1.5f, 2}, {4, 1.005f, 4}, {10, 2.0f, 1}, {10, 0.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ChanceCounter::Scale(c.base, c.factor), c.expected) << c.base << " " << c.factor;
}

TEST(CityEventCounter, RemainingOneSucceedsAndZeroNever) {
    ChanceCounter one;
    one.remaining = 1;
    EXPECT_TRUE(one.Roll(1));
    ChanceCounter none;
    // A fresh counter has no chances set, and even a large argument to Roll does not make it
    // succeed.
    EXPECT_FALSE(none.Roll(1000));
    // A failed roll shortens the odds: base 3 is certain by the third roll.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        RandomControl::Seed(seed);
        ChanceCounter c;
        c.Reset(3, 1.0f);
        // The count goes 3, 2, 1 over two misses, and a roll at 1 is certain. The `||` stops at
        // the first success, so no roll is made after a hit.
        EXPECT_TRUE(c.Roll(1) || c.Roll(1) || c.Roll(1)) << seed;
    }
}

TEST(CityEventTables, LookupsWithoutDataOrMagicFindNothing) {
    TestHeader empty;
    EXPECT_EQ(empty.IndexOf(5), -1);
    EXPECT_EQ(empty.Attach(nullptr, 0x1234), nullptr);
    // Room for the head and three keys: 2, 5 and 9. The headers point into these bytes, so the
    // table must outlive them.
    city_test::Record table(16 + 12);
    table.U32(0, 0x50455645u).U32(8, 3).U32(16, 2).U32(20, 5).U32(24, 9);
    TestHeader wrong;
    EXPECT_EQ(wrong.Attach(table.bytes.data(), 0x42444543u), nullptr);
    // A wrong magic still leaves `data` pointing at the table, so a set `data` does not mean that
    // Attach succeeded. Lookups have to fail all the same, even for key 5, which is in the bytes.
    EXPECT_EQ(wrong.data, table.bytes.data());
    EXPECT_EQ(wrong.IndexOf(5), -1);
    TestHeader right;
    ASSERT_NE(right.Attach(table.bytes.data(), 0x50455645u), nullptr);
    EXPECT_EQ(right.IndexOf(2), 0);
    EXPECT_EQ(right.IndexOf(9), 2);
    EXPECT_EQ(right.IndexOf(7), -1);
}

TEST(CityEventTables, PointCountsBeyondTheEntryLeaveTheTableEmpty) {
    // The buffer is 16 + 24 + 8 = 48 bytes, while 50 points alone would need 1200 after the head.
    // Attach can tell because it is given the size.
    const std::vector<uint8_t> bytes = PointTable({{1, 10, 0, 0, {{1, 1, 855}}}}, 50);
    EncountPoint points;
    EXPECT_FALSE(points.Attach(bytes.data(), uint32_t(bytes.size())));
    // After the refusal the one real point must not be found either, by id or by place.
    EXPECT_EQ(points.IndexOf(1), -1);
    EXPECT_FALSE(points.FindPlaceRange(10, nullptr, nullptr));
}

TEST(CityEventTables, WeightedPicksFavourTheFirstAndCountOnlyAHundred) {
    const std::vector<uint8_t> bytes = PointTable(
        {{1, 10, 0, 0, {{1, 3, 855}, {2, 9, 700}}}, {2, 10, 0, 0, {{1, 1, 856}}}, {3, 11, 0, 0, {{1, 1, 900}}}});
    EncountPoint points;
    ASSERT_TRUE(points.Attach(bytes.data(), uint32_t(bytes.size())));
    // Many seeds are tried because one lucky draw would prove nothing: the first candidate has to
    // win on all forty.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomControl::Seed(seed);
        uint32_t point = 0;
        int32_t enemy = 0;
        ASSERT_TRUE(points.PickEncounter(1, 10, &point, &enemy));
        EXPECT_EQ(enemy, 855) << seed;
        EXPECT_EQ(point, 1u);
    }
    uint32_t point = 0;
    int32_t enemy = 0;
    EXPECT_FALSE(points.PickEncounter(3, 10, &point, &enemy));  // no entry of that chapter

    // A hundred candidates of weight 0, then one that would count: the pick fails.
    std::vector<EncountPoint::Entry> many(100, EncountPoint::Entry{1, 0, 1});
    many.push_back({1, 5, 855});
    const std::vector<uint8_t> capped = PointTable({{1, 10, 0, 0, many}});
    EncountPoint capPoints;
    ASSERT_TRUE(capPoints.Attach(capped.data(), uint32_t(capped.size())));
    EXPECT_FALSE(capPoints.PickEncounter(1, 10, &point, &enemy));
}

TEST(CityEventClock, WholeSecondsCountAndCallbacksFireOnMultiples) {
    // The play time checked below is an absolute value in shared records, so the test has to start
    // from reset ones.
    StandIn::Reset();
    CityEventHub hub;
    int fired = 0;
    // A period of 0 has no multiples to fire on and is refused.
    EXPECT_FALSE(hub.AddPeriodicCallback([](void* n) { ++*static_cast<int*>(n); }, 0, &fired));
    ASSERT_TRUE(hub.AddPeriodicCallback([](void* n) { ++*static_cast<int*>(n); }, 60, &fired));
    // The whole seconds go to the count and the rest is carried: 2.5 leaves 2 and 0.5, and the
    // next tick of 57.0 makes 59.5.
    hub.TickClock(2.5f);
    EXPECT_EQ(hub.playSeconds, 2);
    EXPECT_FLOAT_EQ(hub.secondFraction, 0.5f);
    hub.TickClock(57.0f);  // 59.5
    EXPECT_EQ(fired, 0);
    hub.TickClock(1.0f);  // 60.5
    EXPECT_EQ(fired, 1);
    // The callback looks at the second the tick ends on, here 121, and not at those it jumped
    // over. A long tick can therefore skip a firing.
    hub.TickClock(61.0f);  // 121.5: passes 120 without landing on it
    EXPECT_EQ(fired, 1);
    // The play time runs once per pass that counted seconds (four so far),
    // not while the clock is held.
    EXPECT_EQ(PlayRecordsPtr->S32(kPlaySeconds), 4);
    // The clock goes from 121.5 to 121.9, so no whole second is completed and the play time stays.
    hub.TickClock(0.4f);
    EXPECT_EQ(PlayRecordsPtr->S32(kPlaySeconds), 4);
    // The hold stops the play time but not the hub's own clock: 121.9 plus 1.0 still takes
    // `playSeconds` to 122.
    PlayerDataPtr->SetU8(PlayerData::kClockHeld, 1);
    hub.TickClock(1.0f);
    EXPECT_EQ(PlayRecordsPtr->S32(kPlaySeconds), 4);
    EXPECT_EQ(hub.playSeconds, 122);
    PlayerDataPtr->SetU8(PlayerData::kClockHeld, 0);
}

// Shared setup for the encounter tests. Each test picks its event data and random seed as needed,
// then stores the result of Enter in `town`.
class CityEncounter : public city_test::CityFixture {
protected:
    // Packs one point, id 7 in place 10 at (60, -30), offering enemy 855 in chapter 1. Call it
    // before Enter, since the managers take the data when the town loads; a later call needs the
    // resource added and the district reloaded.
    void UseEvents(int interval) {
        files.files["CITY_EVENT_DATA"] =
            PackWriter::Build({{EncountManager::kPointsKey, PointTable({{7, 10, 60, -30, {{1, 1, 855}}}})},
                               {EncountManager::kRatesKey, RateTable(interval)}});
    }
    int EnemiesOut() const { return town->citizens->lists[city::CitizenManager::kEnemies].Count(); }
    // Null until the test assigns it, and EnemiesOut follows it unchecked, so enter the town
    // first.
    city::CityState* town = nullptr;
};

TEST_F(CityEncounter, AnEnemyComesWithinTheIntervalThenTheCooldownHoldsTheNext) {
    UseEvents(4);
    RandomControl::Seed(3);
    ASSERT_TRUE(EnemyTableControl::SetLook(EnemyTable::LookRecord{855, 2}));
    town = Enter();
    EncountManager* enc = town->eventHub->encounters;
    ASSERT_EQ(enc->baseCount, 4);
    int changes = 0;
    // Interval 4 allows three misses, 4 to 3 to 2 to 1, and the fourth change is certain. The
    // limit of 4 therefore both ends the loop and checks the promise.
    while (EnemiesOut() == 0 && changes < 4) {
        town->eventHub->OnPlaceEntered(10);
        ++changes;
    }
    ASSERT_EQ(EnemiesOut(), 1) << "after " << changes << " place changes";
    EXPECT_EQ(enc->state, 1);
    auto* enemy =
        static_cast<city::CharacterBase*>(town->citizens->lists[city::CitizenManager::kEnemies].First()->item);
    EXPECT_EQ(enemy->roleFlags, 16u);
    EXPECT_EQ(enemy->cameraArea, 10);
    EXPECT_FLOAT_EQ(enemy->Position().x, 60.0f);
    EXPECT_FLOAT_EQ(enemy->Position().z, -30.0f);
    auto* ai = static_cast<city::EnemyAiBase*>(enemy->ai);
    EXPECT_EQ(ai->spawn.EnemyIdA(), 855);
    EXPECT_EQ(ai->spawn.ScriptId(), int32_t(HashName("street_encounter")));
    EXPECT_EQ(ai->spawn.BattleId(), 4001);
    ASSERT_NE(enemy->model, nullptr);
    EXPECT_EQ(FigureControl::Variant(enemy->model), 2) << "the enemy's look";

    // The enemy gone, the manager waits five seconds.
    town->citizens->ClearEnemies();
    // This update is the one that notices the empty list. It starts the full five seconds without
    // taking its own 0.1 off.
    enc->Update(0.1f);
    EXPECT_EQ(enc->state, 0);
    EXPECT_FLOAT_EQ(enc->cooldown, 5.0f);
    // With a certain roll waiting, a place change that brings no enemy can be blamed on the
    // cooldown alone. The count still being 1 afterwards shows that no roll was made.
    enc->counter->remaining = 1;  // the next roll succeeds
    town->eventHub->OnPlaceEntered(10);
    EXPECT_EQ(EnemiesOut(), 0);
    EXPECT_EQ(enc->counter->remaining, 1);
    enc->Update(5.0f);
    town->eventHub->OnPlaceEntered(10);
    EXPECT_EQ(EnemiesOut(), 1);
}

// A district reload inside the scene: the hub's managers take the new
// district's event data (the old copy went with the area data) and a door
// change under way is dropped, the screen and the player handed back.
TEST_F(CityEncounter, ADistrictReloadTakesTheNewEventsAndDropsADoorChangeUnderWay) {
    RandomControl::Seed(3);
    ASSERT_TRUE(EnemyTableControl::SetLook(EnemyTable::LookRecord{855, 2}));
    // Each district's restriction table: one entry after the 8-byte head.
    for (const char* name : {"vesmor_citizen_restrict.bin", "trevask_citizen_restrict.bin"}) {
        std::vector<uint8_t> table = {1, 0, 0, 0, 0, 0, 0, 0};
        const std::vector<uint8_t> tag = city_test::Bytes(name);
        table.insert(table.end(), tag.begin(), tag.end());
        files.areaEntries.push_back({HashName(name), table});
    }
    town = Enter();
    ASSERT_FALSE(town->LoadFailed()) << Console::Text();
    Frame(town);
    EncountManager* enc = town->eventHub->encounters;
    // No event data was supplied yet, so the interval is 0. This makes the later 4 proof that the
    // reload brought it in.
    ASSERT_EQ(enc->baseCount, 0);
    town->placeLoader->Request(501);
    for (int i = 0; i < 3; ++i) {
        FrameClockControl::Advance();
        Frame(town);
    }
    // These two asserts fix the starting point: the door change must really be under way and hold
    // the player, or the reload would have nothing to drop.
    ASSERT_EQ(town->placeLoader->GetState(), 3);
    ASSERT_EQ(town->player->GetControllerState(), 2);

    UseEvents(4);
    const std::vector<uint8_t>& events = files.files["CITY_EVENT_DATA"];
    // The resource gets a pointer to the bytes held in `files`, so that entry must stay unchanged
    // while the town uses it. Adding it has to come before the frame that reloads the district.
    ResourceControl::Add(HashName("CITY_EVENT_DATA"), events.data(), uint32_t(events.size()));
    CityStatePtr->SetS32(::CityState::kDistrict, 1);
    ::CityState::SetAreaState(CityStatePtr, 0);
    FrameClockControl::Advance();
    Frame(town);
    ASSERT_FALSE(town->LoadFailed()) << Console::Text();
    ASSERT_EQ(::CityState::GetAreaState(CityStatePtr), 3);
    // `enc` was fetched before the reload and is still used: the manager object stays and just
    // takes new data.
    EXPECT_EQ(enc->baseCount, 4);
    const void* restriction = town->FindDistrictEntry("citizen_restrict.bin");
    ASSERT_NE(restriction, nullptr);
    EXPECT_EQ(town->restrictTable->data, static_cast<const uint8_t*>(restriction) + 8);
    EXPECT_EQ(town->placeLoader->GetState(), 0);
    EXPECT_EQ(::CityState::GetPlace(CityStatePtr), 0) << "the dropped change entered its place";
    // The dropped change is undone over several frames, so the mode, the player and the fade are
    // checked after thirty. The top byte of the colour is its alpha, and 0 means nothing covers
    // the screen.
    for (int i = 0; i < 30; ++i) {
        FrameClockControl::Advance();
        Frame(town);
    }
    EXPECT_EQ(town->currentMode, city::CityState::kModeFreeRoam);
    EXPECT_EQ(town->player->GetControllerState(), 0);
    EXPECT_EQ(GetScreenFader()->CurrentColor() >> 24, 0u) << "the screen stayed dark";

    // The new district's encounters play.
    int changes = 0;
    while (EnemiesOut() == 0 && changes < 4) {
        town->eventHub->OnPlaceEntered(10);
        ++changes;
    }
    EXPECT_EQ(EnemiesOut(), 1) << "after " << changes << " place changes";
}

// In a network town the mission sets the interval and names the enemy; the
// town's own table (interval 4, enemy 855) and its look are not asked.
TEST_F(CityEncounter, ANetworkTownLetsOutTheMissionsEnemyAtItsInterval) {
    UseEvents(4);
    EnemyTable::Record mission{};
    mission.enemyId = 856;
    mission.characterId = 856;
    // Equal low and high values leave one possible battle, which is why 4002 can be expected
    // exactly below.
    mission.valueLow = mission.valueHigh = 4002;
    EnemyTableControl::Set(mission);
    ASSERT_TRUE(EnemyTableControl::SetLook(EnemyTable::LookRecord{856, 2}));
    NetState::SetActive(NetStatePtr, 1);
    town = Enter(1);
    EncountManager* enc = town->eventHub->encounters;

    // No mission interval: the running count is kept, no enemy comes.
    enc->counter->remaining = 1;
    town->eventHub->OnPlaceEntered(10);
    EXPECT_EQ(enc->baseCount, 0);
    EXPECT_EQ(EnemiesOut(), 0);

    // A shorter interval cuts the count short; a longer one leaves it.
    enc->counter->Reset(5, 1.0f);
    NetStatePtr->SetS32(NetMission::kEncounterBaseWord, 3);
    town->eventHub->OnPlaceEntered(10);
    EXPECT_EQ(enc->baseCount, 3);
    EXPECT_EQ(enc->counter->remaining, 2) << "reset to 3, one roll";
    NetStatePtr->SetS32(NetMission::kEncounterBaseWord, 9);
    town->eventHub->OnPlaceEntered(10);
    EXPECT_EQ(enc->baseCount, 9);
    EXPECT_EQ(enc->counter->remaining, 1) << "the count kept, one roll";
    // The count is 1, so the roll succeeds, but there is no enemy to choose. The count goes up to
    // 2, which keeps the next change from being certain.
    town->eventHub->OnPlaceEntered(10);
    EXPECT_EQ(EnemiesOut(), 0) << "no mission enemy named";
    EXPECT_EQ(enc->counter->remaining, 2) << "a failed choice gives one more chance";

    NetStatePtr->SetS32(NetMission::kEncounterEnemyWord, 856);
    // From 2 this roll misses and leaves 1, so the change after it must bring the enemy.
    town->eventHub->OnPlaceEntered(10);
    EXPECT_EQ(EnemiesOut(), 0);
    town->eventHub->OnPlaceEntered(10);
    ASSERT_EQ(EnemiesOut(), 1);
    auto* enemy =
        static_cast<city::CharacterBase*>(town->citizens->lists[city::CitizenManager::kEnemies].First()->item);
    EXPECT_FLOAT_EQ(enemy->Position().x, 60.0f) << "at the place's point";
    auto* ai = static_cast<city::EnemyAiBase*>(enemy->ai);
    EXPECT_EQ(ai->spawn.EnemyIdA(), 856);
    EXPECT_EQ(ai->spawn.BattleId(), 4002);
    EXPECT_EQ(FigureControl::Variant(enemy->model), 0) << "the mission's look, not the table's";
}

TEST_F(CityEncounter, TheRareEnemyTakesOverOnlyInDistrictZeroWithItsFlag) {
    UseEvents(1);
    EnemyTable::Record rare{};
    rare.enemyId = EncountManager::kRareEnemy;
    // The character id differs from the enemy id on purpose: the spawn data reports 901, which
    // tells the rare enemy from the 855 that was asked for.
    rare.characterId = 901;
    rare.valueLow = rare.valueHigh = 4100;
    EnemyTableControl::Set(rare);
    town = Enter();
    // Calls SpawnEnemy directly, so neither the counter nor the cooldown gets in the way. The
    // seeds restart at 100 on each call, so runs under different flags or districts see the same
    // seeds.
    auto spawnedIds = [&](int runs) {
        int rareCount = 0;
        for (int i = 0; i < runs; ++i) {
            RandomControl::Seed(100 + i);
            city::CharacterBase* e = town->eventHub->encounters->SpawnEnemy(10, 7, 855);
            if (static_cast<city::EnemyAiBase*>(e->ai)->spawn.EnemyIdA() == 901) ++rareCount;
        }
        return rareCount;
    };
    EXPECT_EQ(spawnedIds(50), 0);
    GameFlagSet(EncountManager::kRareFlag);
    const int rareCount = spawnedIds(200);
    // The range is wide, 16 to 69 of 200, because it checks a rough chance and not an exact rate.
    // The seeds are fixed, so the count itself does not vary between runs.
    EXPECT_GT(rareCount, 15);
    EXPECT_LT(rareCount, 70);
    // The flag is still set here, so the district alone has to stop the rare enemy.
    CityStatePtr->SetS32(::CityState::kDistrict, 1);
    EXPECT_EQ(spawnedIds(50), 0);
    // Where the rare enemy's draw fails, the promotion still has its own:
    // with a certain promotion every other spawn is promoted.
    CityStatePtr->SetS32(::CityState::kDistrict, 0);
    BalanceTablePtr->SetF32(BalanceTable::kPromotionFactor, 2.0f);
    BalanceTablePtr->SetS32(BalanceTable::kPromotionValue, 195);
    EnemyTable::Record plain{};
    plain.enemyId = 855;
    plain.characterId = 855;
    plain.valueLow = plain.valueHigh = 300;  // group 3
    EnemyTableControl::Set(plain);
    // The whole block of ids gets a record with character 902, so whichever of them the promotion
    // picks is recognised by that one id.
    for (int id = 300; id <= 315; ++id) {
        EnemyTable::Record promoted{};
        promoted.enemyId = id;
        promoted.characterId = 902;
        promoted.valueLow = promoted.valueHigh = 4200;
        EnemyTableControl::Set(promoted);
    }
    int promoted = 0, rareAgain = 0;
    for (int i = 0; i < 100; ++i) {
        RandomControl::Seed(300 + i);
        city::CharacterBase* e = town->eventHub->encounters->SpawnEnemy(10, 7, 855);
        const int id = static_cast<city::EnemyAiBase*>(e->ai)->spawn.EnemyIdA();
        // An enemy with id 902 counts only if the battle setup is marked as promoted too, so a
        // spawn that changes the enemy but misses the mark breaks the total of 100.
        promoted += id == 902 && BattleSetupPtr->U8(BattleSetup::kPromoted) == 1;
        rareAgain += id == 901;
    }
    EXPECT_EQ(promoted + rareAgain, 100);
    EXPECT_GT(promoted, 50);
}

TEST_F(CityEncounter, TheMarkerStaysOverThreePlacesAndGoesAtTheFourth) {
    // Three places have a point, without entries, as the marker needs none. There is no rate table
    // either.
    files.files["CITY_EVENT_DATA"] = PackWriter::Build(
        {{EncountManager::kPointsKey, PointTable({{1, 1, 5, 5, {}}, {2, 2, 0, 0, {}}, {3, 3, 0, 0, {}}})}});
    town = Enter();
    city::EventPointMarker* marker = town->eventHub->marker;
    // Whether the marker appears is a matter of chance, so seeds are tried until it does, with a
    // limit that keeps a marker that never appears from hanging the test.
    for (uint32_t seed = 1; !marker->IsActive() && seed < 50; ++seed) {
        RandomControl::Seed(seed);
        marker->OnPlaceEntered(1, true);
    }
    ASSERT_TRUE(marker->IsActive());
    EXPECT_EQ(marker->pointIndex, 0);
    // Its lucky-charm icon waits parked past its motion, 1.0 over the point,
    // until a forced Hide restarts the motion.
    ASSERT_NE(marker->icon, nullptr);
    EXPECT_EQ(marker->icon->index, city::CCharacterItem::kBilliken);
    EXPECT_FLOAT_EQ(marker->icon->motionTime, 1000.0f);
    // Draw is what puts the icon over the marker, so it must run before the icon's position is
    // compared.
    marker->Draw();
    EXPECT_FLOAT_EQ(marker->icon->position.y, marker->position.y + 1.0f);
    marker->Hide(true);
    EXPECT_FLOAT_EQ(marker->icon->motionTime, 0.0f);
    // Different places count, not place changes: these six steps stay within places 1, 2 and 3,
    // and going back, even to the marker's own place, uses nothing up. Place 4 is the fourth and
    // ends it. The forced Hide before did not end it.
    for (int place : {2, 3, 2, 1, 2, 3}) {
        marker->OnPlaceEntered(place, false);
        EXPECT_TRUE(marker->IsActive()) << place;
    }
    marker->OnPlaceEntered(4, false);
    EXPECT_FALSE(marker->IsActive());
}
}  // namespace
