// The cat cafe: the payout and layout tables, the cats' behaviour timings,
// the characters' blend and model names, the placement facings, the camera's
// zoom, and a visit from entering to the payout on leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/CatLounge.h"
#include "host/CityState.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/ModelLibrary.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/Stage.h"
#include "hostcore/MessageFile.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/RandomControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "host/Camera.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packtool/PackManifest.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/catlounge/CatloungeAi.h"
#include "scene/catlounge/CatloungeCharacterList.h"
#include "scene/catlounge/CatloungeResources.h"
#include "scene/catlounge/SceneCatlounge.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/SoundBanks.h"
#include "tests/support/TableBytes.h"

namespace {
using table_bytes::Bytes;
using table_bytes::PutF32;
using table_bytes::PutU32;
using table_bytes::Table;
// Packs each row as two 32-bit words, a cat count and a rate. The closing row with count 0 carries
// the cap in place of a rate.
Bytes Payment(std::initializer_list<std::pair<int, int>> rows) {
    Bytes b;
    for (const auto& r : rows) PutU32(&b, uint32_t(r.first)), PutU32(&b, uint32_t(r.second));
    return b;
}
// Packs each row into four bytes: the first number, a zero, then the second number as 16 bits with
// the low byte first. {18, 999} becomes 0x12, 0, 0xE7, 0x03.
Bytes Display(std::initializer_list<std::pair<int, int>> rows) {
    Bytes b;
    for (const auto& r : rows) b.push_back(uint8_t(r.first)), b.push_back(0), b.push_back(uint8_t(r.second)),
        b.push_back(uint8_t(r.second >> 8));
    return b;
}

TEST(CatloungePayout, PaysRateTimesWholeUnitsWithinTheCap) {
    // Rate 10 from one cat, 30 from five; cap 100.
    const Bytes rows = Payment({{1, 10}, {5, 30}, {0, 100}});
    // A unit is five seconds and only whole units count: 4.9 s gives none, 12 s gives two, so one
    // cat earns 2 x 10 = 20 and five cats 2 x 30 = 60. At 50 s five cats would earn 10 x 30 = 300
    // and are held to 100. The last case has a stay so long that only the cap can answer it.
    const struct {
        float stay;
        int cats, paid;
    } cases[] = {{4.9f, 1, 0}, {5.0f, 1, 10}, {12.0f, 1, 20}, {12.0f, 5, 60}, {50.0f, 5, 100},
                 {50.0f, 0, 0}, {1.0e9f, 1, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(SceneCatlounge::PayoutFor(rows.data(), 3, c.stay, c.cats), c.paid) << c.stay << " s, " << c.cats;
}

TEST(CatloungePayout, FewerCatsThanEveryRowOrNoRateRowsPayNothing) {
    // The single rate row asks for three cats, so the two cats of the first check reach no rate.
    const Bytes rows = Payment({{3, 10}, {0, 100}});
    EXPECT_EQ(SceneCatlounge::PayoutFor(rows.data(), 2, 60.0f, 2), 0);
    // With a row count of 1 there is no rate row ahead of the closing one, so even five cats earn
    // nothing.
    EXPECT_EQ(SceneCatlounge::PayoutFor(rows.data(), 1, 60.0f, 5), 0);
    EXPECT_EQ(SceneCatlounge::PayoutFor(nullptr, 0, 60.0f, 5), 0);
    // A rate whose product leaves 32 bits pays the cap, never a wrapped amount.
    const Bytes big = Payment({{1, 0x40000000}, {0, 5000}});
    // 25 s is five units, and 5 x 0x40000000 = 0x140000000 needs more than 32 bits.
    EXPECT_EQ(SceneCatlounge::PayoutFor(big.data(), 2, 25.0f, 1), 5000);
}

TEST(CatloungeLayout, ACountEqualToARowsMinimumDoesNotCountIt) {
    // The layout is the number of rows whose minimum lies below the cat count, held to the last
    // row's index. Five cats pass only the minimum 0 and get layout 1, six also pass 5 and get 2.
    // 5000 cats pass all five rows and are held to 4.
    const Bytes rows = Display({{10, 0}, {12, 5}, {14, 10}, {16, 20}, {18, 999}});
    const struct {
        int cats, layout;
    } cases[] = {{0, 0}, {1, 1}, {5, 1}, {6, 2}, {21, 4}, {5000, 4}};
    for (const auto& c : cases) EXPECT_EQ(SceneCatlounge::LayoutFor(rows.data(), 5, c.cats), c.layout) << c.cats;
    // With one row the highest index is 0, so fifty cats still get layout 0.
    EXPECT_EQ(SceneCatlounge::LayoutFor(rows.data(), 1, 50), 0);
}

class CatAiTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        // A fixed seed makes the random choices the same on every run, so the ranges and counts
        // checked below cannot fail by chance from one run to the next.
        RandomControl::Seed(7);
        ai.owner = &cat;
    }
    void TearDown() override { StandIn::Reset(); }
    // Runs state `s` until its duration is chosen.
    void Enter(int s) {
        // Setting -1 first means that entering the same state again counts as a fresh entry with
        // no earlier state to influence it.
        ai.state = -1;
        ai.SetState(s);
        // A step of zero seconds lets the state choose its duration and speed without using up
        // time.
        ai.Update(0.0f);
    }
    CatloungeCharacter cat;
    CatloungeAiNeko ai;
};

TEST_F(CatAiTest, AfterARunOnlyWalkOrRestAndWithoutWalkingNeitherMove) {
    std::set<int> afterRun, still;
    for (int i = 0; i < 400; ++i) {
        // The state is written directly to stand as the one being left. SetState with kPick then
        // draws a real state, which is read back from ai.state.
        ai.state = CatloungeAiNeko::kRun;
        ai.SetState(CatloungeAiNeko::kPick);
        afterRun.insert(ai.state);
        ai.mayWalk = false;
        ai.state = CatloungeAiNeko::kRest;
        ai.SetState(CatloungeAiNeko::kPick);
        still.insert(ai.state);
        // Walking is allowed again before the next round, since the draw after a run must be able
        // to give kWalk.
        ai.mayWalk = true;
    }
    // Both sets are compared exactly, so a forbidden state fails the test and so does an allowed
    // one that 400 draws never give.
    EXPECT_EQ(afterRun, (std::set<int>{CatloungeAiNeko::kRest, CatloungeAiNeko::kWalk}));
    EXPECT_EQ(still, (std::set<int>{0, 1, 2, 3}));
}

// A walking cat asks its walker every frame whether it has arrived and
// picks a new goal only then; the walker knows its place from the last
// heading it gave.
TEST_F(CatAiTest, AWalkingCatTakesANewGoalOnlyOnceItsWalkerHasArrived) {
    // Two nodes 50 either side of the cat: no goal is where it stands.
    std::vector<uint8_t> points(4 + 32), links(4 + 8);
    // The points are a count and then 16 bytes a node: its number, an integer and two coordinates,
    // so the second node starts at 4 + 16 = 20. The links are a count and then pairs of node
    // numbers.
    WriteU32LE(points.data(), 2);
    const float xs[2] = {0.0f, 100.0f};
    for (int i = 0; i < 2; ++i) {
        WriteS32LE(&points[4 + 16 * i], i + 1);
        WriteS32LE(&points[8 + 16 * i], 1);
        WriteF32LE(&points[12 + 16 * i], xs[i]);
        WriteF32LE(&points[16 + 16 * i], 0.0f);
    }
    WriteU32LE(links.data(), 1);
    WriteS32LE(&links[4], 1);
    WriteS32LE(&links[8], 2);
    RouteGraph graph;
    ASSERT_TRUE(graph.Load(points.data(), uint32_t(points.size()), links.data(), uint32_t(links.size())));
    cat.position = Vector3{50.0f, 0.0f, 0.0f};
    ai.SetRoute(&graph);
    Enter(CatloungeAiNeko::kWalk);
    // Clearing the trace drops what entering the state recorded. The counts below belong to the
    // ten frames alone: ten questions about arrival and one plan.
    HostTrace::Reset();
    for (int i = 0; i < 10; ++i) ai.Update(1.0f / 30.0f);
    EXPECT_EQ(HostTrace::Count("PathFinder::IsArrived"), 10u);
    EXPECT_EQ(HostTrace::Count("PathFinder::Plan"), 1u);
    // At the goal: the next frame's heading places the walker there, the one
    // after takes a new goal.
    cat.position = ai.goal;
    ai.Update(1.0f / 30.0f);
    // The cat already stands at the goal, but the walker still answers from the heading before
    // this frame, so no second plan is made yet.
    EXPECT_EQ(HostTrace::Count("PathFinder::Plan"), 1u);
    ai.Update(1.0f / 30.0f);
    EXPECT_EQ(HostTrace::Count("PathFinder::Plan"), 2u);
}

// A new goal is the node numbered draw + 1, whatever the order of the nodes
// in the area file.
TEST_F(CatAiTest, TheGoalIsTheNodeNumberedOneAboveTheDraw) {
    std::vector<uint8_t> points(4 + 32), links(4 + 8);
    WriteU32LE(points.data(), 2);
    // Node 2 is stored first, at x 0, and node 1 second, at x 100. A goal chosen by position in
    // the file would give the opposite x for both draws.
    const int ids[2] = {2, 1};
    const float xs[2] = {0.0f, 100.0f};
    for (int i = 0; i < 2; ++i) {
        WriteS32LE(&points[4 + 16 * i], ids[i]);
        WriteS32LE(&points[8 + 16 * i], 1);
        WriteF32LE(&points[12 + 16 * i], xs[i]);
        WriteF32LE(&points[16 + 16 * i], 0.0f);
    }
    WriteU32LE(links.data(), 1);
    WriteS32LE(&links[4], 1);
    WriteS32LE(&links[8], 2);
    RouteGraph graph;
    ASSERT_TRUE(graph.Load(points.data(), uint32_t(points.size()), links.data(), uint32_t(links.size())));
    cat.position = Vector3{50.0f, 0.0f, 0.0f};
    ai.SetRoute(&graph);
    Enter(CatloungeAiNeko::kWalk);
    for (int draw : {0, 1}) {
        // The forced arrival makes the cat ask for a new goal in this very frame, and the forced
        // draw decides which. Draw 0 means node 1 at x 100, draw 1 means node 2 at x 0.
        HostTrace::SetResult("PathFinder::IsArrived", 1);
        HostTrace::SetResult("RandomGenerator::Next", draw);
        ai.Update(1.0f / 30.0f);
        // The forced results are dropped after the frame they were meant for.
        HostTrace::ClearResults();
        EXPECT_FLOAT_EQ(ai.goal.x, draw == 0 ? 100.0f : 0.0f) << draw;
    }
}

TEST_F(CatAiTest, DurationsSpeedsAndMotionRatesStayInTheirRanges) {
    const struct {
        int state;
        float low, high;
    } durations[] = {{CatloungeAiNeko::kRest, 2, 6}, {CatloungeAiNeko::kIdleA, 5, 14}, {CatloungeAiNeko::kIdleB, 5, 14},
                     {CatloungeAiNeko::kWalk, 5, 9}, {CatloungeAiNeko::kRun, 5, 9}};
    for (const auto& d : durations) {
        std::set<float> seen;
        // With at most ten possible values, 300 draws leave practically no chance that one is
        // missed.
        for (int i = 0; i < 300; ++i) {
            Enter(d.state);
            ASSERT_GE(ai.duration, d.low) << d.state;
            ASSERT_LE(ai.duration, d.high) << d.state;
            seen.insert(ai.duration);
        }
        // Rest allows 6 - 2 + 1 = 5 values and the idle states 14 - 5 + 1 = 10. The size check
        // works both ways: a missing second makes the set too small, a fractional one too large.
        EXPECT_EQ(seen.size(), size_t(d.high - d.low + 1)) << "every whole second is drawn, state " << d.state;
    }
    for (int i = 0; i < 200; ++i) {
        Enter(CatloungeAiNeko::kWalk);
        ASSERT_GE(ai.speed, 1.0f);
        ASSERT_LE(ai.speed, 5.0f);
        // The motion rate follows the ground speed, so that steps match the distance covered. A
        // walk plays at normal rate at speed 3 and a run at speed 20; a walk at 1.5 would play at
        // half rate.
        EXPECT_FLOAT_EQ(cat.motion.speed, ai.speed / 3.0f);
        Enter(CatloungeAiNeko::kRun);
        ASSERT_GE(ai.speed, 18.0f);
        ASSERT_LE(ai.speed, 25.0f);
        EXPECT_FLOAT_EQ(cat.motion.speed, ai.speed / 20.0f);
    }
}

TEST_F(CatAiTest, TheVoiceChanceFollowsTheCatCount) {
    const struct {
        int chance, low, high;
    } cases[] = {{30, 240, 360}, {100, 1000, 1000}};
    // The chance is a percentage for each entry into the state. At 30 a thousand entries should
    // give about 300 voices, and the band of 60 either way leaves room for the spread of the
    // draws. At 100 every entry must give one, so the bounds meet.
    for (const auto& c : cases) {
        HostTrace::Reset();
        CatVoiceChance = c.chance;
        for (int i = 0; i < 1000; ++i) Enter(CatloungeAiNeko::kWalk);
        const int voices = int(HostTrace::Count("SePlayer::PlayCueHandle"));
        EXPECT_GE(voices, c.low) << c.chance;
        EXPECT_LE(voices, c.high) << c.chance;
    }
    // The chance is a global that outlives the test, so it is put back for the tests that run
    // after it.
    CatVoiceChance = 100;
}

class CatloungeCharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        resources = CatloungeResourceManager::GetInstance();
        // Init comes before the motion library is used by the two AddEntry calls.
        resources->Init();
        const uint8_t motion[8] = {0x31, 0x4D, 0x4F, 0x54, 60, 0, 0, 0};
        // Both keys get the same bytes, because the tests tell the motions apart by key only.
        // "MISSING" is left out on purpose.
        resources->Motions()->AddEntry(HashName("WALK"), motion, 8);
        resources->Motions()->AddEntry(HashName("REST"), motion, 8);
    }
    void TearDown() override {
        // Destroying the instance makes the next test start with a new manager and without these
        // motions.
        CatloungeResourceManager::DestroyInstance();
        StandIn::Reset();
    }
    CatloungeResourceManager* resources = nullptr;
};

