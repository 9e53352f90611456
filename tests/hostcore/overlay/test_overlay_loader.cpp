// The loader's life cycle of one image and the scene loop across images, on
// the two test overlays (scene 9000 in overlay 90, scene 9001 in overlay 91).
#include <gtest/gtest.h>

#include <filesystem>

#include "common/bytes/Bytes.h"
#include "host/FrameClock.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/OverlayControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "overlay_test_util.h"
#include "host/IScene.h"

namespace {
using overlay_test::CountOps;
using overlay_test::LifeSteps;
using Steps = std::vector<std::string>;

class OverlayLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(disc_.Path().empty());
        std::filesystem::copy(overlay_test::TestDisc(), disc_.Path(), std::filesystem::copy_options::recursive);
        DiskControl::SetRoot(disc_.Path());
        HostTrace::Reset();
        SceneManagerControl::Reset();
        ResourceControl::Clear();
        FrameClockControl::Reset();
        Console::Clear();
    }
    void TearDown() override {
        SceneRunControl::SetBackground(false);
        std::string error;
        EXPECT_TRUE(OverlayLoader::Unload(&error)) << error;
        SceneManagerControl::Reset();
        DiskControl::SetRoot("");
        Console::Clear();
    }

    // testalpha's pack with its nested pack or its packed entry replaced.
    void WriteAlphaPack(const std::vector<uint8_t>& nested, const std::vector<uint8_t>& packed) {
        const std::string greeting = "hello overlay";
        ASSERT_TRUE(overlay_test::WriteBytes(
            disc_ / "res/testalpha.pack",
            PackWriter::Build({{HashName("greeting.txt"), std::vector<uint8_t>(greeting.begin(), greeting.end())},
                               {HashName("nested.pack"), nested},
                               {HashName("packed.txt"), packed}})));
    }

    // The Initialize record of the n-th scene opened: {name, id, a1, a2, a3}.
    std::vector<TraceValue> Initialized(size_t n) {
        for (const TraceRecord& r : HostTrace::Calls())
            // Not braces: a Value is made from any pointer, so {begin, end} would be two values.
            if (r.op == "TestOverlay::Initialize" && n-- == 0)
                return std::vector<TraceValue>(r.args.begin(), r.args.end());
        return {};
    }
    static std::vector<int> Request(const std::vector<TraceValue>& args) {
        std::vector<int> out;
        for (size_t i = 1; i < 5 && i < args.size(); ++i) out.push_back(int(args[i].i));
        return out;
    }

    overlay_test::TempDir disc_;
};

