// The mahjong game scene and its game main task: loading, the settling
// frames, the game kinds and where they leave to, story-event matches, the
// network drop and error, and the seating of local and network tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/PlayRecords.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/parlour/mj_data_tables.h"
#include "scene/tilehall/parlour/mj_kit_tables.h"
#include "scene/tilehall/parlour/mj_m1league.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_rele_setting.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "scene/tilehall/table/GameMain.h"
#include "scene/tilehall/table/SceneTilehall.h"
#include "scene/tilehall/table/TableHelpers.h"
#include "tests/support/SoundBanks.h"

namespace {

// The short list that AddResources packs by default. Only the test that compares the first step's
// calls asks for the full list below.
const char* const kCse[] = {"mj_tai_efe_agahai.cse", "mj_tai_efe_kyoku.cse", "mj_manual.cse"};
// Every effect layout the scene loads.
const char* const kEveryCse[] = {
    "mj_tai_efe_agahai.cse", "mj_tai_efe_agamoji.cse",  "mj_tai_efe_agari.cse", "mj_tai_efe_kyoku.cse",
    "mj_tai_efe_naki.cse",   "mj_tai_efe_ryukyoku.cse", "mj_tai_efe_richi.cse", "mj_tai_efe_spryukyoku.cse",
    "mj_rank_efe.cse",       "mj_rank_bonus.cse",       "mj_tai_teban_mk.cse",  "mj_tai_efe_wareme.cse",
    "mj_tai_efe_shuuju.cse", "mj_tai_tobi.cse",         "mj_tai_efe_sutehaiact.cse", "mj_tai_efe_kyouda.cse",
    "mj_manual.cse"};

// Makes bytes that a test can build again for comparison. Byte i is seed + 7 * i, cut to eight
// bits, so seed 3 gives 3, 10, 17 and so on, and the two tables differ by their seeds alone.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(seed + i * 7);
    return out;
}

// The scene's three resources: a texture pack, the layout pack and the
// binary pack with the two win tables (sizes given).
void AddResources(size_t atbl1, size_t atbl2, bool withAtbl2 = true, bool everyLayout = false) {
    // The two sizes are free so that tests can pack tables longer or shorter than the scene
    // expects. Without withAtbl2 the second entry is left out altogether, which is not the same as
    // packing an empty one.
    std::vector<PackWriter::Entry> tex(1), cse, bin;
    tex[0].key = HashName("mj_tai_bg.gim");
    tex[0].data.assign(16, 1);
    if (everyLayout)
        for (const char* name : kEveryCse) cse.push_back(PackWriter::Entry{HashName(name), std::vector<uint8_t>(8, 2)});
    else
        for (const char* name : kCse) cse.push_back(PackWriter::Entry{HashName(name), std::vector<uint8_t>(8, 2)});
    bin.push_back(PackWriter::Entry{HashName("atbl1.bin"), Bytes(atbl1, 3)});
    if (withAtbl2) bin.push_back(PackWriter::Entry{HashName("atbl2.bin"), Bytes(atbl2, 5)});
    for (auto& p : {std::make_pair("DATA_TEXTURE", PackWriter::Build(tex)),
                    std::make_pair("DATA_CSE", PackWriter::Build(cse)),
                    std::make_pair("DATA_BIN", PackWriter::Build(bin))})
        ResourceControl::Add(HashName(p.first), p.second.data(), uint32_t(p.second.size()));
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        // The scene plays its music from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        mj_ReleSetting_SetPatternRule(0, 0);
        AddResources(SceneTilehall::kWinTable1Size, SceneTilehall::kWinTable2Size);
    }
    void TearDown() override {
        scene_.reset();
        Util_ReleaseTextureManager();  // a scene a test left without Finalize
        StandIn::Reset();
    }
    // Opens scene 130 with param1 as its first argument. An earlier scene is destroyed when scene_
    // takes the new one, but it is not finalized here.
    SceneTilehall* Open(int param1) {
        const SceneRequest request = {130, {param1, 0, 0}};
        SceneManagerControl::OpenScene(&request);
        scene_.reset(new SceneTilehall());
        scene_->SetSceneRequest(&request);  // as hostcore does after constructing it
        scene_->Initialize();
        return scene_.get();
    }
    // Runs until the scene asks to end (at most `limit` frames).
    void RunToEnd(int limit = 20) {
        // Updates stop once a change is requested. If the limit runs out first, nothing fails
        // here, so callers check IsChanging() or the pending requests afterwards.
        for (int i = 0; i < limit && !GetSceneManager()->IsChanging(); ++i) scene_->Update();
    }
    struct Deleter {
        void operator()(SceneTilehall* s) {
            if (s) DestroyScene(s, 1);
        }
    };
    std::unique_ptr<SceneTilehall, Deleter> scene_;
};

TEST_F(SceneTest, TheFirstGameStepComesOnTheFourthUpdate) {
    SceneTilehall* s = Open(0);
    EXPECT_EQ(1, s->LoadingState());
    // Three updates pass without a game step, and the loading state goes from 1 to 2 in that time.
    // The fourth one runs the first step.
    for (int i = 1; i <= 3; ++i) {
        s->Update();
        EXPECT_EQ(0, s->Main()->nextScene1) << "update " << i;
    }
    EXPECT_EQ(2, s->LoadingState());
    s->Update();
    EXPECT_EQ(1, s->Main()->nextScene1);  // seating done, state 1 next
    // Seated and loaded: the play task is reached two frames later.
    for (int i = 0; i < 4; ++i) s->Update();
    EXPECT_EQ(GAMEMAIN_TASK_PLAY, s->Main()->task);
}