TEST_F(CatloungeCharacterTest, ABlendedSwitchFallsFromOneToZeroInAThirdOfASecond) {
    CatloungeCharacter cat;
    cat.PlayMotion(HashName("WALK"), true, true);
    EXPECT_FLOAT_EQ(cat.blend, 1.0f);
    // The blend falls by 3 a second: after 0.2 s it is 1 - 0.6 = 0.4.
    cat.Update(0.2f);
    EXPECT_NEAR(cat.blend, 0.4f, 1e-5f);
    // The position is kept to show that asking for the motion already playing does not start it
    // over.
    const float frame = cat.motion.position;
    cat.PlayMotion(HashName("WALK"), true, true);
    EXPECT_NEAR(cat.blend, 0.4f, 1e-5f) << "the playing motion again changes nothing";
    EXPECT_EQ(cat.motion.position, frame);
    // This step would take off 0.4002, slightly more than the 0.4 left. The blend has to stop at
    // exactly 0 and not go below it.
    cat.Update(0.1334f);
    EXPECT_EQ(cat.blend, 0.0f);
    cat.PlayMotion(HashName("MISSING"), true, false);
    EXPECT_EQ(cat.motionKey, HashName("WALK")) << "an unknown motion leaves the current one";
}

// An animated cat's figure is made by the key of its kind's model; a motion
// switch hands the figure the blend (the loop stays with the motion state);
// a node's place turns with every angle of the figure, not only its yaw.
TEST_F(CatloungeCharacterTest, ACatsFigureTakesItsModelKeyTheBlendAndTurnsItsNodes) {
    HostTrace::Reset();
    CatloungeNeko cat;
    cat.CreateModel(3);
    const TraceRecord* made = HostTrace::Last("ObjectManager::CreateFigureByKey");
    ASSERT_NE(made, nullptr);
    // The trace keeps the key as a signed number, so it is cast back before it is compared with
    // the hash. Kind 3 becomes the 003 in the name.
    EXPECT_EQ(uint32_t(made->args[0].AsInt()), HashName("QZIN003_Z01_NH"));
    const struct {
        const char* motion;
        bool blend, loop;
    } cases[] = {{"WALK", true, false}, {"REST", false, true}};
    for (const auto& c : cases) {
        cat.PlayMotion(HashName(c.motion), c.blend, c.loop);
        const TraceRecord* set = HostTrace::Last("Figure::SetMotion");
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->args[2].AsInt(), c.blend ? 1 : 0) << c.motion;
        // The loop flag is read from the cat's own motion state, since the figure is only told
        // about the blend.
        EXPECT_EQ(cat.motion.loop, c.loop ? 1 : 0) << c.motion;
    }
    Vector3 node;
    ASSERT_TRUE(cat.figure->FindNode(HashName("n_head"), &node));
    cat.position = Vector3{1.0f, 2.0f, 3.0f};
    cat.rotation = Vector3{3.14159265f / 2.0f, 0.0f, 0.0f};
    Vector3 at;
    ASSERT_TRUE(cat.GetNodePosition(HashName("n_head"), &at));
    // Tipped forward a quarter turn: the head's height lies along z.
    const float k = CatloungeNeko::kScale;
    // A quarter turn about x takes (x, y, z) to (x, -z, y); then comes the scale, and the cat's
    // place (1, 2, 3) is added. If only yaw were applied, the height would stay at 2 + node.y * k.
    EXPECT_NEAR(at.x, 1.0f + node.x * k, 1e-4f);
    EXPECT_NEAR(at.y, 2.0f - node.z * k, 1e-4f);
    EXPECT_NEAR(at.z, 3.0f + node.y * k, 1e-4f);
    cat.ReleaseModel();
}