TEST_F(OverlayLoaderTest, InitialisersRunBeforeTheSceneIsConstructed) {
    IScene* scene = OverlayLoader::Load(9000, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(OverlayLoader::IsLoaded());
    EXPECT_EQ(OverlayLoader::LoadedOverlayId(), 90u);
    EXPECT_EQ(LifeSteps(), (Steps{"OverlayLoader::RunStaticInitialisers testalpha",
                                  "TestOverlay::StaticInit SceneTestAlpha", "TestOverlay::StaticInit TestAlphaGlobals",
                                  "TestOverlay::GlobalConstruct first", "TestOverlay::GlobalConstruct second",
                                  "OverlayLoader::ConstructScene SceneTestAlpha", "TestOverlay::Construct alpha"}));
    // The table holds every source file of the image: scene/common's too.
    EXPECT_GT(HostTrace::Last("OverlayLoader::RunStaticInitialisers")->args[1].i, 2);
}

TEST_F(OverlayLoaderTest, UnloadDestroysTheSceneThenTheGlobalObjectsLastFirst) {
    ASSERT_NE(OverlayLoader::Load(9000, nullptr), nullptr);
    HostTrace::Reset();
    std::string error;
    ASSERT_TRUE(OverlayLoader::Unload(&error)) << error;
    EXPECT_FALSE(OverlayLoader::IsLoaded());
    EXPECT_EQ(OverlayLoader::LoadedOverlayId(), 0u);
    EXPECT_EQ(LifeSteps(), (Steps{"OverlayLoader::Unload testalpha", "TestOverlay::Destroy alpha",
                                  "OverlayLoader::RunGlobalDestructors testalpha", "TestOverlay::GlobalDestroy second",
                                  "TestOverlay::GlobalDestroy first"}));
}

TEST_F(OverlayLoaderTest, OneImageIsResidentAtATime) {
    ASSERT_NE(OverlayLoader::Load(9000, nullptr), nullptr);
    std::string error;
    EXPECT_EQ(OverlayLoader::Load(9001, &error), nullptr);
    EXPECT_NE(error.find("still loaded"), std::string::npos) << error;
    EXPECT_EQ(OverlayLoader::LoadedOverlayId(), 90u);
    ASSERT_TRUE(OverlayLoader::Unload(&error)) << error;
    // The same image again is a fresh load: its initialisers run again.
    HostTrace::Reset();
    ASSERT_NE(OverlayLoader::Load(9000, nullptr), nullptr);
    EXPECT_EQ(CountOps("TestOverlay::GlobalConstruct"), 2u);
    ASSERT_TRUE(OverlayLoader::Unload(&error)) << error;
    ASSERT_NE(OverlayLoader::Load(9001, nullptr), nullptr);
    EXPECT_EQ(OverlayLoader::LoadedOverlayId(), 91u);
}

TEST_F(OverlayLoaderTest, UnknownSceneAndMissingImageAreClearErrors) {
    std::string error;
    EXPECT_EQ(OverlayLoader::Load(4242, &error), nullptr);
    EXPECT_EQ(error, "scene 4242 is not in hostcore's scene table");
    std::filesystem::remove(disc_ / "overlay/testbeta.ovl");
    EXPECT_EQ(OverlayLoader::Load(9001, &error), nullptr);
    EXPECT_EQ(error, "overlay image overlay/testbeta.ovl for scene 9001 cannot be read");
    // A scene of the table whose overlay is not on this disc.
    EXPECT_EQ(OverlayLoader::Load(2, &error), nullptr);
    EXPECT_EQ(error, "overlay image overlay/battle.ovl for scene 2 cannot be read");
    EXPECT_FALSE(OverlayLoader::IsLoaded());
}

TEST_F(OverlayLoaderTest, ResourcePackIsLoadedBeforeTheSceneAndClearedAtUnload) {
    const uint32_t key = HashName("greeting.txt");
    RunScenes(SceneRequest{9000, {1, 0, 0}}, 0, nullptr);
    std::vector<TraceValue> init = Initialized(0);
    ASSERT_EQ(init.size(), 7u);
    EXPECT_EQ(init[6].i, 13);  // "hello overlay"
    EXPECT_EQ(GetResourceManager()->GetSize(key), 0u);

    // A scene whose overlay has no pack finds nothing of the previous one.
    std::string error;
    ResourceControl::Add(key, "x", 1);
    ASSERT_NE(OverlayLoader::Load(9001, &error), nullptr) << error;
    ASSERT_TRUE(OverlayLoader::Unload(&error)) << error;
    EXPECT_EQ(GetResourceManager()->GetSize(key), 0u);
}

TEST_F(OverlayLoaderTest, CorruptResourcePackRefusesTheSceneBeforeTheImageRuns) {
    ASSERT_TRUE(overlay_test::WriteText(disc_ / "res/testalpha.pack", "not a pack at all"));
    std::string error;
    EXPECT_EQ(OverlayLoader::Load(9000, &error), nullptr);
    EXPECT_EQ(error, "resource pack res/testalpha.pack of overlay testalpha cannot be loaded");
    EXPECT_EQ(CountOps("TestOverlay::"), 0u);
    EXPECT_FALSE(OverlayLoader::IsLoaded());
    EXPECT_EQ(Console::Errors(),
              (std::vector<std::string>{"ResourceManager: cannot load pack "
                                        "\"res/testalpha.pack\": it is not a valid pack (shorter than its header)"}));
}

TEST_F(OverlayLoaderTest, MissingPackOfAnOverlayThatShipsOneRefusesTheScene) {
    std::filesystem::remove(disc_ / "res/testalpha.pack");
    std::string error;
    EXPECT_EQ(OverlayLoader::Load(9000, &error), nullptr);
    EXPECT_EQ(error, "resource pack res/testalpha.pack of overlay testalpha is missing");
    EXPECT_EQ(Console::Errors(), (std::vector<std::string>{error}));
    EXPECT_EQ(CountOps("TestOverlay::"), 0u);
    EXPECT_FALSE(OverlayLoader::IsLoaded());
    // An overlay that ships none loads without one.
    Console::Clear();
    ASSERT_NE(OverlayLoader::Load(9001, &error), nullptr) << error;
    EXPECT_TRUE(Console::Errors().empty());
}

// A resource the scene cannot open while it runs: the run stops at the end
// of that frame, the scene finished and unloaded, and says why.
struct DamagedResource {
    const char* name;
    bool nested;  // damage the nested pack (else the packed entry)
    const char* error;
};

std::ostream& operator<<(std::ostream& os, const DamagedResource& c) { return os << c.name; }

class DamagedResourceTest : public OverlayLoaderTest, public ::testing::WithParamInterface<DamagedResource> {};

TEST_P(DamagedResourceTest, StopsTheRunAtTheEndOfThatFrame) {
    std::vector<uint8_t> nested = PackWriter::Build({{HashName("inner"), {'a', 'b', 'c', 'd'}}});
    const std::string text = "packed hello";
    std::vector<uint8_t> packed = PackWriter::Compress(std::vector<uint8_t>(text.begin(), text.end()));
    if (GetParam().nested)
        WriteU32LE(&nested[PackFormat::kOffVersion], 7);
    else
        packed.back() ^= 0xFF;
    WriteAlphaPack(nested, packed);

    SceneRunResult r = RunScenes(SceneRequest{9000, {5, 0, 0}}, 0, nullptr);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.stop, SceneRunResult::kErrorReported);
    EXPECT_EQ(r.frames, 1u);
    EXPECT_EQ(r.error, GetParam().error);
    EXPECT_EQ(Console::Errors(), (std::vector<std::string>{GetParam().error}));
    EXPECT_EQ(CountOps("TestOverlay::Update"), 1u);
    EXPECT_EQ(CountOps("TestOverlay::Finalize"), 1u);
    EXPECT_EQ(CountOps("TestOverlay::GlobalDestroy"), 2u);
    EXPECT_FALSE(OverlayLoader::IsLoaded());
}