// The scene asks for the effect parts while it waits to start, so that the
// first step does not pay for the host making them. Asking ahead must change
// nothing that step does: the same host calls with the same arguments (an
// object by its rank among the step's objects, as earlier frames named
// others), against a table whose first step makes the parts itself.
TEST_F(SceneTest, EffectPartsAskedForWhileWaitingLeaveTheFirstStepAsItWas) {
    // Runs one step and returns its host calls as text lines, one per call, so that two runs can
    // be compared with a plain ==.
    auto firstStep = [](GameMain* gm) {
        // The number 50 marks this step's calls, and both passes below skip records that carry
        // another frame number.
        HostTrace::BeginFrame(50);
        GameMain_Step(gm);
        std::vector<int64_t> objects;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.frame == 50)
                for (const HostTrace::Value& v : r.args)
                    if (v.kind == HostTrace::Value::kObject) objects.push_back(v.i);
        // The ranks need the complete sorted list, so the objects are gathered in a pass of their
        // own. Repeated ids stay in it: for 7, 7, 9 the lines say #0, #0 and #2, which still match
        // between runs that use their objects in the same pattern.
        std::sort(objects.begin(), objects.end());
        std::vector<std::string> calls;
        for (const TraceRecord& r : HostTrace::Calls()) {
            if (r.frame != 50) continue;
            std::string line(r.op);
            for (const HostTrace::Value& v : r.args) {
                if (v.kind == HostTrace::Value::kObject)
                    line += " #" + std::to_string(std::lower_bound(objects.begin(), objects.end(), v.i) - objects.begin());
                else if (v.kind == HostTrace::Value::kText)
                    line += " " + std::string(v.Text());
                else
                    line += " " + std::to_string(v.AsFloat());
            }
            calls.push_back(line);
        }
        return calls;
    };
    // Tears down the current scene and rebuilds the host state, rule and packs, so that both runs
    // start alike. The full layout list is packed so that the effect parts exist in either run.
    auto withEveryLayout = [this] {
        TearDown();
        StandIn::Reset();
        mj_ReleSetting_SetPatternRule(0, 0);
        AddResources(SceneTilehall::kWinTable1Size, SceneTilehall::kWinTable2Size, true, true);
        return Open(0);
    };
    SceneTilehall* s = withEveryLayout();
    // These are the waiting frames in which the scene asks for the parts. The step is then called
    // directly, in place of the fourth update.
    for (int i = 0; i < 3; ++i) s->Update();
    ASSERT_EQ(2, s->LoadingState());
    const std::vector<std::string> asked = firstStep(s->Main());
    // Every part of the effect node list is hidden at least once.
    ASSERT_GE(std::count_if(asked.begin(), asked.end(),
                            [](const std::string& c) { return c.rfind("CSENode::SetVisible", 0) == 0; }),
              72);

    // No update comes before this step, so nothing has been asked for and the step makes the parts
    // itself.
    const std::vector<std::string> made = firstStep(withEveryLayout()->Main());
    EXPECT_EQ(made, asked);
}

TEST_F(SceneTest, TheEngineHoldsBothWinTablesFromLoadingToFinalize) {
    // Taken before the scene exists, to be compared after it has been destroyed.
    const size_t before = MemoryControl::LiveObjects();
    SceneTilehall* s = Open(0);
    ASSERT_NE(nullptr, s->WinTable(0));
    ASSERT_NE(nullptr, s->WinTable(1));
    // The full contents are compared, so a table cut short, moved or loaded into the wrong slot
    // would fail.
    EXPECT_EQ(Bytes(248000, 3), std::vector<uint8_t>(s->WinTable(0), s->WinTable(0) + 248000));
    EXPECT_EQ(Bytes(10000, 5), std::vector<uint8_t>(s->WinTable(1), s->WinTable(1) + 10000));
    EXPECT_EQ(2u, ResourceControl::LiveAllocBlocks());
    // Ten updates go past the first step and into play, and the tables must still be held there.
    for (int i = 0; i < 10; ++i) s->Update();
    EXPECT_NE(nullptr, s->WinTable(0));
    // Finalize gives up the tables and their two blocks. The object count returns to its starting
    // value only after the scene itself is destroyed, so that check comes last.
    s->Finalize();
    EXPECT_EQ(nullptr, s->WinTable(0));
    EXPECT_EQ(nullptr, s->WinTable(1));
    EXPECT_EQ(0u, ResourceControl::LiveAllocBlocks());
    scene_.reset();
    EXPECT_EQ(before, MemoryControl::LiveObjects());
}