TEST_F(CatloungeCharacterTest, PlayerModelNamesFollowTheCostume) {
    CatloungeCharacterList list;
    // The third argument is the room for players. It is 2 here, so the third AddPlayer below
    // returns null.
    list.Init(1, 1, 2, 0);
    CatloungeCharacterB* player = list.AddPlayer(1, 5);
    // Costume 5 becomes the second number of the name, while costume 20 further down becomes the
    // first and leaves the second at 01.
    EXPECT_EQ(player->modelName, "QZIM001_05_MDL");
    // The player's figure brings no motions of its own: a key the cafe's
    // motions lack leaves the playing one.
    player->PlayMotion(HashName("WALK"), false, true);
    player->PlayMotion(HashName("MISSING"), false, true);
    EXPECT_EQ(player->motionKey, HashName("WALK"));
    EXPECT_EQ(list.AddPlayer(1, 20)->modelName, "QZIM020_01_MDL");
    EXPECT_EQ(list.AddPlayer(1, 3), nullptr) << "the player array is full";
    EXPECT_EQ(CatloungeNames::CatFigure(3, 2), "QZIN003_Z02_NH");
}

TEST_F(CatloungeCharacterTest, ANegativeFacingIsAWholeRandomDegree) {
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        // Facing returns radians. Turning them back into degrees leaves a small rounding error,
        // hence the nearest whole number and the tolerance.
        const float degrees = CatloungeCharacterList::Facing(-1.0f) * 180.0f / 3.14159265f;
        const int whole = int(std::lround(degrees));
        ASSERT_NEAR(degrees, float(whole), 1e-3f);
        ASSERT_GE(whole, 0);
        ASSERT_LE(whole, 359);
        seen.insert(whole);
    }
    // 500 draws from 360 degrees give about 270 different ones on average, so 200 is a loose lower
    // bound that still rules out a narrow range.
    EXPECT_GT(seen.size(), 200u);
    // A facing that is not negative is taken as it is, in degrees.
    EXPECT_FLOAT_EQ(CatloungeCharacterList::Facing(90.0f), 3.14159265f / 2.0f);
}

