#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/StaticInit.h"
#include "scene/dossier/SceneDossier.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end() + 1); }

// Builds a pack from the entries, compresses it if asked, and registers it under the hash of its
// name.
void AddPack(const char* name, const std::vector<PackWriter::Entry>& entries, bool packed = false) {
    std::vector<uint8_t> pack = PackWriter::Build(entries);
    if (packed) pack = PackWriter::Compress(pack);
    ResourceControl::Add(HashName(name), pack.data(), uint32_t(pack.size()));
}

// bg_id.bin: count, a word not read, the node ids.
std::vector<uint8_t> BackgroundIds(uint32_t count, const std::vector<uint16_t>& ids) {
    // The count is passed apart from the ids so that a test can make the two disagree. Three ids
    // give 8 + 2 * 3 = 14 bytes, with the unread word left zero.
    std::vector<uint8_t> out(8 + 2 * ids.size());
    WriteU32LE(out.data(), count);
    for (size_t i = 0; i < ids.size(); ++i) WriteU16LE(out.data() + 8 + 2 * i, ids[i]);
    return out;
}

class Dossier : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunStaticInitialisers(); }
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        AddPack("dossier_csv", {{HashName("bg_id.bin"), BackgroundIds(3, {101, 102, 103})}});
        AddPack("boss_cse.pack", {{HashName("panel.cse"), Bytes("CSE_panel")}});
        AddPack("vesmor_cse.pack", {{HashName("10_17_storybattle_bg.cse"), Bytes("CSE_bg;bg_vesmor")}});
        AddPack("trevask_cse.pack", {{HashName("10_17_storybattle_bg_TREVASK.cse"), Bytes("CSE_bg;bg_trevask")}});
        // The figure's picture tells the sets apart by its size.
        AddPack("boss_tex.pack", {{HashName("dossier_figure"), std::vector<uint8_t>(10, 1)}}, true);
        AddPack("vesmor_tex.pack",
                {{HashName("dossier_figure"), std::vector<uint8_t>(20, 2)}, {HashName("bg_vesmor"), {1, 2, 3, 4}}}, true);
        AddPack("trevask_tex.pack",
                {{HashName("dossier_figure"), std::vector<uint8_t>(30, 3)}, {HashName("bg_trevask"), {1, 2, 3, 4}}},
                true);
    }
    void TearDown() override {
        scene.reset();
        StandIn::Reset();
    }
    // The stage and request must be set before Initialize, which chooses the assets from them. The
    // request is a fixture member because its address is handed over and has to outlive this call.
    void Open(int32_t enemy, int32_t stage) {
        BattleSetupPtr->SetS32(BattleSetup::kStage, stage);
        request = {153, {enemy, 0, 0}};
        SceneManagerControl::OpenScene(&request);
        scene.reset(new SceneDossier);
        scene->Initialize();
    }
    // The clock moves before the update, so each call is one new frame to the scene.
    void Frame() {
        FrameClockControl::Advance();
        scene->Update();
    }
    // Gives 0 when the textures, the entry or its image are missing, which matches none of the
    // sizes 10, 20 and 30.
    uint32_t FigureImage() const {
        const TextureEntry* e = scene->textures ? scene->textures->FindEntry(HashName("dossier_figure")) : nullptr;
        return e && e->HasImage() ? e->ImageSize() : 0;
    }

    SceneRequest request = {};
    std::unique_ptr<SceneDossier> scene;
};

// Enemies 10001 to 10012 are bosses by number alone; others depend on the IsBoss answer. A boss
// ignores the stage, while for the rest stage 19 still takes the 20-byte figure and stage 20 the
// 30-byte one.
TEST_F(Dossier, TheEnemyAndStageChooseTheAssetSet) {
    const struct {
        int32_t enemy;
        bool hostcoreBoss;
        int32_t stage;
        bool boss;
        uint32_t figure;  // which texture pack served the figure
    } cases[] = {
        {10001, false, 5, true, 10},  {10012, false, 25, true, 10}, {10000, false, 5, false, 20},
        {10013, false, 25, false, 30}, {10000, true, 5, true, 10},  {10013, true, 25, true, 10},
        {500, false, 19, false, 20},  {500, false, 20, false, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enemy * 100 + c.stage);
        HostTrace::ClearResults();
        HostTrace::SetResult("DefendRanking::IsBoss", c.hostcoreBoss);
        // The count is taken before opening, so the difference below covers this case's queries
        // alone.
        const size_t asked = HostTrace::Count("DefendRanking::IsBoss");
        Open(c.enemy, c.stage);
        EXPECT_EQ(scene->boss, c.boss);
        EXPECT_EQ(HostTrace::Count("DefendRanking::IsBoss") - asked, c.enemy >= 10001 && c.enemy <= 10012 ? 0u : 1u);
        EXPECT_EQ(FigureImage(), c.figure);
        EXPECT_EQ(scene->background.DataSize() != 0, !c.boss) << "no background layout for a boss";
        scene.reset();
    }
}