TEST_F(SceneTest, TheCommonSetNamesItsTenTexturesBeforeThePackFillsThem) {
    HostTrace::BeginFrame(0);
    Open(0);
    const char* const kNames[] = {"mj_tai_bg.gim",        "mj_4444_obj_01.gim", "mj_yaku_rank.gim",
                                  "mj_game_mah_pai01.gim", "mj_hanyou_obj_00.gim", "mj_kekka_obj.gim",
                                  "mj_tenkeisan_obj.gim", "mj_tai_keikoust.gim", "mj_tai_num_00.gim",
                                  "mj_cmark_nan.gim"};
    std::vector<std::string> named;
    int64_t set = -1;
    // Positions count from 1, which leaves 0 free to mean that no pack has been loaded yet. If
    // none were loaded at all, the final comparison would fail as well.
    size_t firstPack = 0, lastName = 0, at = 0;
    for (const TraceRecord& r : HostTrace::Calls()) {
        ++at;
        if (r.op == "LayoutTextureManager::AddByName") {
            // The first call decides which set is meant, and each later name must go to that same
            // object.
            if (set < 0) set = r.args[0].i;
            EXPECT_EQ(set, r.args[0].i) << "every name goes to the common set";
            const std::string name(r.args[1].Text());
            // The key passed along with a name must be the hash of that very name.
            EXPECT_EQ(int64_t(HashName(name.c_str())), r.args[2].i);
            named.push_back(name);
            lastName = at;
        } else if (r.op == "LoadCseTexturePack" && !firstPack) {
            firstPack = at;
        }
    }
    // Compares order and number as well as the names, so an added, missing or swapped texture
    // fails.
    EXPECT_EQ(std::vector<std::string>(std::begin(kNames), std::end(kNames)), named);
    EXPECT_LT(lastName, firstPack);
}

TEST_F(SceneTest, WinTablesThatDoNotFitOrAreMissingFailTheLoadCleanly) {
    struct Case {
        const char* name;
        size_t atbl1, atbl2;
        bool withAtbl2;
        bool loaded;
    };
    // Files of another length still load. When the second table is missing, the first is not kept
    // either, so WinTable(0) is null although its file is in the pack.
    const Case cases[] = {{"Longer", 300000, 20000, true, true},
                          {"Shorter", 1000, 10, true, true},
                          {"Missing", 248000, 0, false, false}};
    for (const Case& c : cases) {
        StandIn::Reset();
        AddResources(c.atbl1, c.atbl2, c.withAtbl2);
        SceneTilehall* s = Open(0);
        EXPECT_EQ(c.loaded, s->WinTable(0) != nullptr) << c.name;
        if (c.loaded) {
            // Index 999 is the last byte of the shortest file, so it holds file data in both
            // loaded cases. Its value is 3 + 7 * 999 = 6996, which is 84 in eight bits.
            EXPECT_EQ(Bytes(248000, 3)[999], s->WinTable(0)[999]) << c.name;
        }
        s->Finalize();
        scene_.reset();
    }
    StandIn::Reset();
    // With both tables present again the load succeeds, so the failed load before it has left
    // nothing behind that stands in the way.
    AddResources(248000, 10000);
    MemoryControl::FailNextAllocations(0);
    SceneTilehall* s = Open(0);
    EXPECT_NE(nullptr, s->WinTable(1));
}

// One row of the table below: the argument the scene is opened with, then the mode, the music and
// the scene with its argument that must follow.
struct Kind {
    const char* name;
    int param1;
    int mode;
    const char* music;
    int nextScene, nextParam;
};

class SceneKinds : public SceneTest, public ::testing::WithParamInterface<Kind> {};