// A list over a "csv" pack made in code.
class CatloungeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        RandomControl::Seed(3);
    }
    void Install(const std::vector<PackWriter::Entry>& csv, const std::vector<PackWriter::Entry>& models = {},
                 const std::vector<PackWriter::Entry>& motions = {}) {
        // The packs of an earlier Install are removed first, so a test that installs twice sees
        // only its latest files.
        ResourceControl::Clear();
        const Bytes pack = PackWriter::Build(csv);
        ResourceControl::Add(HashName("csv"), pack.data(), uint32_t(pack.size()));
        // An empty list adds no pack at all, so the loads also run with the models or motions
        // absent.
        if (!models.empty()) {
            const Bytes modelPack = PackWriter::Build(models);
            ResourceControl::Add(HashName("NEKO_MDL"), modelPack.data(), uint32_t(modelPack.size()));
        }
        if (!motions.empty()) {
            const Bytes motionPack = PackWriter::Build(motions);
            ResourceControl::Add(HashName("NEKO_MOT"), motionPack.data(), uint32_t(motionPack.size()));
        }
        resources = CatloungeResourceManager::GetInstance();
        resources->Init();
        // The packs have to be registered before this call, which reads them.
        resources->LoadAll();
    }
    void TearDown() override {
        // The list goes before the manager, because its characters use the models and motions the
        // manager holds.
        list.Release();
        CatloungeResourceManager::DestroyInstance();
        StandIn::Reset();
    }
    // Makes a table of n places whose x equals the row index, so a test can tell from a figure's x
    // which row it was given.
    static Bytes Positions(int n) {
        Bytes b;
        for (int i = 0; i < n; ++i)
            for (float f : {float(i), 0.0f, 0.0f, 90.0f}) PutF32(&b, f);
        return Table(uint32_t(n), 0, b);
    }
    // A gathered record of `size` bytes.
    static Bytes Gathered(int pose, uint32_t size) {
        Bytes b;
        PutU32(&b, HashName("Direction"));
        PutU32(&b, uint32_t(pose));
        PutU32(&b, HashName("SIT"));
        for (int i = 0; i < 6; ++i) PutF32(&b, 0.0f);
        // The fields take 3 words and 6 floats, 36 bytes. Resizing pads a 40-byte record with
        // zeros and cuts a 20-byte one short in the middle of its floats.
        b.resize(size, 0);
        return b;
    }
    CatloungeResourceManager* resources = nullptr;
    CatloungeCharacterList list;
};

TEST_F(CatloungeListTest, FiguresNeverShareAPositionAndWalkingCatsNeedRouteNodes) {
    Install({{HashName("pos_neko_01.bin"), Positions(2)}});
    list.Init(20, 100, 1, 0);
    std::set<float> xs;
    for (int i = 0; i < 2; ++i) {
        CatloungeFigure* f = list.AddFigureCat(2, 1);
        ASSERT_NE(f, nullptr);
        xs.insert(f->position.x);
    }
    // The rows lie at x 0 and x 1, so two different values mean that each figure got its own row.
    EXPECT_EQ(xs.size(), 2u);
    EXPECT_EQ(list.AddFigureCat(2, 1), nullptr) << "no position left";
    EXPECT_EQ(list.AddWalkingCat(1, true), nullptr) << "no route graph to walk";
    // The refused cat must not leave an entry behind in the list.
    EXPECT_TRUE(list.cats.empty());
}

// Release gives the draw list up first and the route graph last.
TEST_F(CatloungeListTest, ReleaseGivesUpTheDrawListFirstAndTheRouteGraphLast) {
    Install({{HashName("pos_neko_01.bin"), Positions(1)}});
    list.Init(20, 100, 1, 0);
    ASSERT_NE(list.AddFigureCat(2, 1), nullptr);
    HostTrace::Reset();
    // TearDown releases the same list again, so Release has to work on a list that is already
    // empty.
    list.Release();
    std::vector<std::string> ops;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "DrawList::Release" || r.op == "RouteGraph::Release") ops.emplace_back(r.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"DrawList::Release", "RouteGraph::Release"}));
}