// The stage indexes the id list from zero: stage 1 gives 102 and stage 2 gives 103. Stage 3 is
// past the last of three ids, so it falls back to 101, as does 25.
TEST_F(Dossier, TheStageShowsItsBackgroundNodeOrTheFirst) {
    const struct {
        int32_t stage;
        int shown;
    } cases[] = {{1, 102}, {2, 103}, {3, 101}, {25, 101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        Open(500, c.stage);
        for (int id : {101, 102, 103}) EXPECT_EQ(scene->background.GetNodeById(id)->IsVisible(), id == c.shown) << id;
        scene.reset();
    }
}

// Enemy 10005 lies in the boss range. The second frame is needed because the model starts there.
TEST_F(Dossier, ABossIsNeitherLoadedNorDrawnOverABackground) {
    Open(10005, 3);
    Frame();
    Frame();
    EXPECT_EQ(HostTrace::Count("CSE::Load"), 0u);
    EXPECT_EQ(HostTrace::Count("CSE::Draw"), 0u);
    EXPECT_EQ(HostTrace::Count("DossierPanel::Start"), 1u) << "the model runs";
}

TEST_F(Dossier, TheModelStartsOnceAfterTheFirstFrameWhenNoChangeRuns) {
    Open(500, 1);
    Frame();
    EXPECT_EQ(scene->state, SceneDossier::kWaiting);
    EXPECT_EQ(HostTrace::Count("DossierPanel::Start"), 0u);
    Frame();
    EXPECT_EQ(scene->state, SceneDossier::kRunning);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(HostTrace::Count("DossierPanel::Start"), 1u);

    // A scene change under way holds the start back.
    Open(500, 1);
    Frame();
    // The change is requested after the first frame, just before the frame that would otherwise
    // start the model.
    GetSceneManager()->EndScene(3);
    Frame();
    Frame();
    EXPECT_EQ(scene->state, SceneDossier::kWaiting);
}

TEST_F(Dossier, ThePresentationSwaysTheCameraAndEndsForThePendingScene) {
    // The pending scene is queued before opening, giving the presentation somewhere to go when it
    // ends.
    SceneManagerControl::Append({1, {0, 0, 0}});
    Open(500, 1);
    Frame();
    Frame();  // started: the sway follows the figure
    Frame();
    EXPECT_EQ(HostTrace::Count("CameraRig::SetEnabled"), 1u);
    EXPECT_GE(HostTrace::Count("CameraRig::Follow"), 1u);
    const TraceRecord* mode = HostTrace::Last("CameraRig::SetMode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->args[1].AsInt(), 16);
    // Steps until the scene asks to end, so the exact length is not fixed here; the limit of 40
    // keeps a scene that never ends from hanging the test.
    for (int i = 0; i < 40 && SceneManagerControl::EndRequests() == 0; ++i) Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    EXPECT_EQ(HostTrace::Count("CameraRig::Detach"), 1u);
    // The sway is a shared instance that outlives the scene, so it must let go of the rig.
    EXPECT_EQ(DossierCameraSway::GetInstance()->rig, nullptr);
}

TEST_F(Dossier, WithoutAnEnemyOrRequestNothingIsBuilt) {
    Open(0, 1);
    // With enemy 0 the end is requested during Initialize, before any frame has run.
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    EXPECT_EQ(scene->model, nullptr);
    Frame();
    Frame();
    EXPECT_EQ(HostTrace::Count("DossierPanel::Setup"), 0u);
    EXPECT_EQ(HostTrace::Count("DossierPanel::Start"), 0u);

    // Done by hand because Open always passes a request. The frame checks that an update copes
    // with nothing built.
    SceneManagerControl::OpenScene(nullptr);
    scene.reset(new SceneDossier);
    scene->Initialize();
    Frame();
    EXPECT_EQ(scene->resources, nullptr);
}

TEST_F(Dossier, ABackgroundListLongerThanItsEntryIsCut) {
    // The entry claims 1000 ids but holds 12 bytes, so the count is cut to (12 - 8) / 2 = 2. Stage
    // 1 still finds 102.
    AddPack("dossier_csv", {{HashName("bg_id.bin"), BackgroundIds(1000, {101, 102})}});
    Open(500, 1);
    EXPECT_EQ(scene->BackgroundCount(), 2u);
    EXPECT_TRUE(scene->background.GetNodeById(102)->IsVisible());
    scene.reset();
    // A count of zero leaves the list unset even though one id is stored.
    AddPack("dossier_csv", {{HashName("bg_id.bin"), BackgroundIds(0, {101})}});
    Open(500, 1);
    EXPECT_EQ(scene->backgroundIds, nullptr);
}

TEST_F(Dossier, FinalizeTermsTheModelAndFreesTheArenas) {
    Open(500, 1);
    Frame();
    Frame();  // presenting, the camera sways
    // Confirms the sway holds a rig first; otherwise the null check after Finalize would prove
    // nothing.
    ASSERT_NE(DossierCameraSway::GetInstance()->rig, nullptr);
    scene->Finalize();
    EXPECT_EQ(HostTrace::Count("DossierPanel::Release"), 1u);
    EXPECT_EQ(DossierCameraSway::GetInstance()->rig, nullptr) << "the sway stops with the model";
    EXPECT_EQ(scene->model, nullptr);
    EXPECT_EQ(scene->resources, nullptr);
}

}  // namespace