// The scene's argument alone decides its kind. 0, 4 and -1 all give a free match, so values
// without a kind of their own fall back to it. The network kinds hand their side on to the rule
// scene.
TEST_P(SceneKinds, PlaysItsKindAndLeavesToItsScene) {
    const Kind& k = GetParam();
    SceneTilehall* s = Open(k.param1);
    EXPECT_EQ(k.mode, s->Main()->mode);
    const TraceRecord* play = HostTrace::Last("StreamPlayer::LoadSlot");
    ASSERT_NE(nullptr, play);
    EXPECT_EQ(std::string("sound/") + k.music, std::string(play->args[1].Text()));
    // The first game step comes on the fourth update, so after five the game main task is running
    // and can be ended.
    for (int i = 0; i < 5; ++i) s->Update();
    // Ends the match without playing it. The scene then leaves by its normal way out.
    EndGameMainTask(s->Main());
    RunToEnd();
    ASSERT_EQ(1u, SceneManagerControl::Pending().size());
    EXPECT_EQ(k.nextScene, SceneManagerControl::Pending()[0].sceneId);
    EXPECT_EQ(k.nextParam, SceneManagerControl::Pending()[0].arg[0]);
    EXPECT_EQ(3, SceneManagerControl::Transition());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Param1, SceneKinds, ::testing::Values(
    Kind{"Free", 0, GAMEMAIN_FREE, "mj_bgm_free_match.sgd", 131, 0},
    Kind{"Four", 4, GAMEMAIN_FREE, "mj_bgm_free_match.sgd", 131, 0},
    Kind{"Negative", -1, GAMEMAIN_FREE, "mj_bgm_free_match.sgd", 131, 0},
    Kind{"League", 3, GAMEMAIN_LEAGUE, "mj_bgm_ranking_match.sgd", 134, 0},
    Kind{"Host", 1, GAMEMAIN_NET_HOST, "mj_bgm_free_match.sgd", 131, 1},
    Kind{"Guest", 2, GAMEMAIN_NET_GUEST, "mj_bgm_free_match.sgd", 131, 2}),
    [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SceneTest, AnEventMatchPlaysAFreeTableRequestsNothingAndKeepsTheStatistics) {
    // The flag is set before the scene opens and takes precedence over its argument: 3 would be a
    // league match, yet a free one is played with the free match music.
    MiniGameRecordsPtr->SetS32(MiniGameRecords::kMahjongEventMatch, 1);
    mj_SaveSystem_SetMahjongTip(4321);
    mj_Stats_Set(59, 12);
    const uint8_t* stats = MiniGameRecordsPtr->Bytes(MiniGameRecords::kMahjongStats, 1096);
    // Copies the statistics before the scene opens. stats keeps pointing at the live bytes, so the
    // last line compares the record as it stands after Finalize with this copy.
    const std::vector<uint8_t> before(stats, stats + 1096);
    SceneTilehall* s = Open(3);
    EXPECT_EQ(GAMEMAIN_FREE, s->Main()->mode);
    EXPECT_EQ(std::string("sound/mj_bgm_free_match.sgd"),
              std::string(HostTrace::Last("StreamPlayer::LoadSlot")->args[1].Text()));
    for (int i = 0; i < 5; ++i) s->Update();
    EXPECT_EQ(0, mj_ReleSetting_GetPatternIndex());  // the event's rule pattern
    // Stands for a match that counted something. By the time the scene is finalized, the word must
    // be back at 12.
    mj_Stats_Set(59, 13);  // what the game would count
    mj_SaveSystem_SetMahjongTip(1);
    EndGameMainTask(s->Main());
    RunToEnd();
    EXPECT_TRUE(GetSceneManager()->IsChanging());
    EXPECT_TRUE(SceneManagerControl::Pending().empty());
    s->Finalize();
    EXPECT_EQ(before, std::vector<uint8_t>(stats, stats + 1096));
}

TEST_F(SceneTest, ANetworkDropEndsTheModeAndTheSceneWithoutARequest) {
    SceneTilehall* s = Open(2);
    for (int i = 0; i < 4; ++i) s->Update();
    // Puts a mark into the session's area of the record. It must read 0 later, which shows that
    // the drop clears the session data.
    MiniGameRecordsPtr->SetU8(NetExchange::kMahjongAreaOffset + 10, 9);
    s->Main()->netDrop = 1;
    RunToEnd();
    // The control reports -1 as long as the mode has not been ended, as the next test relies on.
    EXPECT_EQ(1, AdhocControl::EndNetworkModeCalled());
    EXPECT_EQ(0, MiniGameRecordsPtr->U8(NetExchange::kMahjongAreaOffset + 10));
    EXPECT_TRUE(GetSceneManager()->IsChanging());
    EXPECT_TRUE(SceneManagerControl::Pending().empty());
}

TEST_F(SceneTest, ANetworkErrorAloneSwitchesTheSessionOffAndTheSceneStays) {
    SceneTilehall* s = Open(1);
    for (int i = 0; i < 4; ++i) s->Update();
    // Only the error is raised and netDrop stays 0. The session is switched off and its data
    // cleared at least once per update, hence 30 for 30 updates, but the mode and the scene go on.
    s->Main()->netError = 1;
    for (int i = 0; i < 30; ++i) s->Update();
    EXPECT_FALSE(GetSceneManager()->IsChanging());
    EXPECT_EQ(-1, AdhocControl::EndNetworkModeCalled());
    EXPECT_GE(HostTrace::Count("NetState::SetActive"), 30u);
    EXPECT_GE(HostTrace::Count("ResetMahjongNetData"), 30u);
}

// ---- Seating ----

class SeatingTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        // The scene plays its music from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        // These tests step the game main task without a scene around it, so the fixture puts the
        // tables in place itself.
        mj_UseKitTables();
    }
    void TearDown() override { StandIn::Reset(); }
    // Frames until the game main task reaches the play task.
    static bool Seat(GameMain* gm, int limit = 20) {
        // The limit keeps a seating that never completes from hanging the test. The result then is
        // false, which callers check with ASSERT_TRUE.
        for (int i = 0; i < limit && gm->task != GAMEMAIN_TASK_PLAY; ++i) GameMain_Step(gm);
        return gm->task == GAMEMAIN_TASK_PLAY;
    }
    GameMain gm_;
    mj_Tilehall table_;
    // Left empty in this fixture's own tests, which go no further than seating and starting a
    // game. The network tests that play a hand fill theirs.
    CseRef layouts_[MJ_EFFECT_LAYOUTS];
};