// A posed figure stands at its position from the start, and the list draws
// its characters sorted by their distance, the farthest first.
TEST_F(CatloungeListTest, FiguresStandAtTheirPlacesAndDrawFarthestFirst) {
    Install({{HashName("pos_neko_01.bin"), Positions(3)}});
    list.Init(20, 100, 1, 0);
    const float distances[3] = {1.0f, 3.0f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        CatloungeFigure* f = list.AddFigureCat(2, 1);
        ASSERT_NE(f, nullptr);
        // The distance is looked up by the figure's x, not by the loop index, so it belongs to the
        // place whatever order the places are handed out in.
        f->cameraDistance = distances[int(f->position.x)];
    }
    HostTrace::Reset();
    list.Draw();
    ASSERT_NE(HostTrace::Last("DrawList::Sort"), nullptr);
    std::vector<double> drawnAt;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "MatrixStack::Load") drawnAt.push_back(r.args[0].AsFloat());
    // The distances at x 0, 1 and 2 are 1, 3 and 2, so the figure at x 1 comes first, then x 2,
    // then x 0.
    EXPECT_EQ(drawnAt, (std::vector<double>{1.0, 2.0, 0.0})) << "figures drawn by x, farthest first";
}

// Every cat motion goes to the motion library by its entry's key, and the
// manager holds the texture manager its loads share.
TEST_F(CatloungeListTest, EachCatMotionIsAddedByItsEntryKey) {
    const Bytes motion = {0x31, 0x4D, 0x4F, 0x54, 60, 0, 0, 0};
    // The trace is cleared before Install because the motions are added while it runs.
    HostTrace::Reset();
    Install({}, {}, {{HashName("NN_WALK"), motion}, {HashName("NN_REST"), motion}});
    EXPECT_NE(resources->textureManager, nullptr);
    std::vector<uint32_t> added;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "MotionLibrary::AddEntry") added.push_back(uint32_t(r.args[0].AsInt()));
    // The comparison is of ordered lists, so the motions must also arrive in the order of the pack
    // and none may be added twice.
    EXPECT_EQ(added, (std::vector<uint32_t>{HashName("NN_WALK"), HashName("NN_REST")}));
    MotionRef found;
    EXPECT_TRUE(MotionLibrary::Find(resources->Motions(), &found, HashName("NN_REST")));
}

// The cat model pack goes to the model library, which counts its kinds and
// poses; a posed figure draws the library's model of its name under its own
// world matrix; leaving, the library lets the packs go before the motions.
TEST_F(CatloungeListTest, PosedFiguresDrawTheLibrarysModelsAndLeavingLetsThemGo) {
    // Builds a model entry of 24 bytes whose third word repeats the hash it is filed under.
    auto model = [](const char* name) {
        Bytes b;
        for (uint32_t word : {0x4C444D51u, 1u, HashName(name)}) PutU32(&b, word);
        PutF32(&b, 0.0f);
        PutU32(&b, 0);
        PutU32(&b, 0);
        return PackWriter::Entry{HashName(name), b};
    };
    Install({{HashName("pos_neko_01.bin"), Positions(1)}},
            {model("QZIN001_Z01_NH"), model("QZIN001_Z02_NH"), model("QZIN002_Z01_NH")});
    list.Init(20, 100, 1, 0);
    // The names hold the kinds 001 and 002 and the poses Z01 and Z02. The pose count is 2 even
    // though kind 002 has only one of them.
    EXPECT_EQ(list.kindCount, 2);
    EXPECT_EQ(list.poseCount, 2);
    HostTrace::Reset();
    // Pose 5 is asked for but there are two, so the figure takes pose 2 and its name ends in
    // Z02_NH.
    CatloungeFigure* f = list.AddFigureCat(5, 1);
    ASSERT_NE(f, nullptr);
    const TraceRecord* found = HostTrace::Last("ModelLibrary::FindLod");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(uint32_t(found->args[0].AsInt()), HashName("QZIN001_Z02_NH")) << "the pose held to the poses there are";
    EXPECT_EQ(found->args[1].AsInt(), 1);
    HostTrace::Reset();
    list.Draw();
    // Figure::Draw is collected although it is not expected, so a posed figure that was drawn as
    // an animated one would show up in the list and fail.
    std::vector<std::string> ops;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "MatrixStack::SetMode" || r.op == "MatrixStack::Load" || r.op == "QwLod::Draw" ||
            r.op == "MatrixStack::Pop" || r.op == "Figure::Draw")
            ops.emplace_back(r.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"MatrixStack::SetMode", "MatrixStack::Load", "QwLod::Draw",
                                              "MatrixStack::Pop"}));
    ASSERT_NE(HostTrace::Last("QwLod::Draw"), nullptr);
    EXPECT_EQ(uint32_t(HostTrace::Last("QwLod::Draw")->args[1].AsInt()), HashName("QZIN001_Z02_NH"));
    list.Release();
    // The list is released before the trace is cleared, so what follows records the manager's own
    // teardown only.
    HostTrace::Reset();
    CatloungeResourceManager::DestroyInstance();
    const auto& calls = HostTrace::Calls();
    // The size of the call list stands for "not found", and each index keeps the first match. The
    // two comparisons below then prove that both calls happened and in which order.
    size_t models = calls.size(), motions = calls.size();
    for (size_t k = 0; k < calls.size(); ++k) {
        if (calls[k].op == "ModelLibrary::Clear" && models == calls.size()) models = k;
        if (calls[k].op == "MotionLibrary::Clear" && motions == calls.size()) motions = k;
    }
    EXPECT_LT(models, motions);
    EXPECT_LT(motions, calls.size());
    EXPECT_EQ(ModelLibrary::KindCount(), 0);
}

