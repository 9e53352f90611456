// The floor-staff scene: its request, loading, the end of the scene and the
// layouts standing still behind the suspend window.
#include <gtest/gtest.h>

#include <memory>

#include "host/NameHash.h"
#include "hostcore/control/TraceControl.h"
#include "host/SceneManager.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/floorstaff/SceneFloorstaff.h"
#include "tests/scene/floorstaff/FloorstaffFixture.h"
#include "tests/support/OversizedPack.h"

namespace {

void AddResources() {
    auto add = [](const char* name, const std::vector<uint8_t>& bytes) {
        ResourceControl::Add(HashName(name), bytes.data(), uint32_t(bytes.size()));
    };
    add("DATA_TEXTURE", PackWriter::Build({{HashName("ck_bauge.gim"), std::vector<uint8_t>(16, 1)}}));
    add("DATA_CSE", PackWriter::Build({{HashName("ck_bg_00.cse"), std::vector<uint8_t>(8, 2)}}));
    add("DATA_BIN", PackWriter::Build({{HashName("jis2ucs.bin"), std::vector<uint8_t>(64, 0)},
                                       {HashName("ucs2jis.bin"), std::vector<uint8_t>(64, 0)}}));
}

class SceneFloorstaffTest : public ::testing::Test {
protected:
    // `damaged`: a file replaced by a pack whose header claims more than it holds.
    void Open(int32_t arg1, const char* damaged = nullptr) {
        StandIn::Reset();
        GameDataControl::StartNewGame();
        AddResources();
        if (damaged) {
            const std::vector<uint8_t> pack = oversized_pack::Make(HashName("DATA"), HashName("ck_bg_00.cse"));
            ResourceControl::Add(HashName(damaged), pack.data(), uint32_t(pack.size()));
            Console::Clear();
        }
        const SceneRequest request = {SceneFloorstaff::kSceneId, {arg1, 0, 0}};
        SceneManagerControl::OpenScene(&request);
        scene_.reset(new SceneFloorstaff());
        scene_->SetSceneRequest(&request);
        scene_->Initialize();
    }
    void TearDown() override {
        if (scene_) scene_->Finalize();
        scene_.reset();
        StandIn::Reset();
    }
    void Updates(int n, uint32_t held = 0) {
        for (int i = 0; i < n; ++i) {
            PadControl::SetHeld(held);
            scene_->Update();
        }
    }
    struct Deleter {
        void operator()(SceneFloorstaff* s) {
            if (s) DestroyScene(s, 1);
        }
    };
    std::unique_ptr<SceneFloorstaff, Deleter> scene_;
};

TEST_F(SceneFloorstaffTest, ArgumentOneSurvivesTheGamesInitAsTheRaisedVariant) {
    Open(1);
    EXPECT_EQ(1, scene_->Game()->raised);
    EXPECT_EQ(1, scene_->Request().arg[0]);
    EXPECT_EQ(1, scene_->Game()->openRows);  // the new game's rank
    for (int i = 0; i < CK_LAYOUT_SLOTS; ++i) EXPECT_NE(nullptr, scene_->Layouts()[i].cse.get()) << i;
    // The base set names its 19 pictures before the pack fills it.
    EXPECT_EQ(19u, HostTrace::Count("LayoutTextureManager::AddByName"));
    // The base set and every slot's set load the one pack with option word 4.
    size_t loads = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "LoadCseTexturePack") {
            ++loads;
            EXPECT_EQ(r.args[2].AsInt(), 4);
        }
    EXPECT_EQ(loads, size_t(1 + CK_LAYOUT_SLOTS));
    TearDown();
    Open(0);
    EXPECT_EQ(0, scene_->Game()->raised);
}

// The layout and text-table packs whose headers claim more than was unpacked:
// refused by name, never read past, and the scene still runs.
TEST_F(SceneFloorstaffTest, APackClaimingMoreThanWasLoadedIsRefusedAndTheSceneRuns) {
    for (const char* file : {"DATA_CSE", "DATA_BIN"}) {
        SCOPED_TRACE(file);
        Open(0, file);
        Updates(10);
        EXPECT_TRUE(oversized_pack::Refused());
        TearDown();
    }
}

TEST_F(SceneFloorstaffTest, TheFinishedFlagEndsTheSceneAtTheNextUpdateWithNoSceneQueued) {
    Open(0);
    Updates(3);
    scene_->Game()->finished = 1;
    Updates(1);
    EXPECT_EQ(1, SceneManagerControl::EndRequests());
    EXPECT_EQ(3, SceneManagerControl::Transition());
    EXPECT_TRUE(SceneManagerControl::Pending().empty());
}

// The fader's rectangles go through the scene's rectangle call, and so
// through its rectangle callback: without one the fader draws nothing. After
// the scene the kit's own rectangle is back.
TEST_F(SceneFloorstaffTest, TheFaderDrawsThroughTheScenesRectangleCall) {
    Open(0);
    Util_FadeOut();
    Updates(3);
    ASSERT_GT(Util_GetFadeState()->alpha[0], 0);
    HostTrace::Reset();
    Util_DrawFade();
    EXPECT_EQ(1u, HostTrace::Count("ColorPrimitive::Draw"));
    gs_Util_SetRectCallback(nullptr);
    HostTrace::Reset();
    Util_DrawFade();
    EXPECT_EQ(0u, HostTrace::Count("ColorPrimitive::Draw"));
    scene_->Finalize();
    scene_.reset();
    HostTrace::Reset();
    Util_DrawFade();
    EXPECT_EQ(1u, HostTrace::Count("ColorPrimitive::Draw"));
}

TEST_F(SceneFloorstaffTest, BehindTheSuspendWindowOnlyItsLayoutAndNotTheFaderMoves) {
    Open(0);
    FloorstaffGame* g = scene_->Game();
    Updates(3);
    g->scene.cur[0] = g->scene.req[0] = 34;
    g->scene.cur[1] = g->scene.req[1] = 200;
    Util_CsePlay(scene_->Layouts()[CK_L_BG].cse, 0, "DefaultAnim");
    Util_FadeOut();
    Updates(1, 0x8);  // START
    ASSERT_EQ(1, g->suspend.open);
    CSENode* bg = scene_->Layouts()[CK_L_BG].cse->GetNodeById(0);
    CSENode* menu = scene_->Layouts()[CK_L_COMMON_MENU].cse->GetNodeById(0);
    const float bgFrame = bg->Frame(), menuFrame = menu->Frame();
    const int fade = Util_GetFadeState()->counter;
    Updates(2);
    EXPECT_EQ(bgFrame, bg->Frame());
    EXPECT_EQ(fade, Util_GetFadeState()->counter);
    EXPECT_GT(menu->Frame(), menuFrame);
}

}  // namespace