TEST_F(SeatingTest, AFreeTablesPatternChoosesItsOpponentsTier) {
    struct Case {
        int pattern, first, last;
    };
    // Each row gives a rule pattern and the range of roster ids its opponents come from. Patterns
    // 0 and 20 share the first tier.
    const Case cases[] = {{0, 10, 24}, {20, 10, 24}, {5, 25, 49}, {18, 50, 69}, {19, 70, 89}};
    for (const Case& c : cases) {
        mj_ReleSetting_SetPatternRule(c.pattern, 0);
        GameMain_Create(&gm_, GAMEMAIN_FREE, &table_, layouts_);
        ASSERT_TRUE(Seat(&gm_));
        std::vector<int> ids;
        // The other three seats follow the own seat and wrap with & 3. From seat 2 they are 3, 0
        // and 1.
        for (int k = 1; k <= 3; ++k) ids.push_back(gm_.opponentId[(gm_.ownSeat + k) & 3]);
        EXPECT_TRUE(ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2]) << c.pattern;
        for (int id : ids) {
            EXPECT_GE(id, c.first) << c.pattern;
            EXPECT_LE(id, c.last) << c.pattern;
        }
        EXPECT_EQ(0, gm_.opponentId[gm_.ownSeat]);
        EXPECT_EQ(gm_.ownSeat, gm_.dispSeat);
        EXPECT_EQ(MJ_SEAT_HUMAN, table_.player[gm_.ownSeat].m_kind);
        // One opponent is followed through the tables: the seat's id selects the roster record,
        // and the record's class number selects the thinking flags.
        const int s = (gm_.ownSeat + 1) & 3;
        const MjRosterRecord& r = mj_Roster[gm_.opponentId[s]];
        EXPECT_STREQ(r.nickname, gm_.names[s]);
        EXPECT_EQ(mj_ClassTable[r.classNumber].thinkingFlags, gm_.thinkFlags[s]);
        EXPECT_EQ(r.style[3], gm_.style[s][3]);
        EXPECT_EQ(MJ_SEAT_CPU, table_.player[s].m_kind);
    }
}

TEST_F(SeatingTest, ALeagueGameSeatsTheLeagueRecordsOpponentsInOrder) {
    // Deliberately not sorted, so that seating in any order other than the record's would show.
    const int ids[3] = {58, 12, 77};
    for (int k = 0; k < 3; ++k)
        MiniGameRecordsPtr->SetS32(MiniGameRecords::kMahjongLeague + 4 * size_t(k), ids[k]);
    GameMain_Create(&gm_, GAMEMAIN_LEAGUE, &table_, layouts_);
    ASSERT_TRUE(Seat(&gm_));
    for (int k = 0; k < 3; ++k) {
        // The ids go to the seats after the own one, wrapping past seat 3. The same ids must stand
        // at places 1 to 3 in both rows of leagueIds.
        EXPECT_EQ(ids[k], gm_.opponentId[(gm_.ownSeat + 1 + k) & 3]);
        EXPECT_EQ(ids[k], gm_.leagueIds[0][k + 1]);
        EXPECT_EQ(ids[k], gm_.leagueIds[1][k + 1]);
    }
}