TEST_F(CatloungeListTest, GatheredRecordsAreReadOnlyWhenTheirSizeFitsTheEntry) {
    // Two records stated at 40 bytes need 80, but only 72 are held, so none is read. At 20 bytes
    // the sizes agree but are too small for the 36 bytes of fields. Records of 40 bytes are
    // accepted, with the extra bytes passed over.
    const struct {
        uint32_t statedSize, realSize;
        size_t records;
    } cases[] = {{40, 36, 0}, {20, 20, 0}, {40, 40, 2}, {36, 36, 2}};
    for (const auto& c : cases) {
        Bytes records = Gathered(1, c.realSize);
        const Bytes second = Gathered(2, c.realSize);
        records.insert(records.end(), second.begin(), second.end());
        // Each case starts anew: the list lets go first, then the manager is destroyed, and
        // Install creates another one for the new table.
        list.Release();
        CatloungeResourceManager::DestroyInstance();
        Install({{HashName("const_neko.bin"), Table(2, c.statedSize, records)}});
        list.Init(20, 100, 1, 0);
        EXPECT_EQ(list.gatheredRecords.size(), c.records) << c.statedSize << " stated, " << c.realSize << " held";
    }
    // Pose 1 is an animated cat at the player with scale 1; another pose a
    // figure fixed to the player.
    list.player = list.AddPlayer(1, 0);
    ASSERT_NE(list.player, nullptr);
    list.player->position = Vector3{5, 0, 7};
    int cats = 0, figures = 0;
    // The list still holds the two records of the last case, with poses 1 and 2. Two calls use
    // both up, in either order, and so give one cat and one figure.
    for (int i = 0; i < 2; ++i) {
        CatloungeCharacter* c = list.AddGatheredCat(1);
        ASSERT_NE(c, nullptr);
        if (dynamic_cast<CatloungeNeko*>(c)) {
            ++cats;
            EXPECT_EQ(c->position.x, 5.0f);
            EXPECT_EQ(c->scale.x, 1.0f);
        } else {
            ++figures;
            // The figure is tied to the player as its parent, whereas the animated cat above only
            // takes over the player's position.
            EXPECT_EQ(c->parent, list.player);
        }
    }
    EXPECT_EQ(cats, 1);
    EXPECT_EQ(figures, 1);
    EXPECT_EQ(list.AddGatheredCat(1), nullptr) << "every record is used";
}

// A room's ground is found under its area's file names: the collision named
// for (0, 0, area) and the material table of district 0's prefix; a pack
// holding only other rooms' files leaves the room without ground.
TEST(CatloungeCollisionTest, ARoomsGroundIsFoundUnderItsAreaFileNames) {
    StandIn::Reset();
    HostTrace::Reset();
    // The text begins with the extension because the room's name is put in front of it further
    // down. It describes a floor from -500 to 500 along x and z at height 2.
    const std::string ground =
        ".cli text:BGCL u32:2,4,1 text:G001 zero:12 text:W001 zero:12 "
        "f32:-500,2,-500 f32:500,2,-500 f32:500,2,500 f32:-500,2,500 u8:0x2,0 u16:0,3,2,1,0\n";
    const std::string materials =
        "ROOM MT_vesmor_N_000_01.mtl text:MTBL u32:2 u32:3 key:G001 u32:0,1 u32:7 key:W001 u32:0,0\n";
    const std::string room = GetAreaFileName(2, 0, 0, 842, 1);
    EXPECT_EQ(room, "col_vesmor_842_00");
    // Both rounds load the same pack, which holds the collision of room 842 only. Room 843 is the
    // case where the lookup finds nothing.
    for (const int area : {842, 843}) {
        SCOPED_TRACE(area);
        PackManifest::Manifest m;
        std::string error;
        ASSERT_TRUE(PackManifest::Parse("ROOM " + room + ground + materials, "room.manifest", ".", &m, &error)) << error;
        std::vector<PackWriter::Entry> entries;
        for (const auto& e : m.entries) entries.push_back({e.key, e.data, false, e.groupKey});
        const std::vector<uint8_t> pack = PackWriter::Build(entries);
        PackReader reader(pack.data(), uint32_t(pack.size()));
        CatloungeCollision collision;
        collision.Create();
        collision.Load(0, 0, area, &reader);
        const Vector3 at{10.0f, 20.0f, 10.0f};
        // The point is above the floor and inside its edges, so room 842 answers the floor's
        // height 2. Without ground the answer is 0.
        EXPECT_EQ(collision.GroundHeight(&at, 1.0f), area == 842 ? 2.0f : 0.0f);
        // The material table is found for both rooms, since its name depends on the district and
        // not on the area.
        EXPECT_EQ(collision.materials->Count(), 2);
        collision.Destroy();
    }
    // The last name asked for carries 843, which shows that the second room was looked up under
    // its own number and not under the one before.
    const TraceRecord* named = HostTrace::Last("GetAreaFileName");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->args[3].AsInt(), 843);
}

TEST(CatloungeCameraTest, ZoomReachesTwoInHalfASecondAndStopsThere) {
    CatloungeCamera camera;
    camera.zoomGoal = 2.0f;
    // The zoom starts at 1 and grows by 2 a second, so 0.1 s brings it to 1.2. The next 0.4 s
    // would add 0.8 and land on the goal.
    camera.Update(0.1f);
    EXPECT_NEAR(camera.zoom, 1.2f, 1e-5f);
    camera.Update(0.4f);
    // Exact equality is asked for here and after a further step, so the zoom must settle on the
    // goal without passing it or creeping back.
    EXPECT_EQ(camera.zoom, 2.0f);
    camera.Update(0.4f);
    EXPECT_EQ(camera.zoom, 2.0f);
    // With the eye already where it should be, the way left has length zero. Dividing by that
    // length would spoil the position, which the check on x would catch.
    camera.desiredEye = camera.eye = Vector3{1, 2, 3};
    HostTrace::Reset();
    camera.Update(0.5f);
    EXPECT_EQ(camera.eye.x, 1.0f) << "no move without a difference";
    ASSERT_NE(HostTrace::Last("Camera::Update"), nullptr);
    EXPECT_FLOAT_EQ(HostTrace::Last("Camera::Update")->args[1].AsFloat(), 0.5f) << "the frame time goes on";
    camera.ResetViewport();
    EXPECT_NE(HostTrace::Last("Graphics::ResetViewport"), nullptr);
}

