// The shooting scene: loading, the end of the scene, the frames of a scene
// change, the music watchdog and the release of the sound data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "host/SceneManager.h"
#include "host/Sound.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/targetrange/SceneTargetrange.h"
#include "tests/scene/targetrange/game/GalleryFixture.h"

namespace {

class SceneTargetrangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        AddGalleryResources("WaitFrame 100000\nNop\n");
        const SceneRequest request = {SceneTargetrange::kSceneId, {0, 0, 0}};
        SceneManagerControl::OpenScene(&request);
        // Counted after the request and before the scene is built, so any later difference comes
        // from the scene.
        objectsBefore_ = MemoryControl::LiveObjects();
        scene_.reset(new SceneTargetrange());
        scene_->Initialize();
    }
    void TearDown() override {
        // A test that has already finalized and destroyed the scene leaves the pointer null, which
        // keeps Finalize from running twice.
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
        // The scene is destroyed through DestroyScene instead of a plain delete.
        void operator()(SceneTargetrange* s) {
            if (s) DestroyScene(s, 1);
        }
    };
    std::unique_ptr<SceneTargetrange, Deleter> scene_;
    size_t objectsBefore_ = 0;
};

TEST_F(SceneTargetrangeTest, LoadsTheLayoutsAndSoundDataAndStartsAtTheTitle) {
    for (int i = 0; i < GS_CSE_LAYOUTS; ++i) EXPECT_NE(nullptr, scene_->Layouts()[i].cse.get()) << i;
    // The slots after the loaded layouts must stay empty.
    for (int i = GS_CSE_LAYOUTS; i < GS_CSE_SLOTS; ++i) EXPECT_EQ(nullptr, scene_->Layouts()[i].cse.get()) << i;
    // The base set names its 20 pictures before the pack fills it.
    EXPECT_EQ(20u, HostTrace::Count("LayoutTextureManager::AddByName"));
    Updates(3);
    EXPECT_EQ(GS_STATE_TITLE, scene_->Game()->scene.cur[0]);
    EXPECT_TRUE(SoundControl::IsStreamPlaying());  // the title's music
    EXPECT_EQ(0, gs_Util_GetCurrentMusic());
}

TEST_F(SceneTargetrangeTest, AnExitRequestEndsTheSceneAtTheNextUpdateWithoutAGameFrame) {
    Updates(3);
    scene_->Game()->exitRequest = 1;
    // A change to play is waiting as well. The next Update must see the exit request first, or the
    // state would no longer be the title.
    Mhscene_SetScene1(&scene_->Game()->scene, GS_STATE_PLAY);
    Updates(1);
    EXPECT_EQ(1, SceneManagerControl::EndRequests());
    EXPECT_EQ(3, SceneManagerControl::Transition());
    EXPECT_TRUE(SceneManagerControl::Pending().empty());
    // While the scene changes the game stands still; the frame is still drawn.
    const size_t clears = HostTrace::Count("Graphics::ClearScreen");
    Updates(2);
    EXPECT_EQ(GS_STATE_TITLE, scene_->Game()->scene.cur[0]);
    // Still one: the scene asks for its end once, not in every frame of the change.
    EXPECT_EQ(1, SceneManagerControl::EndRequests());
    EXPECT_EQ(clears + 2, HostTrace::Count("Graphics::ClearScreen"));
}

TEST_F(SceneTargetrangeTest, MusicThatStoppedUnaskedResumesWhereItWasWithinACheck) {
    Updates(3);
    SoundControl::SetStream(true, 12.5f);
    // One Update lets the scene note the position it must later resume from.
    Updates(1);
    EXPECT_FLOAT_EQ(12.5f, scene_->MusicPosition());
    SoundControl::SetStream(false, 0.0f);  // cut off, not stopped by the game
    int frames = 0;
    while (!SoundControl::IsStreamPlaying() && frames < 200) {
        Updates(1);
        ++frames;
    }
    // The scene looks at the music only every kMusicCheckFrames frames, so up to one whole
    // interval may pass, plus the frame that restarts it.
    EXPECT_LE(frames, SceneTargetrange::kMusicCheckFrames + 1);
    EXPECT_TRUE(SoundControl::IsStreamPlaying());
    EXPECT_FLOAT_EQ(12.5f, GetStreamPlayer()->GetPosition(0));
    EXPECT_EQ(0, gs_Util_GetCurrentMusic());

    gs_Util_StopMusic();  // a stop the game asked for stays a stop
    // More than two intervals, so at least one check falls inside the wait and must leave the
    // music off.
    Updates(2 * SceneTargetrange::kMusicCheckFrames + 2);
    EXPECT_FALSE(SoundControl::IsStreamPlaying());
}

TEST_F(SceneTargetrangeTest, FinalizeLetsTheSoundSystemGoBeforeFreeingItsData) {
    Updates(3);
    scene_->Finalize();
    size_t unload = 0, close = 0, freed = 0;
    const std::vector<TraceRecord>& calls = HostTrace::Calls();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == "SoundSystem::UnloadBanks") unload = i;
        if (calls[i].op == "StreamPlayer::CloseAll") close = i;
        // Takes the first release that follows the unloading of the banks; zero stands for not
        // found.
        if (calls[i].op == "ResourceFree" && !freed && unload) freed = i;
    }
    EXPECT_NE(0u, unload);
    EXPECT_LT(unload, freed);
    EXPECT_LT(close, freed);
    EXPECT_EQ(0u, ResourceControl::LiveAllocBlocks());
    // The scene is itself a live object, so it has to go before the count can match the one taken
    // in SetUp.
    scene_.reset();
    EXPECT_EQ(objectsBefore_, MemoryControl::LiveObjects());
}

}  // namespace