TEST_F(SeatingTest, SpeechTypeOfANetworkSeat) {
    struct Case {
        int kind;
        int32_t p[4];
        int type;
    };
    // The kind of seat matters as well as the figures: 50, 10, 10, 25 gives 1 for a human and 16
    // for a computer. Three rows with nearly equal figures around 30, 60 and 90 give 12, 13 and
    // 14.
    const Case cases[] = {
        {MJ_SEAT_HUMAN, {50, 10, 10, 25}, 1},  {MJ_SEAT_CPU, {50, 10, 10, 25}, 16},
        {MJ_SEAT_REMOTE, {10, 10, 0, 5}, 15},  {MJ_SEAT_HUMAN, {30, 33, 31, 28}, 12},
        {MJ_SEAT_HUMAN, {60, 62, 64, 60}, 13}, {MJ_SEAT_HUMAN, {90, 95, 93, 91}, 14},
        {MJ_SEAT_HUMAN, {10, 90, 90, 0}, 5},   {MJ_SEAT_HUMAN, {0, 0, 20, 33}, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type, GameMain_SpeechType(c.kind, c.p)) << c.p[0] << "," << c.p[1];
}

// A new game writes "PN0" .. "PN3" into the block's name slots whatever the
// seats are called (the seats' own names stay with the game main task); the
// game record takes the slots and the display seat word as they stood when
// the game started, and the dump starts at the display seat.
TEST_F(SeatingTest, ANewGameNamesTheSlotsPnAndTheRecordKeepsWhatTheyHeld) {
    mj_ReleSetting_SetPatternRule(0, 0);
    GameMain_Create(&gm_, GAMEMAIN_FREE, &table_, layouts_);
    ASSERT_TRUE(Seat(&gm_));
    uint8_t* slots = MiniGameRecordsPtr->Bytes(MiniGameRecords::kMahjongNameSlots, 128);
    // The filler runs from 0x40 to 0x7C and is never 0, so a zero found later was written by the
    // new game.
    for (int i = 0; i < 128; ++i) slots[i] = uint8_t(0x40 + i % 61);  // what an earlier game left
    const std::vector<uint8_t> held(slots, slots + 128);
    // Both slots must be set before InitGame, which reads the old names and the display seat from
    // them for the game record and then overwrites the names.
    mj_Tilehall_SetNameSlots(slots);
    mj_Tilehall_SetDisplaySeatSlot(MiniGameRecordsPtr->Bytes(MiniGameRecords::kMahjongDisplaySeat, 4));
    mj_Tilehall_InitGame(&table_);
    for (int s = 0; s < 4; ++s) {
        const std::string pn = "PN" + std::to_string(s);
        EXPECT_STREQ(pn.c_str(), reinterpret_cast<const char*>(slots + 32 * s)) << s;
        // "PN0" and its terminator take the first four of the 32 bytes. The rest must be cleared,
        // or the tail of an older, longer name would remain.
        for (int i = 4; i < 32; ++i) ASSERT_EQ(0, slots[32 * s + i]) << s << " byte " << i;
    }
    EXPECT_STREQ("プレイヤー", gm_.names[gm_.ownSeat]);
    // The game record holds the names from before they were overwritten, so it is compared with
    // the saved copy and not with the slots.
    for (int i = 0; i < 128; ++i) ASSERT_EQ(held[size_t(i)], g_mahjong.pif[PIF_NAMES + i]) << "name byte " << i;
    EXPECT_EQ(gm_.ownSeat, ReadS32LE(g_mahjong.pif + PIF_HOST_WORD));
    EXPECT_EQ(gm_.ownSeat, mj_Tilehall_DisplaySeat());
    // Static because the log callback is a plain function pointer: its lambda cannot capture
    // anything but can use a static. It is cleared since it would keep its text if the test ran
    // again.
    static std::string log;
    log.clear();
    mahjong_set_log_callback([](const char* text) { log += text; });
    mj_Tilehall_DumpTable();
    mahjong_set_log_callback(nullptr);
    // The first seat line of the dump is the display seat's.
    const size_t firstSeat = log.find('\n') + 1;
    const std::string line = log.substr(firstSeat, log.find('\n', firstSeat) - firstSeat);
    EXPECT_NE(std::string::npos, line.find("PN" + std::to_string(gm_.ownSeat))) << line;
    // The engine would otherwise keep pointers into the record after the test is over.
    mj_Tilehall_SetNameSlots(nullptr);
    mj_Tilehall_SetDisplaySeatSlot(nullptr);
}

// Each console of a loopback session has its own mini-game block and engine.
class NetSeatingTest : public SeatingTest {
protected:
    // Everything a console needs for itself. There is only one live engine, g_mahjong, so each
    // console keeps a copy that Enter and Leave swap in and out.
    struct Console {
        std::unique_ptr<GameRecord> block{new GameRecord(16 * 1024)};
        std::unique_ptr<MahjongEngine> engine{new MahjongEngine()};
        GameMain gm;
        mj_Tilehall table;
        CseRef layouts[MJ_EFFECT_LAYOUTS];
    };
    void Open(int n) {
        // Sized once before anything else, because GameMain_Create is given addresses inside the
        // elements. Growing the vector later would move them.
        consoles_.resize(size_t(n));
        NetExchangeControl::Open(n);
        for (int i = 0; i < n; ++i) {
            Enter(i);
            MahjongNetGame::Initialize();
            // Console 0 is the host and all the others are guests, so a console's index is its
            // member number as well.
            GameMain_Create(&consoles_[i].gm, i == 0 ? GAMEMAIN_NET_HOST : GAMEMAIN_NET_GUEST, &consoles_[i].table,
                            consoles_[i].layouts);
            Leave(i);
        }
        // Hands over what the consoles sent while opening, before their first frame.
        NetExchangeControl::Deliver();
    }
    // Makes console i the current one: network end, record and engine together. It must be paired
    // with Leave, because the next Enter overwrites the live engine and changes not copied back
    // would be lost.
    void Enter(int i) {
        NetExchangeControl::Select(i);
        GameDataInstance.records[kMiniGameRecords] = consoles_[i].block.get();
        std::memcpy(static_cast<void*>(&g_mahjong), consoles_[i].engine.get(), sizeof g_mahjong);
    }
    void Leave(int i) { std::memcpy(static_cast<void*>(consoles_[i].engine.get()), &g_mahjong, sizeof g_mahjong); }
    void RunFrames(int frames) {
        for (int f = 0; f < frames; ++f) {
            // Each console steps once between its own Enter and Leave. Packets move only after all
            // have stepped, so no console gains a frame from its place in the order.
            for (size_t i = 0; i < consoles_.size(); ++i) {
                Enter(int(i));
                GameMain_Step(&consoles_[i].gm);
                Leave(int(i));
            }
            NetExchangeControl::Deliver();
        }
    }
    void TearDown() override {
        // The record belongs to consoles_, which is destroyed with the fixture, so the global
        // pointer to it is dropped first.
        GameDataInstance.records[kMiniGameRecords] = nullptr;
        SeatingTest::TearDown();
    }
    std::vector<Console> consoles_;
};

TEST_F(NetSeatingTest, ConsolesSeededByTheHostBuildTheSamePositionsAndMemberSeats) {
    Open(2);
    RunFrames(30);
    const GameMain& a = consoles_[0].gm;
    const GameMain& b = consoles_[1].gm;
    ASSERT_EQ(GAMEMAIN_TASK_PLAY, a.task);
    ASSERT_EQ(GAMEMAIN_TASK_PLAY, b.task);
    // Each console works out the seating by itself from the host's seed, and equal results show
    // that both drew the same values.
    EXPECT_EQ(std::vector<int>(a.posToMember, a.posToMember + 4), std::vector<int>(b.posToMember, b.posToMember + 4));
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(a.memberToPos[m], b.memberToPos[m]) << m;
        for (int i = 0; i < 2; ++i) {
            // The member's seat is read from the current console's session, so each console has to
            // be entered before it is asked.
            Enter(i);
            EXPECT_EQ(a.memberToPos[m], mj_MahjongNetGame_GetMemberSeat(m)) << "console " << i << " member " << m;
            Leave(i);
        }
    }
    // Each console plays its own member's seat; the other human is remote.
    EXPECT_EQ(a.memberToPos[0], a.ownSeat);
    EXPECT_EQ(b.memberToPos[1], b.ownSeat);
    // One seat, two views: the guest's place is remote on the host and human on the guest's own
    // console.
    EXPECT_EQ(MJ_SEAT_REMOTE, consoles_[0].table.player[b.ownSeat].m_kind);
    EXPECT_EQ(MJ_SEAT_HUMAN, consoles_[1].table.player[b.ownSeat].m_kind);
}

