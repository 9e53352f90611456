#include <gtest/gtest.h>

#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/SystemData.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/MainHeapControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SecondHeapControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/common/title/TitleStateManager.h"
#include "scene/credits/SceneCredits.h"
#include "tests/support/OversizedPack.h"
#include "tests/support/SoundBanks.h"

namespace {

class Credits : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        SceneManagerControl::OpenScene(&self);
    }
    void TearDown() override { StandIn::Reset(); }
    void Frame() {
        FrameClockControl::Advance();
        scene.Update();
    }
    const SceneRequest self = {154, {0, 0, 0}};
    SceneCredits scene;
};

TEST_F(Credits, AsksForTheTitleOnceAndEnds) {
    SystemData::SetGamePhase(SystemDataPtr, 1);
    const uint8_t textures[32] = {1}, layouts[32] = {2};
    ResourceControl::Add(HashName("CSE_TEX"), textures, sizeof textures);
    ResourceControl::Add(HashName("CSE_DAT"), layouts, sizeof layouts);
    scene.Initialize();
    EXPECT_EQ(SystemData::GetGamePhase(SystemDataPtr), 3);
    EXPECT_EQ(HostTrace::Count("StreamPlayer::Play"), 1u);
    // The credits enter their state without a fade; the layouts sit in the
    // main heap, the textures in the second.
    EXPECT_EQ(HostTrace::Count("ScreenFader::FadeFromTo"), 0u);
    EXPECT_EQ(MainHeapControl::Blocks(), 1u);
    EXPECT_EQ(SecondHeapControl::Blocks(), 1u);
    for (int i = 0; i < 4; ++i) Frame();
    const std::vector<SceneRequest>& pending = SceneManagerControl::Pending();
    ASSERT_EQ(pending.size(), 1u) << "a second update requests nothing more";
    EXPECT_EQ(pending[0].sceneId, 0);
    EXPECT_EQ(pending[0].arg[0], 9);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    scene.Finalize();
    EXPECT_EQ(MainHeapControl::Blocks(), 0u);
    EXPECT_EQ(SecondHeapControl::Blocks(), 0u);
}

TEST_F(Credits, FinalizeLeavesNoStateHolderOrManager) {
    scene.Initialize();
    Frame();
    scene.Finalize();
    EXPECT_EQ(HostTrace::Count("StreamPlayer::Stop"), 1u);
    // Fresh ones on the next use.
    EXPECT_EQ(TitleStateManager::Get()->current, nullptr);
    EXPECT_EQ(CreditsResource::Get()->cseData, nullptr);
    TitleStateManager::Destroy();
    CreditsResource::Destroy();
}

// A layout pack whose header claims more than was unpacked: refused by name,
// never read past, and the credits still hand over to the title.
TEST_F(Credits, ALayoutPackClaimingMoreThanWasLoadedIsRefusedAndTheCreditsEnd) {
    const std::vector<uint8_t> pack = oversized_pack::Make(HashName("CSE"), HashName("901_playend"));
    ResourceControl::Add(HashName("CSE_DAT"), pack.data(), uint32_t(pack.size()));
    Console::Clear();
    scene.Initialize();
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(oversized_pack::Refused());
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    scene.Finalize();
}

}  // namespace