// 0xF83ED1DD is HashName("nested.pack"), 0xD0FEA8C7 HashName("packed.txt").
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedResourceTest,
    ::testing::Values(DamagedResource{"NestedPack", true,
                                      "PackReader: corrupt pack (unknown version) in resource 0xF83ED1DD of "
                                      "res/testalpha.pack"},
                      DamagedResource{"PackedEntry", false,
                                      "ResourceUnpackTemp: packed resource is corrupt (resource 0xD0FEA8C7 of "
                                      "res/testalpha.pack)"}),
    [](const ::testing::TestParamInfo<DamagedResource>& info) { return std::string(info.param.name); });

TEST_F(OverlayLoaderTest, AnErrorBeforeTheRunIsNotTheRuns) {
    HostError("reported before the run");
    SceneRunResult r = RunScenes(SceneRequest{9000, {2, 0, 0}}, 0, nullptr);
    EXPECT_FALSE(r.failed) << r.error;
    EXPECT_EQ(r.stop, SceneRunResult::kNoSceneLeft);
    EXPECT_EQ(r.frames, 2u);
}

TEST_F(OverlayLoaderTest, AFailedTraceWriteStopsTheRun) {
    ASSERT_TRUE(HostTrace::OpenFile("/dev/full"));
    SceneRunResult r = RunScenes(SceneRequest{9000, {50, 0, 0}}, 0, nullptr);
    EXPECT_FALSE(HostTrace::CloseFile());
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.stop, SceneRunResult::kTraceNotWritten);
    EXPECT_EQ(r.error, "a write to the trace file failed");
    EXPECT_LT(r.frames, 50u);
    EXPECT_FALSE(OverlayLoader::IsLoaded());
    // The trace's failure stays with that file.
    ASSERT_TRUE(HostTrace::OpenFile("/dev/null"));
    EXPECT_TRUE(HostTrace::CloseFile());
}