// The in-game menu and the manual would stop one console's play: in a
// network game START and SELECT open neither, on the host or the guest.
TEST_F(NetSeatingTest, StartAndSelectOpenNeitherTheMenuNorTheManual) {
    Open(2);
    // The hand's opening effects run on the effect layouts.
    for (Console& c : consoles_)
        for (CseRef& l : c.layouts) l.reset(new CSE());
    // True only when every console has reached the same point: the play task, inside a hand, with
    // the table itself in play. A button pressed earlier would prove nothing.
    const auto inPlay = [this] {
        for (const Console& c : consoles_)
            if (c.gm.task != GAMEMAIN_TASK_PLAY || c.gm.m_scene1 != GMP_KYOKU || c.gm.m_scene2 != 1000 ||
                c.table.mjstate < MJSTATE_PLAY)
                return false;
        return true;
    };
    // Does per frame what a scene would do around the step: clock, pad, button hold and fade. Both
    // consoles read the one pad, so a button reaches host and guest alike.
    const auto frame = [this](uint32_t held) {
        FrameClockControl::Advance();
        PadControl::SetHeld(held);
        Util_UpdateButtonHold();
        Util_UpdateFade();
        RunFrames(1);
    };
    // CIRCLE is held on even frames and released on odd ones, which makes each press a new one and
    // carries the game past anything that waits for it.
    for (int f = 0; f < 3000 && !inPlay(); ++f) frame(f % 2 ? 0u : uint32_t(kPadCircle));
    ASSERT_TRUE(inPlay());
    for (uint32_t button : {uint32_t(kPadStart), uint32_t(kPadSelect)}) {
        // One frame down and one up, so the second button is not pressed on top of the first. Both
        // consoles are checked after each button.
        frame(button);
        frame(0);
        for (const Console& c : consoles_) {
            EXPECT_TRUE(IsTaikyokuMenuClosed(&c.gm)) << button;
            EXPECT_TRUE(IsManualClosed(&c.gm)) << button;
            EXPECT_EQ(0, c.gm.inputBlocked) << button;
        }
    }
}

TEST_F(NetSeatingTest, AMemberGoneBeforeSeatingPlaysAsAComputerStandIn) {
    Open(3);
    NetExchangeControl::Leave(2);
    RunFrames(30);
    const GameMain& a = consoles_[0].gm;
    ASSERT_EQ(GAMEMAIN_TASK_PLAY, a.task);
    // Seats in order: the first gone seat is "代打ちA", the next "代打ちB".
    std::vector<std::string> standIns;
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(MJ_CLASS_NETWORK, a.classRow[j]);
        EXPECT_EQ(0x240u, a.thinkFlags[j]);
        EXPECT_EQ(1000, a.winLimit[j]);
        if (a.memberStatus[j] == MJ_MEMBER_GONE) {
            standIns.push_back(a.names[j]);
            EXPECT_EQ(MJ_SEAT_CPU, consoles_[0].table.player[j].m_kind);
        }
    }
    // Seats are visited in ascending order, so this checks the lettering and that exactly two
    // seats were filled.
    EXPECT_EQ((std::vector<std::string>{"代打ちA", "代打ちB"}), standIns);
}

// A link error in play: the guest, waiting for a move its host can no
// longer send (nor a leave packet), keeps what was played and drops out of
// the game; the host, which counts its silent seats itself, plays on.
TEST_F(NetSeatingTest, ALinkErrorInPlayDropsTheWaitingGuestWithItsStatisticsAndKeepsTheHost) {
    Open(2);
    for (Console& c : consoles_)
        for (CseRef& l : c.layouts) l.reset(new CSE());
    // Steps a single console, so that one can go on while the other stands still. It does not
    // deliver packets; the loop that brings both into play does that itself.
    const auto step = [this](int i, uint32_t held) {
        FrameClockControl::Advance();
        PadControl::SetHeld(held);
        Util_UpdateButtonHold();
        Util_UpdateFade();
        Enter(i);
        GameMain_Step(&consoles_[size_t(i)].gm);
        Leave(i);
    };
    const auto inPlay = [this] {
        for (const Console& c : consoles_)
            if (c.gm.task != GAMEMAIN_TASK_PLAY || c.table.mjstate < MJSTATE_PLAY) return false;
        return true;
    };
    for (int f = 0; f < 3000 && !inPlay(); ++f) {
        for (int i = 0; i < 2; ++i) step(i, f % 2 ? 0u : uint32_t(kPadCircle));
        NetExchangeControl::Deliver();
    }
    ASSERT_TRUE(inPlay());
    // Raised only after both are in play, so that the error meets a running hand and not the
    // seating.
    AdhocLobbyControl::SetLinkError(true);
    // The host, console 0, must go on, and the guest, console 1, must drop out. The statistics are
    // committed only together with the drop.
    const struct {
        int console, drop;
    } rows[] = {{0, 0}, {1, 1}};
    for (const auto& r : rows) {
        GetNetLink()->inUse = 1;  // one link stands for both consoles: the first to see the error ends it
        const GameMain& gm = consoles_[size_t(r.console)].gm;
        // Nothing is delivered in this loop, so no packet can help the waiting guest. The host
        // runs all 2000 frames, which shows that it does not drop out later either.
        for (int f = 0; f < 2000 && !gm.netDrop; ++f) step(r.console, f % 2 ? 0u : uint32_t(kPadCircle));
        EXPECT_EQ(1, gm.netError) << r.console;
        EXPECT_EQ(r.drop, gm.netDrop) << r.console;
        EXPECT_EQ(r.drop, gm.statsCommitted) << r.console;
    }
}

