// The scene's slots and the menu test of the mode machine.
#include <gtest/gtest.h>

#include "host/Adhoc.h"
#include "host/NetState.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/OverlayControl.h"
#include "scene/city/CDossierBase.h"
#include "scene/city/SceneCity.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "tests/scene/city/city_test_env.h"
#include "tests/support/ParamName.h"

namespace {
using city::CityState;
using city_test::CityFixture;

// One kind of session to enter the scene in; the two flags are set separately because the test
// reads them from different state objects.
struct SlotCase {
    const char* name;
    bool network;
    bool active;  // the network game state's network-active byte
};

class SceneCitySlots : public CityFixture, public ::testing::WithParamInterface<SlotCase> {};

// Runs one scene through its whole life: enter, one normal frame, one frame in the background,
// finalize. The trace counts are running totals that are never reset in between, so each check
// includes the calls of the steps before it.
TEST_P(SceneCitySlots, InitializeEntersInTheSessionsKindAndFinalizeDestroysTheTown) {
    // Both session settings must be in place before Initialize, which picks the session kind from
    // them.
    if (GetParam().network) NetStatePtr->SetU32(NetState::kModeWord, 0x100);
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, GetParam().active);
    files.Install();
    SceneCity scene;
    scene.Initialize();
    CityState* city = CityState::Current();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->sessionKind, GetParam().network ? 1 : 0);
    EXPECT_FALSE(city->LoadFailed()) << Console::Text();
    // Only a network town tells the session it entered, runs and draws.
    const size_t net = GetParam().network ? 1 : 0;
    EXPECT_EQ(HostTrace::Count("NetSession::SceneEntered"), net);
    EXPECT_EQ(HostTrace::Count("NetCityLink::SceneEntered"), net);
    EXPECT_EQ(HostTrace::Count("NetCityLink::SetPack"), net);
    // Needs both flags. The "normal" case has the active byte set without a network session, which
    // shows that the byte alone is not enough.
    EXPECT_EQ(HostTrace::Count("NetGameState::SceneEntered"), GetParam().network && GetParam().active ? 1u : 0u);
    FrameClockControl::Advance();
    RunSceneFrame(&scene);
    EXPECT_EQ(city->currentMode, 0);
    EXPECT_EQ(HostTrace::Count("NetSession::FrameUpdate"), net);
    EXPECT_EQ(HostTrace::Count("NetSession::Draw"), net);
    // Held in the background, a frame runs the session's reduced update once
    // and draws nothing.
    SceneRunControl::SetBackground(true);
    FrameClockControl::Advance();
    RunSceneFrame(&scene);
    SceneRunControl::SetBackground(false);
    // One update from the normal frame and one from the background frame; the draw count stays at
    // one.
    EXPECT_EQ(HostTrace::Count("NetSession::FrameUpdate"), 2 * net);
    EXPECT_EQ(HostTrace::Count("NetSession::Draw"), net);
    // Going to the background is not leaving; the session hears of that only from Finalize.
    EXPECT_EQ(HostTrace::Count("NetSession::SceneLeft"), 0u);
    scene.Finalize();
    // The town is destroyed by now, so the city pointer above must not be used any more.
    EXPECT_EQ(CityState::Current(), nullptr);
    EXPECT_EQ(HostTrace::EventCount("CityState::Leave"), 1u);
    EXPECT_EQ(HostTrace::Count("NetSession::SceneLeft"), net);
}

const SlotCase kSlots[] = {{"normal", false, true}, {"network", true, false}, {"network_active", true, true}};
INSTANTIATE_TEST_SUITE_P(Sessions, SceneCitySlots, ::testing::ValuesIn(kSlots),
                         test_names::By<SlotCase>([](const SlotCase& c) { return c.name; }));

// One state of the town and whether the menu may open in it. kind goes to Enter, mode is written
// as the current mode, and the two flags start a script or an encounter on top.
struct MenuCase {
    const char* name;
    int kind;
    int mode;
    bool scriptRuns;
    bool dossierBusy;
    bool open;
};

class CityMenu : public CityFixture, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(CityMenu, OpensOnlyInFreeRoamOrATownEventOfANormalIdleTown) {
    const MenuCase& c = GetParam();
    // The script waits for 100, so it is still running when the menu is asked for.
    files.AddCityScript("long", "wait 100\n");
    CityState* city = Enter(c.kind);
    Frame(city);
    // Written directly after one settled frame, without going through a mode change.
    city->currentMode = c.mode;
    if (c.scriptRuns) city->sequenceManager->StartScriptById(HashName("long"), 0);
    // Comes after the script start, so that no mode request is pending and the refusal has to come
    // from the running script itself.
    city->requestedMode = CityState::kNoMode;
    if (c.dossierBusy) city->dossier->StartEncounter(nullptr, false);
    EXPECT_EQ(city->CanOpenMenu(), c.open);
}

// The first two rows may open the menu. Each other row differs from free roam in a single value,
// so a wrong answer points to the condition that failed.
const MenuCase kMenus[] = {
    {"free roam", 0, 0, false, false, true},          {"town event", 0, 9, false, false, true},
    {"script mode", 0, 2, false, false, false},       {"encounter", 0, 5, false, false, false},
    {"companion change", 0, 11, false, false, false}, {"a script runs", 0, 0, true, false, false},
    {"the panel is busy", 0, 0, false, true, false},  {"network session", 1, 0, false, false, false},
};
INSTANTIATE_TEST_SUITE_P(Modes, CityMenu, ::testing::ValuesIn(kMenus),
                         test_names::By<MenuCase>([](const MenuCase& c) { return c.name; }));
}  // namespace