TEST_F(OverlayLoaderTest, RequestsLeadToTheQueuedScenesInOrderEachWithItsRequest) {
    // Already pending before the run: the scene's PushScene goes in front of
    // it, its AppendScene behind it.
    SceneRequest waiting = {9001, {1, 5, 6}};
    GetSceneManager()->AppendScene(&waiting);
    SceneRunResult r = RunScenes(SceneRequest{9000, {2, 3, 4}}, 0, nullptr);
    EXPECT_FALSE(r.failed) << r.error;
    EXPECT_FALSE(r.frameLimitReached);
    EXPECT_EQ(r.stop, SceneRunResult::kNoSceneLeft);
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
    EXPECT_EQ(r.visited, (std::vector<int32_t>{9000, 9001, 9001, 9000}));
    EXPECT_EQ(r.scenes, 4u);
    EXPECT_EQ(Request(Initialized(0)), (std::vector<int>{9000, 2, 3, 4}));
    EXPECT_EQ(Request(Initialized(1)), (std::vector<int>{9001, 3, 4, 0}));
    EXPECT_EQ(Request(Initialized(2)), (std::vector<int>{9001, 1, 5, 6}));
    EXPECT_EQ(Request(Initialized(3)), (std::vector<int>{9000, 1, 0, 0}));
    EXPECT_EQ(r.frames, 2u + 3u + 1u + 1u);
    EXPECT_EQ(FrameClockPtr->frameCount, r.frames);
    EXPECT_TRUE(SceneManagerControl::Pending().empty());
    EXPECT_FALSE(OverlayLoader::IsLoaded());
    // Every scene went through its whole life, and every global object was destroyed.
    EXPECT_EQ(CountOps("TestOverlay::Finalize"), 4u);
    EXPECT_EQ(CountOps("TestOverlay::Destroy"), 4u);
    EXPECT_EQ(CountOps("TestOverlay::GlobalConstruct"), CountOps("TestOverlay::GlobalDestroy"));
}

TEST_F(OverlayLoaderTest, EachFrameUpdatesOnceAndTheEndingFrameIsFinished) {
    RunScenes(SceneRequest{9000, {2, 0, 0}}, 0, nullptr);
    EXPECT_EQ(LifeSteps(),
              (Steps{"OverlayLoader::RunStaticInitialisers testalpha", "TestOverlay::StaticInit SceneTestAlpha",
                     "TestOverlay::StaticInit TestAlphaGlobals", "TestOverlay::GlobalConstruct first",
                     "TestOverlay::GlobalConstruct second", "OverlayLoader::ConstructScene SceneTestAlpha",
                     "TestOverlay::Construct alpha", "TestOverlay::Initialize alpha", "TestOverlay::Update alpha",
                     "TestOverlay::Update alpha", "TestOverlay::Finalize alpha", "OverlayLoader::Unload testalpha",
                     "TestOverlay::Destroy alpha", "OverlayLoader::RunGlobalDestructors testalpha",
                     "TestOverlay::GlobalDestroy second", "TestOverlay::GlobalDestroy first"}));
    // The two updates ran in frames 0 and 1.
    std::vector<uint32_t> frames;
    for (const TraceRecord& c : HostTrace::Calls())
        if (c.op == "TestOverlay::Update") frames.push_back(c.frame);
    EXPECT_EQ(frames, (std::vector<uint32_t>{0, 1}));
}