// A visit: the cafe's files made in code, the scene run frame by frame.
class CatloungeSceneTest : public ::testing::Test, public FrameSteps<CatloungeSceneTest, 2000> {
    // Frame is protected in this class, and the base class that repeats it needs friendship to
    // call it.
    friend class FrameSteps<CatloungeSceneTest, 2000>;

protected:
    void SetUp() override {
        StandIn::Reset();
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        HostTrace::Reset();
        ResourceControl::Clear();
        Bytes place(32, 0);
        PutU32(&place, 0);
        std::memcpy(place.data(), "PLCE", 4);
        place.resize(32);
        place[8 + 12] = 1;  // one camera record
        // A camera record has 184 bytes. The eye (0, 50, 80) and the target (0, 0, 0) lie together
        // from offset 128, and the field of view is at 156.
        Bytes record(184, 0);
        Bytes eye;
        for (float f : {0.0f, 50.0f, 80.0f, 0.0f, 0.0f, 0.0f}) PutF32(&eye, f);
        std::memcpy(record.data() + 128, eye.data(), eye.size());
        Bytes fov;
        PutF32(&fov, 45.0f);
        std::memcpy(record.data() + 156, fov.data(), 4);
        place.insert(place.end(), record.begin(), record.end());
        Add("place", PackWriter::Build({{HashName("Place_KA_842"), place}}));
        Bytes human;
        for (float f : {0.0f, 0.0f, 0.0f, 0.0f}) PutF32(&human, f);
        // One cat earns 1000 for each unit of five seconds, up to 10000. Together with the single
        // cat and the 500 in money set below, these are the numbers the payout tests count on.
        Add("csv", PackWriter::Build({{HashName("nyanko_payment.bin"), Table(2, 0, Payment({{1, 1000}, {0, 10000}}))},
                                      {HashName("display_neko.bin"), Table(1, 0, Display({{20, 0}}))},
                                      {HashName("pos_human.bin"), Table(1, 0, human)}}));
        const char* messages = "SHP_0054 Leave?\nSHP_0055 You earned %s\n";
        std::vector<MessageFile::Text> texts;
        std::vector<std::string> errors;
        MessageFile::Parse(messages, &texts, &errors);
        (void)texts;
        MessageWindowControl::SetLabelText("SHP_0054", "Leave?");
        MessageWindowControl::SetLabelText("SHP_0055", "You earned %s");
        CatLoungePtr->SetS32(CatLounge::kCount, 1);
        SetMoney(PlayerDataPtr, 500);
    }
    void TearDown() override {
        // A test that has finalized the scene itself sets the pointer to null, and then nothing is
        // done here.
        if (scene) {
            scene->Finalize();
            delete scene;
        }
        StandIn::Reset();
    }
    void Add(const char* name, const Bytes& data) {
        ResourceControl::Add(HashName(name), data.data(), uint32_t(data.size()));
    }
    void Open() {
        // The stay time is kept outside the scene, so it has to be reset before each visit or the
        // last one would be paid again.
        CatLounge::ResetStayTime(CatLoungePtr);
        scene = new SceneCatlounge;
        scene->Initialize();
    }
    void Frame(uint32_t held = 0) {
        // The pad, the clock and the message window move on before the scene does, so the scene's
        // update sees this frame's input and window state.
        PadControl::SetHeld(held, 0, 0);
        FrameClockControl::Advance();
        MessageWindowControl::FrameUpdate();
        scene->Update();
    }
    SceneCatlounge* scene = nullptr;
};

TEST_F(CatloungeSceneTest, AStayOfTwelveSecondsPaysTwiceTheRateAndEndsOnce) {
    Open();
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 6), 1) << "the visit is counted";
    ASSERT_TRUE(RunUntil([&] { return scene->state == 3; }));
    EXPECT_EQ(HostTrace::Count("SceneManager::EndLoading"), 1u);
    // 12 s in all, then CROSS and the first answer.
    FrameClockControl::SetFrameTicks(2);
    while (CatLounge::GetStayTime(CatLoungePtr) < 12.0f) Frame();
    ASSERT_FALSE(scene->guideShown);
    Frame(0x4000);  // brings the guide back
    // A frame with nothing held lets the next 0x4000 count as a new press.
    Frame();
    EXPECT_FALSE(MessageWindowControl::IsOpen());
    Frame(0x4000);
    Frame();
    ASSERT_TRUE(MessageWindowControl::IsOpen());
    EXPECT_EQ(MessageWindowControl::History().back().text, "Leave?");
    // Answer 0 agrees to leave, which is what sets off the payout.
    MessageWindowControl::Answer(0);
    Frame();
    // Twelve seconds hold two whole units, 2 x 1000 = 2000, added to the 500 at the start.
    EXPECT_EQ(GetMoney(PlayerDataPtr), 500 + 2000);
    ASSERT_TRUE(MessageWindowControl::IsOpen());
    EXPECT_EQ(MessageWindowControl::History().back().text, "You earned 2,000") << "grouped by thousands";
    ASSERT_NE(HostTrace::Last("MessageWindow::OpenMessageFormatted"), nullptr) << "the window fills the format";
    // The earnings message waits for an answer too, and only then does the scene go on to state 5.
    MessageWindowControl::Answer(0);
    Frame();
    EXPECT_EQ(scene->state, 5);
    ASSERT_TRUE(RunUntil([] { return SceneManagerControl::EndRequests() > 0; })) << scene->state;
    // The extra frames would show a second request if the scene went on asking for its end.
    Frames(5);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    EXPECT_TRUE(SceneManagerControl::Pending().empty()) << "the cafe queues nothing";
    // The scene is closed inside the test so that the count after it covers Finalize as well. The
    // null pointer keeps TearDown from deleting it again.
    scene->Finalize();
    delete scene;
    scene = nullptr;
    EXPECT_EQ(HostTrace::Count("SceneManager::EndLoading"), 1u);
}

// The room's camera is the current one, and the screen effect's mode looks
// along it: eye and target of the first place record, a depth of 1000.
TEST_F(CatloungeSceneTest, TheScreenEffectTakesTheRoomCameraView) {
    Open();
    EXPECT_EQ(ViewCamera::Get(), static_cast<Camera*>(scene->camera));
    const TraceRecord* enable = HostTrace::Last("ScreenEffect::EnableMode");
    const TraceRecord* view = HostTrace::Last("ScreenEffect::SetView");
    ASSERT_TRUE(enable && view);
    const std::vector<double> want = {0.0, 50.0, 80.0, 0.0, 0.0, 0.0, 1000.0};
    // The sizes must agree before the loop indexes the recorded arguments.
    ASSERT_EQ(view->args.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) EXPECT_FLOAT_EQ(view->args[k].AsFloat(), want[k]) << k;
    const auto& calls = HostTrace::Calls();
    size_t enableAt = calls.size(), viewAt = calls.size();
    // The last position of each call is kept, so if a mode is enabled again after the view was
    // set, the test fails.
    for (size_t k = 0; k < calls.size(); ++k) {
        if (calls[k].op == "ScreenEffect::EnableMode") enableAt = k;
        if (calls[k].op == "ScreenEffect::SetView") viewAt = k;
    }
    EXPECT_LT(enableAt, viewAt) << "the view follows the mode it is for";
}

