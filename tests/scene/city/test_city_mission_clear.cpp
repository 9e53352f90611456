// The network town's result banner: shown after its delay, its kept sound
// stopped when a kind-2 banner ends (a kind-1 or kind-3 banner's plays out),
// hostcore told of a cleared mission (kind 3) and of each banner's end, the
// follow-up script started once, then the closing pause.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/Adhoc.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/CityState.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/ui/CityMissionClear.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city_test::CityFixture;

class CityMissionClearTest : public CityFixture {};

TEST_F(CityMissionClearTest, ABannerEndsItsKeptSoundAndStartsTheFollowUpOnce) {
    files.AddCityScript("after", "label go\nwait 5\nend\n");
    NetState::SetActive(NetStatePtr, 1);
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
    city::CityState* town = Enter(1);
    Frame(town);
    city::CityMissionClear* banner = town->missionClear;
    ASSERT_NE(banner->Layout(), nullptr) << "loaded in a network town";
    const int parts[3] = {349, 403, 409};
    for (int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        banner->SetFollowUp(int32_t(HashName("after")), int32_t(HashName("go")));
        banner->Start(kind);
        EXPECT_TRUE(banner->IsBusy());
        for (int i = 0; i < city::CityMissionClear::kStartDelayFrames; ++i) Frame(town);
        ASSERT_EQ(banner->pageState, kind);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(banner->Layout()->GetNodeById(parts[k - 1])->IsVisible(), k == kind) << parts[k - 1];
        EXPECT_EQ(HostTrace::Count("NetMission::NotifyCleared"), size_t(kind == 3));
        const int handle = banner->sound;
        EXPECT_EQ(handle >= 0, kind == 2);
        for (int i = 0; i < 40 && banner->pageState == kind; ++i) Frame(town);
        EXPECT_EQ(banner->pageState, 5);
        const auto& stopped = SoundControl::StoppedHandles();
        EXPECT_EQ(std::count(stopped.begin(), stopped.end(), handle) > 0, kind == 2);
        EXPECT_EQ(HostTrace::Count("NetMission::NotifyBannerFinished"), size_t(kind));
        EXPECT_FALSE(town->sequenceManager->IsIdle()) << "the follow-up runs";
        EXPECT_EQ(banner->followUpKey, 0);
        for (int i = 0; i < city::CityMissionClear::kClosingFrames; ++i) Frame(town);
        EXPECT_FALSE(banner->IsBusy());
        for (int i = 0; i < 30 && !town->sequenceManager->IsIdle(); ++i) Frame(town);
    }
}

// The banner waits while the message window shows text: the town steps it
// only with the window free.
TEST_F(CityMissionClearTest, TheBannerWaitsWhileAMessageShows) {
    NetState::SetActive(NetStatePtr, 1);
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
    city::CityState* town = Enter(1);
    Frame(town);
    city::CityMissionClear* banner = town->missionClear;
    banner->pageState = 5;  // the closing pause
    banner->countdown = 10;
    GetMessageWindow()->OpenMessage(1, 0, 0, "busy", 0);
    ASSERT_TRUE(GetMessageWindow()->IsBusy());
    Frame(town);
    EXPECT_EQ(banner->countdown, 10);
    GetMessageWindow()->Close();
    Frame(town);
    EXPECT_EQ(banner->countdown, 9);
}
}  // namespace