TEST_F(OverlayLoaderTest, AHeldSceneGetsItsBackgroundUpdateInsteadOfUpdate) {
    SceneRunControl::SetBackground(true);
    const SceneRunResult held = RunScenes(SceneRequest{9000, {2, 0, 0}}, 3, nullptr);
    // Held, the scene never counts its two updates and so never ends.
    EXPECT_EQ(held.stop, SceneRunResult::kFrameLimit);
    EXPECT_EQ(CountOps("TestOverlay::BackgroundUpdate"), 3u);
    EXPECT_EQ(CountOps("TestOverlay::Update"), 0u);
    // Back in front, a frame is an Update only again.
    SceneRunControl::SetBackground(false);
    HostTrace::Reset();
    EXPECT_EQ(RunScenes(SceneRequest{9000, {2, 0, 0}}, 0, nullptr).stop, SceneRunResult::kNoSceneLeft);
    EXPECT_EQ(CountOps("TestOverlay::Update"), 2u);
    EXPECT_EQ(CountOps("TestOverlay::BackgroundUpdate"), 0u);
}

TEST_F(OverlayLoaderTest, PadScriptIsAppliedFrameByFrame) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("0 0x10\n2 0x20\n", &error)) << error;
    RunScenes(SceneRequest{9001, {4, 0, 0}}, 0, nullptr);
    PadControl::Reset();
    std::vector<int64_t> held;
    for (const TraceRecord& c : HostTrace::Calls())
        if (c.op == "TestOverlay::Update") held.push_back(c.args[2].i);
    EXPECT_EQ(held, (std::vector<int64_t>{0x10, 0x10, 0x20, 0x20}));
}

// The game booted again after the slot simulator goes on with its timeline:
// the pad script from the frame after the hand-over, the trace's frame
// numbers with it, and the frame limit still the whole run's.
TEST_F(OverlayLoaderTest, ARunGoingOnFromAFrameTakesThePadFromThereAndKeepsTheWholeLimit) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("0 0x10\n6 0x20\n8 0x40\n", &error)) << error;
    const SceneRunResult r = RunScenes(SceneRequest{9001, {10, 0, 0}}, 9, nullptr, 5);
    PadControl::Reset();
    EXPECT_EQ(r.stop, SceneRunResult::kFrameLimit);
    EXPECT_EQ(r.frames, 9u);
    std::vector<int64_t> held;
    std::vector<uint32_t> frames;
    for (const TraceRecord& c : HostTrace::Calls())
        if (c.op == "TestOverlay::Update") {
            held.push_back(c.args[2].i);
            frames.push_back(c.frame);
        }
    EXPECT_EQ(frames, (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(held, (std::vector<int64_t>{0x10, 0x20, 0x20, 0x40}));
    for (const TraceRecord& c : HostTrace::Calls()) {
        if (c.op == "TestOverlay::Initialize") {
            EXPECT_EQ(c.frame, 5u) << "the scene's loading is its first frame's";
        }
    }
    EXPECT_EQ(SceneRunControl::CurrentFrame(), 8u);
}

TEST_F(OverlayLoaderTest, FrameLimitEndsTheRunningSceneProperly) {
    SceneRunResult r = RunScenes(SceneRequest{9000, {5, 1, 0}}, 3, nullptr);
    EXPECT_FALSE(r.failed);
    EXPECT_TRUE(r.frameLimitReached);
    EXPECT_EQ(r.stop, SceneRunResult::kFrameLimit);
    EXPECT_EQ(r.frames, 3u);
    EXPECT_EQ(r.visited, (std::vector<int32_t>{9000}));
    EXPECT_EQ(CountOps("TestOverlay::Finalize"), 1u);
    EXPECT_EQ(CountOps("TestOverlay::GlobalDestroy"), 2u);
    EXPECT_FALSE(OverlayLoader::IsLoaded());
}

TEST_F(OverlayLoaderTest, FrameLimitAtASceneEndLeavesTheQueueUnopened) {
    SceneRunResult r = RunScenes(SceneRequest{9000, {2, 3, 0}}, 2, nullptr);
    EXPECT_TRUE(r.frameLimitReached);
    EXPECT_EQ(r.stop, SceneRunResult::kFrameLimitAtEnd);
    EXPECT_EQ(r.visited, (std::vector<int32_t>{9000}));
    ASSERT_EQ(SceneManagerControl::Pending().size(), 2u);
    EXPECT_EQ(SceneManagerControl::Pending()[0].sceneId, 9001);
    EXPECT_EQ(SceneManagerControl::Pending()[1].sceneId, 9000);
}

TEST_F(OverlayLoaderTest, SceneThatCannotBeOpenedStopsTheRunAfterTheLastOneUnloaded) {
    std::filesystem::remove(disc_ / "overlay/testbeta.ovl");
    SceneRunResult r = RunScenes(SceneRequest{9000, {1, 2, 0}}, 0, nullptr);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.stop, SceneRunResult::kSceneNotOpened);
    EXPECT_EQ(r.error, "overlay image overlay/testbeta.ovl for scene 9001 cannot be read");
    EXPECT_EQ(r.visited, (std::vector<int32_t>{9000, 9001}));
    EXPECT_EQ(CountOps("TestOverlay::GlobalDestroy"), 2u);
    EXPECT_FALSE(OverlayLoader::IsLoaded());
}