TEST_F(NetSeatingTest, AGuestWithoutTheSeedWaitsInStateThree) {
    Open(2);
    // The host never steps: its seed never comes.
    for (int f = 0; f < 50; ++f) {
        Enter(1);
        GameMain_Step(&consoles_[1].gm);
        Leave(1);
        NetExchangeControl::Deliver();
    }
    EXPECT_EQ(GAMEMAIN_TASK_INIT, consoles_[1].gm.task);
    EXPECT_EQ(3, consoles_[1].gm.m_scene1);
}

// ---- The mini-game block: every record writes only its own bytes ----

TEST(MiniGameBlock, EachMahjongRecordLeavesItsNeighboursAlone) {
    StandIn::Reset();
    GameRecord* block = MiniGameRecordsPtr;
    // The pattern 0xA5 fills the whole block, so that a writer straying into another record leaves
    // a visible change there, also when it writes zeros.
    std::memset(block->Data(), 0xA5, block->Size());
    // The fill would otherwise leave a nonzero event flag. It is cleared before the copy is taken,
    // so it counts as part of the starting state.
    block->SetS32(MiniGameRecords::kMahjongEventMatch, 0);  // no story event: a free table seats
    const std::vector<uint8_t> before(block->Data(), block->Data() + block->Size());
    // Each writer, through its own code: the range of bytes it may change.
    struct Writer {
        const char* name;
        // A plain function pointer, so the writers below cannot capture anything. They reach the
        // block through MiniGameRecordsPtr and keep their larger objects static.
        void (*write)();
        size_t offset, size;
    };
    const Writer writers[] = {
        {"statistics", [] { for (int w = 0; w < StatsRecord::kWords; ++w) mj_Stats_Set(w, 0); },
         MiniGameRecords::kMahjongStats, MiniGameRecords::kMahjongStatsSize},
        {"rule set", [] { mj_ReleSetting_SetPatternRule(24, 1); for (int i = 0; i < 12; ++i) mj_ReleSetting_SetRule(i, 0); },
         MiniGameRecords::kMahjongRuleSet, MiniGameRecords::kMahjongRuleSetSize},
        {"league", [] { mj_M1League_SetMatchPlayers(); },
         MiniGameRecords::kMahjongLeague, MiniGameRecords::kMahjongLeagueSize},
        {"name slots",
         [] {
             static mj_Tilehall table;
             mj_Tilehall_SetNameSlots(MiniGameRecordsPtr->Bytes(MiniGameRecords::kMahjongNameSlots, 128));
             mj_Tilehall_InitGame(&table);
             // Takes the slots away again, so that a later writer's new game cannot write names
             // through them.
             mj_Tilehall_SetNameSlots(nullptr);
         },
         MiniGameRecords::kMahjongNameSlots, 4 * MiniGameRecords::kMahjongNameSlotSize},
        {"display seat",
         [] {
             static GameMain gm;
             static mj_Tilehall table;
             static CseRef layouts[MJ_EFFECT_LAYOUTS];
             GameMain_Create(&gm, GAMEMAIN_FREE, &table, layouts);
             // Seating comes with the first step, and the others carry the task on from there.
             for (int i = 0; i < 4; ++i) GameMain_Step(&gm);
         },
         MiniGameRecords::kMahjongDisplaySeat, 4},
    };
    for (const Writer& w : writers) {
        // Each writer starts from the same bytes, so a change made by one cannot be blamed on the
        // next.
        std::memcpy(block->Data(), before.data(), before.size());
        w.write();
        // The allowed range includes offset and excludes offset + size. Inside it a writer may
        // change what it likes; each byte outside must equal the copy.
        for (size_t i = 0; i < before.size(); ++i)
            if (i < w.offset || i >= w.offset + w.size) {
                ASSERT_EQ(before[i], block->Data()[i]) << w.name << " byte " << i;
            }
    }
    // Looks at another game's record after the last writer: its four bytes must still hold the
    // fill pattern.
    EXPECT_EQ(int32_t(0xA5A5A5A5), block->S32(MiniGameRecords::kShootingGallery));
    // Keeps the pattern-filled block from reaching tests that run after this one.
    StandIn::Reset();
}

}  // namespace