TEST_F(CatloungeSceneTest, TheFirstPressAfterTheGuideFadedOnlyBringsItBack) {
    Open();
    ASSERT_TRUE(RunUntil([&] { return scene->state == 3; }));
    // The guide goes away by itself when no button is pressed, and only from then on does a press
    // have to bring it back.
    ASSERT_TRUE(RunUntil([&] { return !scene->guideShown; }));
    Frame(0x2000);
    EXPECT_TRUE(scene->guideShown);
    EXPECT_FALSE(scene->zoomed) << "the press only brought the guide back";
    // The button is let go for one frame, otherwise the second 0x2000 would be the same press
    // still held.
    Frame();
    Frame(0x2000);
    EXPECT_TRUE(scene->zoomed);
}

TEST_F(CatloungeSceneTest, LeavingBeforeAPayUnitLeavesAtOnceWithoutAMessage) {
    Open();
    ASSERT_TRUE(RunUntil([&] { return scene->state == 3; }));
    // The reset puts the stay back to zero after the loading frames, so the few frames left stay
    // well below the five seconds of a unit.
    CatLounge::ResetStayTime(CatLoungePtr);
    // State 3 has only just begun and the guide is still showing, so this first press already asks
    // the question.
    Frame(0x4000);
    Frame();
    MessageWindowControl::Answer(0);
    Frame();
    EXPECT_EQ(scene->state, 5);
    EXPECT_EQ(GetMoney(PlayerDataPtr), 500);
    // The one message is the question itself; no earnings message follows it.
    EXPECT_EQ(MessageWindowControl::History().size(), 1u);
}

// A pack of the visit whose header claims far more bytes than were loaded
// (its entry table 256 MB on): refused by the fault's name, never read past
// the loaded bytes, and the visit still runs.
TEST_F(CatloungeSceneTest, APackClaimingMoreThanWasLoadedIsRefusedAndTheVisitRuns) {
    const Bytes stage = PackWriter::Build({{HashName("KA_842_col"), Bytes(16, 0)}});
    const Bytes models = PackWriter::Build({{HashName("QZIN001_Z01_NH"), Bytes(16, 0)}});
    const Bytes shadow = PackWriter::Build({{HashName("kage2.mdj"), Bytes(16, 0)}});
    // One pack is damaged in each round while the others stay whole, so the refusal can be traced
    // to the pack named.
    for (const char* name : {"place", "csv", "NEKO_MDL", "shadow_mdl", "Qw_KA_N_842_01.pack"}) {
        SCOPED_TRACE(name);
        TearDown();
        // TearDown deletes the scene but leaves the pointer as it was. It is cleared here so that
        // the next TearDown cannot delete it a second time, even if a check fails before Open.
        scene = nullptr;
        SetUp();
        Add("NEKO_MDL", models);
        Add("shadow_mdl", shadow);
        Add("Qw_KA_N_842_01.pack", stage);
        const uint32_t key = HashName(name);
        const auto* loaded = static_cast<const uint8_t*>(GetResourceManager()->GetData(key));
        ASSERT_NE(loaded, nullptr);
        // The damage is done to a copy of the loaded bytes, whose real length stays the same. Only
        // the header's claims about total size and entry table change.
        Bytes damaged(loaded, loaded + GetResourceManager()->GetSize(key));
        WriteU32LE(damaged.data() + PackFormat::kOffTotalSize, 0x7FFFFFF0u);
        WriteU32LE(damaged.data() + PackFormat::kOffEntryTable, 0x10000000u);
        Add(name, damaged);
        // Earlier errors are cleared, so a match below must come from this visit.
        Console::Clear();
        Open();
        bool named = false;
        for (const std::string& e : Console::Errors())
            named = named || e.find("corrupt pack (total size outside the data)") != std::string::npos;
        EXPECT_TRUE(named) << "the refusal names the fault";
        // Thirty frames show that the visit carries on without the refused pack.
        Frames(30);
    }
}
// After the view, the camera takes the viewport the stage gives for the next
// frame (corner from the screen's centre and size, truncated), and the next
// frame's Apply sets it on the screen.
TEST_F(CatloungeSceneTest, TheCameraTakesTheStagesViewportForTheNextFrame) {
    Open();
    Frame();
    // What the stage gives at first is the whole screen.
    EXPECT_EQ(scene->camera->viewportX, 0);
    EXPECT_EQ(scene->camera->viewportWidth, 480);
    scene->stage->SetViewport(12.7f, -8.9f, 300.5f, 200.2f);
    // The test's own SetViewport call is cleared from the trace, so the count of zero below speaks
    // for the scene alone.
    HostTrace::Reset();
    Frame();
    EXPECT_EQ(scene->camera->viewportX, 12);
    // Truncation goes toward zero, so -8.9 becomes -8; rounding down would give -9.
    EXPECT_EQ(scene->camera->viewportY, -8);
    EXPECT_EQ(scene->camera->viewportWidth, 300);
    EXPECT_EQ(scene->camera->viewportHeight, 200);
    // The scene only reads the stage's viewport.
    EXPECT_EQ(HostTrace::Count("Stage::SetViewport"), 0u);
    HostTrace::Reset();
    Frame();
    const TraceRecord* set = HostTrace::Last("Graphics::SetViewport");
    ASSERT_NE(set, nullptr);
    // The corner is passed on with 2048 added, 2060 and 2040 here, while width and height go
    // through unchanged.
    EXPECT_EQ(set->args[0].i, 2048 + 12);
    EXPECT_EQ(set->args[1].i, 2048 - 8);
    EXPECT_EQ(set->args[2].i, 300);
    EXPECT_EQ(set->args[3].i, 200);
}
}  // namespace