// The town is in the scene table, but the test disc does not carry it: its
// request is where the run ends, not a fault.
TEST_F(OverlayLoaderTest, ARequestForASceneTheDiscLacksEndsTheRunCleanly) {
    const SceneRequest town = {1, {0, 0, 0}};
    GetSceneManager()->AppendScene(&town);
    SceneRunResult r = RunScenes(SceneRequest{9001, {1, 0, 0}}, 0, nullptr);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.stop, SceneRunResult::kSceneNotOnDisc);
    EXPECT_EQ(r.stoppedAt.sceneId, 1);
    EXPECT_EQ(r.visited, (std::vector<int32_t>{9001}));
    EXPECT_FALSE(OverlayLoader::IsLoaded());
}

// A request a scene queued is checked as the command line checks one: a
// value its scene does not take ends the run there, before the overlay opens
// (the sample disc's scenes are not on the test disc: the check comes first).
TEST_F(OverlayLoaderTest, AQueuedRequestWithArgumentsItsSceneDoesNotTakeIsRefused) {
    struct Case {
        SceneRequest request;
        const char* error;
    };
    const Case cases[] = {
        {{15, {9, 0, 0}}, "the request for scene 15: argument 1: 9 is outside 0 to 8 for scene 15 (PASSAGE: 0 to 8)"},
        {{107, {6, -1, 0}}, "the request for scene 107: argument 2: -1 is outside 0 to 3 for scene 107"},
        {{0, {3, 0, 0}}, "the request for scene 0: argument 1: 3 is not one of the values scene 0 takes (STATE"},
        // An argument the request leaves at 0 is checked too.
        {{138, {0, 0, 0}}, "the request for scene 138: argument 1: 0 is outside 1 to 2 for scene 138"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.sceneId);
        SceneManagerControl::Reset();
        SceneManagerControl::Append(c.request);
        const SceneRunResult r = RunScenes(SceneRequest{9001, {1, 0, 0}}, 0, nullptr);
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.stop, SceneRunResult::kRequestRefused);
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
        EXPECT_EQ(r.visited, (std::vector<int32_t>{9001}));
        EXPECT_EQ(r.stoppedAt.sceneId, c.request.sceneId);
        EXPECT_FALSE(OverlayLoader::IsLoaded());
    }
    // Inside the ranges the run goes on to the scene (here: not on this
    // disc), and so does a network-mode page queued during the run, which the
    // scene takes whatever it is (another opens no page).
    for (const SceneRequest& request : {SceneRequest{15, {8, 0, 0}}, SceneRequest{1010, {0, 0, 0}}}) {
        SceneManagerControl::Reset();
        SceneManagerControl::Append(request);
        const SceneRunResult r = RunScenes(SceneRequest{9001, {1, 0, 0}}, 0, nullptr);
        EXPECT_EQ(r.stop, SceneRunResult::kSceneNotOnDisc) << request.sceneId << ": " << r.error;
    }
}

// The runner's own check is asked before every scene, the first too; its
// refusal ends the run before the scene's overlay is loaded.
TEST_F(OverlayLoaderTest, TheOpenCheckIsAskedBeforeEveryScene) {
    static std::vector<int32_t> asked;
    asked.clear();
    SceneRunControl::SetOpenCheck([](const SceneRequest& request, std::string* error) {
        asked.push_back(request.sceneId);
        if (request.sceneId != 9001) return true;
        *error = "no scene 9001 today";
        return false;
    });
    const SceneRunResult r = RunScenes(SceneRequest{9000, {1, 2, 0}}, 0, nullptr);
    SceneRunControl::SetOpenCheck(nullptr);
    EXPECT_EQ(asked, (std::vector<int32_t>{9000, 9001}));
    EXPECT_EQ(r.stop, SceneRunResult::kRequestRefused);
    EXPECT_EQ(r.error, "no scene 9001 today");
    EXPECT_EQ(r.visited, (std::vector<int32_t>{9000}));
    EXPECT_EQ(CountOps("TestOverlay::Construct"), 1u);
}

TEST_F(OverlayLoaderTest, SceneTableHoldsTheOverlaysOfHostcoreScenes) {
    struct Row {
        int32_t scene;
        const char* overlay;
        const char* className;
    };
    const Row rows[] = {{0, "title", "SceneTitle"},
                        {1, "city", "SceneCity"},
                        {2, "battle", "SceneBattle"},
                        {8, "dojo", "SceneDojo"},
                        {9, "prologue", "ScenePrologue"},
                        {15, "passageway", "ScenePassageway"},
                        {103, "arbeit", "SceneBurger"},
                        {112, "casino", "SceneSpeed"},
                        {115, "parlormenus", "SceneRoulette"},
                        {136, "parlormenus", "SceneMahjongmenu"},
                        {130, "tilehall", "SceneTilehall"},
                        {140, "targetrange", "SceneTargetrange"},
                        {141, "floorstaff", "SceneFloorstaff"},
                        {4, "movie", "SceneMovie"},
                        {200, "movie", "SceneMovie"},
                        {210, "book", "SceneHitmanBook"},
                        {150, "slot", "SceneSlot"},
                        {151, "storage", "SceneStorage"},
                        {152, "ranking", "SceneRanking"},
                        {153, "dossier", "SceneDossier"},
                        {1010, "net", "SceneNetMode"},
                        {9000, "testalpha", "SceneTestAlpha"}};
    for (const Row& row : rows) {
        const SceneTableEntry* e = FindSceneEntry(row.scene);
        ASSERT_NE(e, nullptr) << row.scene;
        EXPECT_STREQ(OverlayName(e->overlayId), row.overlay) << row.scene;
        EXPECT_STREQ(e->className, row.className) << row.scene;
    }
    EXPECT_EQ(FindSceneEntry(-1), nullptr);
    EXPECT_EQ(OverlayName(0), nullptr);
    EXPECT_STREQ(OverlayName(3), "battle");
    // The overlays that ship a resource pack.
    for (uint32_t id = 0; id < 100; ++id)
        EXPECT_EQ(OverlayHasPack(id), id == 1 || id == 3 || id == 4 || id == 5 || id == 6 || id == 10 || id == 11 || id == 12 ||
                                          id == 13 || id == 14 || id == 15 || id == 16 || id == 17 || id == 18 || id == 20 ||
                                          id == 21 || id == 22 || id == 24 || id == 25 || id == 90)
            << id << " " << (OverlayName(id) ? OverlayName(id) : "");
    // The overlays every disc holds: another's missing image ends the run where it is asked for.
    for (uint32_t id = 0; id < 100; ++id)
        EXPECT_EQ(OverlayOnEveryDisc(id), id == 3 || id == 25 || (id >= 90 && id <= 92))
            << id << " " << (OverlayName(id) ? OverlayName(id) : "");
}
}  // namespace
