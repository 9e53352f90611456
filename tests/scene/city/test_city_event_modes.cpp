// The town's event modes run through requests: the companion change
// and parting behind the screen fader, the companion event, the mail notice,
// the rewards and the network exit; the mode-0 triggers, the auto-save and
// the town's sound keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/Adhoc.h"
#include "host/CityState.h"
#include "host/CompanionData.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/ItemStore.h"
#include "host/PlayRecords.h"
#include "host/RewardSystem.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "host/VectorGameState.h"
#include "host/SceneSwitch.h"
#include "host/ScreenFader.h"
#include "host/GameMenu.h"
#include "host/Pad.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/ScreenFaderControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/event/PlaceLoader.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/ui/AreaNameBanner.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/ui/CCityMap.h"
#include "tests/scene/city/city_test_env.h"
#include "tests/support/ParamName.h"

namespace {
using city::CityState;
using city_test::CityFixture;

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

class CityEventModes : public CityFixture {
protected:
    // A frame of the runner: the clock moves on, then the scene's frame.
    void Tick(CityState* city) {
        FrameClockControl::Advance();
        Frame(city);
    }
    // Frames until the town is back in free roam (at most `limit`); the
    // frames it took, or -1.
    int TickUntilFreeRoam(CityState* city, int limit = 60) {
        for (int i = 1; i <= limit; ++i) {
            Tick(city);
            if (city->currentMode == CityState::kModeFreeRoam && city->requestedMode == CityState::kNoMode) return i;
        }
        return -1;
    }
    CityState* EnterIdle() {
        CityState* city = Enter();
        Tick(city);
        EXPECT_EQ(city->currentMode, CityState::kModeFreeRoam);
        EXPECT_TRUE(city->sequenceManager->IsIdle());
        return city;
    }
};

TEST_F(CityEventModes, ARequestedCompanionChangesBehindAFadeToBlackAndBack) {
    CityState* city = EnterIdle();
    ::CityState::SetRequestedCompanion(CityStatePtr, 7);
    Tick(city);  // free roam notices the request
    EXPECT_EQ(city->requestedMode, CityState::kModeCompanionChange);
    Tick(city);  // the mode applies and the fade to black starts
    ASSERT_EQ(city->currentMode, CityState::kModeCompanionChange);
    EXPECT_EQ(city->player->GetControllerState(), 3);
    // The town's own fader darkens the change; hostcore's shared one is left alone.
    EXPECT_EQ(ScreenFaderControl::Target(*city->fader), kOpaqueBlack);
    EXPECT_FALSE(city->CanOpenMenu());
    // Nothing changes while the screen is still fading.
    EXPECT_EQ(::CityState::GetRequestedCompanion(CityStatePtr), 7);
    bool changedInTheDark = false;
    for (int i = 0; i < 60 && city->currentMode == CityState::kModeCompanionChange; ++i) {
        Tick(city);
        if (!changedInTheDark && CompanionData::GetCurrent(CompanionDataPtr) == 7)
            changedInTheDark = city->fader->CurrentColor() == kOpaqueBlack;
    }
    EXPECT_TRUE(changedInTheDark);
    EXPECT_EQ(city->currentMode, CityState::kModeFreeRoam);
    EXPECT_EQ(ScreenFaderControl::FadeCount(*city->fader), 2);
    EXPECT_EQ(city->fader->CurrentColor(), 0u);
    EXPECT_EQ(ScreenFaderControl::FadeCount(), 0);
    EXPECT_EQ(CompanionData::GetCurrent(CompanionDataPtr), 7);
    EXPECT_EQ(CompanionData::GetState(CompanionDataPtr), 1);
    EXPECT_EQ(::CityState::GetRequestedCompanion(CityStatePtr), 0);
    EXPECT_EQ(city->player->GetControllerState(), 0);
    EXPECT_TRUE(city->player->Controller()->flags & city::PlayerCtrlBase::kInputEnabled);
    // Companion 7 has no entry of its own: a team member, standing 10 and 10
    // off the player (within reach, so it has not moved) and following.
    EXPECT_TRUE(CompanionData::TestFlag(CompanionDataPtr, 3));
    const city::CharacterBase* companion = city->companions->GetCharacterById(7);
    ASSERT_NE(companion, nullptr);
    EXPECT_NEAR(companion->Position().x - city->player->Position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(companion->Position().z - city->player->Position().z, 10.0f, 1e-3f);
    EXPECT_EQ(city->companions->GetSelectedId(), 7);
    // The change was taken: free roam requests nothing more.
    Tick(city);
    EXPECT_EQ(city->requestedMode, CityState::kNoMode);
}

// The place's companion points: the nearest one at least 10 away (else the
// farthest) takes the current companion, its yaw brought into [0, 360).
TEST_F(CityEventModes, TheCompanionTakesTheNearestCompanionPointAtLeastTenAway) {
    CityState* city = EnterIdle();
    ::CityState::SetRequestedCompanion(CityStatePtr, 7);
    ASSERT_GT(TickUntilFreeRoam(city), 0);
    city::CharacterBase* companion = city->companions->GetCurrent();
    ASSERT_NE(companion, nullptr);
    const Vector3 p = city->player->Position();
    city::CitizenManager* citizens = city->citizens;
    citizens->spawnPointCount = 3;
    citizens->spawnPoints[0] = {{p.x + 5.0f, 0.0f, p.z}, 0.0f, {0.0f, 0.0f}};      // too near
    citizens->spawnPoints[1] = {{p.x + 300.0f, 0.0f, p.z}, 0.0f, {0.0f, 0.0f}};
    citizens->spawnPoints[2] = {{p.x, 0.0f, p.z + 40.0f}, 370.0f, {0.0f, 0.0f}};  // the nearest
    city->placeLoader->PlaceCompanion();
    EXPECT_FLOAT_EQ(companion->Position().x, p.x);
    EXPECT_FLOAT_EQ(companion->Position().z, p.z + 40.0f);
    EXPECT_NEAR(companion->Yaw(), 10.0f, 1e-3f);
    // Every point too near: the farthest of them.
    citizens->spawnPointCount = 1;
    city->placeLoader->PlaceCompanion();
    EXPECT_FLOAT_EQ(companion->Position().x, p.x + 5.0f);
}

TEST_F(CityEventModes, APartingWaitsForTheRunningScriptThenFadesAndDropsTheCompanion) {
    files.AddCityScript("farewell", "wait 5\nend\n");
    CityState* city = EnterIdle();
    CompanionData::SetCurrent(CompanionDataPtr, 4);
    ::CityState::SetRequestedCompanion(CityStatePtr, 4);
    city->RequestMode(CityState::kModeCompanionParting);
    Tick(city);
    ASSERT_EQ(city->currentMode, CityState::kModeCompanionParting);
    ASSERT_EQ(city->sequenceManager->StartScriptById(HashName("farewell"), 0), 1);
    for (int i = 0; i < 3; ++i) Tick(city);
    // The script keeps the parting mode and holds the fade back.
    EXPECT_EQ(city->currentMode, CityState::kModeCompanionParting);
    EXPECT_FALSE(city->sequenceManager->IsIdle());
    EXPECT_EQ(ScreenFaderControl::FadeCount(*city->fader), 0);
    EXPECT_EQ(CompanionData::GetCurrent(CompanionDataPtr), 4);
    EXPECT_GT(TickUntilFreeRoam(city), 0);
    EXPECT_EQ(ScreenFaderControl::FadeCount(*city->fader), 2);
    EXPECT_EQ(city->fader->CurrentColor(), 0u);
    EXPECT_EQ(ScreenFaderControl::FadeCount(), 0) << "the shared fader is not the town's";
    EXPECT_EQ(CompanionData::GetCurrent(CompanionDataPtr), -1);
    EXPECT_EQ(::CityState::GetRequestedCompanion(CityStatePtr), 0);
    EXPECT_EQ(city->player->GetControllerState(), 0);
}

// How many times the town entered `mode` since the trace's reset.
int ModeEntries(int mode) {
    int n = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "CityState::Mode" && !r.args.empty() && r.args[0].AsInt() == mode) ++n;
    return n;
}

// hostcore's current companion (12) has no character in town while
// companion 7 walks along: the event ends at once, its two flags are
// cleared, and the town stays in free roam instead of coming back to it.
TEST_F(CityEventModes, ACompanionEventWithoutTheCurrentCompanionInTownEndsAtOnceForGood) {
    CityState* city = EnterIdle();
    CompanionData::SetCurrent(CompanionDataPtr, 7);
    city->companions->AddById(7, false);
    city->companions->SetSelectedById(7);
    CompanionData::SetCurrent(CompanionDataPtr, 12);
    CompanionData::SetFlag(CompanionDataPtr, 0);
    CompanionData::SetFlag(CompanionDataPtr, 1);
    EXPECT_FALSE(city->CanOpenMenu());
    Tick(city);
    EXPECT_EQ(city->requestedMode, CityState::kModeCompanionEvent);
    Tick(city);
    EXPECT_EQ(city->currentMode, CityState::kModeCompanionEvent);
    EXPECT_EQ(city->requestedMode, CityState::kModeFreeRoam);
    EXPECT_FALSE(CompanionData::TestFlag(CompanionDataPtr, 0));
    EXPECT_FALSE(CompanionData::TestFlag(CompanionDataPtr, 1));
    EXPECT_FALSE(CompanionData::HasPendingEvent(CompanionDataPtr));
    EXPECT_EQ(city->player->GetControllerState(), 0);
    for (int i = 0; i < 10; ++i) Tick(city);
    EXPECT_EQ(city->currentMode, CityState::kModeFreeRoam);
    EXPECT_EQ(city->requestedMode, CityState::kNoMode);
    EXPECT_EQ(ModeEntries(CityState::kModeCompanionEvent), 1);
    EXPECT_TRUE(city->CanOpenMenu());
}

// The answered flag alone is no event: a companion must walk along.
TEST_F(CityEventModes, WithoutACurrentCompanionNoEventWaits) {
    CityState* city = EnterIdle();
    CompanionData::SetFlag(CompanionDataPtr, 1);
    for (const int none : {-1, 0}) {
        CompanionData::SetCurrent(CompanionDataPtr, none);
        EXPECT_FALSE(CompanionData::HasPendingEvent(CompanionDataPtr)) << none;
        EXPECT_TRUE(city->CanOpenMenu()) << none;
        Tick(city);
        EXPECT_EQ(city->requestedMode, CityState::kNoMode) << none;
    }
    EXPECT_EQ(ModeEntries(CityState::kModeCompanionEvent), 0);
}

TEST_F(CityEventModes, ACompanionEventStartsItsScriptAndEndsTheEventWhenTheScriptIsDone) {
    // The event's data section at its label names where the script starts.
    files.cityScripts.push_back({CityState::kCompanionEventScript,
                                 city_test::Compiled("label 0xB70F6990\n0x806C54F8 0 0 0 scene 0 0 0 0\nend\n"
                                                     "label scene\nwait 4\nend\n")});
    CityState* city = EnterIdle();
    CompanionData::SetCurrent(CompanionDataPtr, 12);
    // The default parameters: no reward pair wins, the fallback is item 40.
    CompanionDataPtr->SetS32(CompanionData::kParamCount, 1);
    CompanionDataPtr->SetU16(CompanionData::kParams + 14, 40);
    city->companions->AddById(12, false);
    city->companions->SetSelectedById(12);
    CompanionData::SetFlag(CompanionDataPtr, 0);
    CompanionData::SetFlag(CompanionDataPtr, 1);
    Tick(city);
    Tick(city);
    ASSERT_EQ(city->currentMode, CityState::kModeCompanionEvent);
    EXPECT_EQ(city->player->GetControllerState(), 3);
    // The companion event's data section is looked up at its label, and the
    // script starts where the section says.
    std::vector<uint32_t> labels;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "SequenceEngine::Start") continue;
        EXPECT_EQ(uint32_t(r.args[0].AsInt()), CityState::kCompanionEventScript);
        labels.push_back(uint32_t(r.args[1].AsInt()));
    }
    EXPECT_EQ(labels, (std::vector<uint32_t>{CityState::kCompanionEventLabel, HashName("scene")}));
    // The companion is one of the script's characters.
    EXPECT_TRUE(city->sequenceManager->TestVariable(12));
    // The event stays pending while its script runs.
    Tick(city);
    EXPECT_FALSE(city->sequenceManager->IsIdle());
    EXPECT_TRUE(CompanionData::HasPendingEvent(CompanionDataPtr));
    // After the script the event ends, and the mode waits for a reward on show.
    HostTrace::SetResult("RewardSystem::IsBusy", true);
    for (int i = 0; i < 10; ++i) Tick(city);
    EXPECT_TRUE(city->sequenceManager->IsIdle());
    EXPECT_FALSE(CompanionData::HasPendingEvent(CompanionDataPtr));
    EXPECT_EQ(city->currentMode, CityState::kModeCompanionEvent);
    EXPECT_EQ(city->requestedMode, CityState::kNoMode);
    EXPECT_EQ(HostTrace::EventCount("CityState::CompanionReward"), 1u) << "the reward is drawn once";
    EXPECT_EQ(HostTrace::Count("RewardSystem::Grant"), 1u);
    EXPECT_EQ(city->companions->selected, 0);
    EXPECT_FALSE(CompanionData::TestFlag(CompanionDataPtr, 0));
    EXPECT_FALSE(CompanionData::TestFlag(CompanionDataPtr, 1));
    EXPECT_EQ(ItemStore::GetCount(ItemStorePtr, 40), 1);
    HostTrace::ClearResults();
    EXPECT_GT(TickUntilFreeRoam(city), 0);
    EXPECT_FALSE(CompanionData::HasPendingEvent(CompanionDataPtr));
    // Ended for good: the town does not come back to the event.
    for (int i = 0; i < 10; ++i) Tick(city);
    EXPECT_EQ(city->currentMode, CityState::kModeFreeRoam);
    EXPECT_EQ(ModeEntries(CityState::kModeCompanionEvent), 1);
}

TEST_F(CityEventModes, TheMailNoticeChimesStopsItsOwnSoundAndReleasesThePlayer) {
    CityState* city = EnterIdle();
    city->RequestMode(CityState::kModeMailNotice);
    Tick(city);
    EXPECT_EQ(city->player->GetControllerState(), 3);
    const auto& cues = SoundControl::PlayedCues();
    ASSERT_FALSE(cues.empty());
    EXPECT_EQ(cues.back().bankKey, HashName("sound/se_city.sgd"));
    EXPECT_EQ(cues.back().cue, CityState::kMailCue);
    const int handle = city->noticeSound;
    EXPECT_GT(handle, 0);
    // The icon slides in and out while the chime plays; then the mail page
    // opens over the town, which holds still until it closes.
    EXPECT_EQ(city->mailIcon->CurrentIndex(), 1);
    int frames = 0;
    for (; frames < 400 && GetGameMenu()->Page() != 5; ++frames) {
        if (city->mailIcon->CurrentIndex() >= 0) {
            EXPECT_TRUE(SoundControl::StoppedHandles().empty());
        }
        Tick(city);
    }
    EXPECT_GT(frames, 30) << "the icon's slide takes its animations' time";
    EXPECT_EQ(city->mailIcon->CurrentIndex(), -1);
    EXPECT_EQ(TickUntilFreeRoam(city, 10), -1);
    ASSERT_EQ(GetGameMenu()->Page(), 5);
    EXPECT_EQ(city->player->GetControllerState(), 3);
    PadControl::SetHeld(kPadCross);
    GameMenuControl::FrameUpdate();
    PadControl::SetHeld(0);
    EXPECT_GT(TickUntilFreeRoam(city), 0);
    EXPECT_EQ(SoundControl::StoppedHandles(), std::vector<int>{handle});
    EXPECT_EQ(city->player->GetControllerState(), 0);
}

// START and SELECT open the game menu only when the town allows it; while
// the menu is open the town's update does nothing.
struct MenuPressCase {
    const char* name;
    uint32_t button;
    int mode;         // the town's mode when the button is pressed
    int place;        // the city record's place
    int page;         // the page opened, -1 none
    bool restricted;  // the menu's restricted flag
    bool saved;       // the record citizens' move scripts were kept
};

class CityMenuPress : public CityEventModes, public ::testing::WithParamInterface<MenuPressCase> {};

TEST_P(CityMenuPress, OpensThePageTheButtonAndTheTownAllow) {
    const MenuPressCase& c = GetParam();
    CityState* city = EnterIdle();
    CityStatePtr->SetS32(::CityState::kPlace, c.place);
    city->currentMode = c.mode;
    const size_t maps = HostTrace::Count("GameMenu::SetMapPages");
    const size_t saves = HostTrace::Count("CityRecord::ClearScriptStates");
    PadControl::SetHeld(c.button);
    city->Update(1.0f / 30.0f);
    PadControl::SetHeld(0);
    EXPECT_EQ(GetGameMenu()->Page(), c.page);
    EXPECT_EQ((GetGameMenu()->flags & GameMenu::kRestricted) != 0, c.restricted);
    EXPECT_EQ(HostTrace::Count("GameMenu::SetMapPages") > maps, c.page >= 0) << "the map goes with the menu";
    EXPECT_EQ(HostTrace::Count("CityRecord::ClearScriptStates") > saves, c.saved);
}

const MenuPressCase kMenuPresses[] = {
    {"start in free roam", kPadStart, CityState::kModeFreeRoam, 0, 0, false, true},
    {"start in an event is restricted", kPadStart, CityState::kModeEvent, 0, 0, true, true},
    {"start in a hall is restricted", kPadStart, CityState::kModeFreeRoam, 550, 0, true, false},
    {"start on another street", kPadStart, CityState::kModeFreeRoam, 3, 0, false, false},
    {"select in place 0", kPadSelect, CityState::kModeFreeRoam, 0, 1, false, false},
    {"select elsewhere", kPadSelect, CityState::kModeFreeRoam, 3, -1, false, false},
    {"start in a script", kPadStart, CityState::kModeScript, 0, -1, false, false},
    {"circle", kPadCircle, CityState::kModeFreeRoam, 0, -1, false, false},
};
INSTANTIATE_TEST_SUITE_P(Buttons, CityMenuPress, ::testing::ValuesIn(kMenuPresses),
                         test_names::By<MenuPressCase>([](const MenuPressCase& c) { return c.name; }));

TEST_F(CityEventModes, AnOpenMenuHoldsTheTownUntilItCloses) {
    CityState* city = EnterIdle();
    GetGameMenu()->Open(0);
    CompanionData::SetCurrent(CompanionDataPtr, 12);
    CompanionData::SetFlag(CompanionDataPtr, 1);
    for (int i = 0; i < 3; ++i) Tick(city);
    EXPECT_EQ(city->requestedMode, CityState::kNoMode);
    PadControl::SetHeld(kPadStart);
    GameMenuControl::FrameUpdate();  // the runner's menu frame closes it; the town does not see START
    Tick(city);
    PadControl::SetHeld(0);
    EXPECT_FALSE(GetGameMenu()->IsOpen());
    EXPECT_EQ(city->requestedMode, CityState::kModeCompanionEvent);
}

// Modes no trigger of the town reaches yet, entered by request.
struct RequestedModeCase {
    const char* name;
    int mode;
    bool endsItself;  // back in free roam by itself
};

class CityRequestedMode : public CityEventModes, public ::testing::WithParamInterface<RequestedModeCase> {};

TEST_P(CityRequestedMode, EndsWhereItShould) {
    const RequestedModeCase& c = GetParam();
    CityState* city = EnterIdle();
    city->RequestMode(c.mode);
    Tick(city);
    ASSERT_EQ(city->currentMode, c.mode);
    EXPECT_EQ(TickUntilFreeRoam(city, 10) > 0, c.endsItself);
    EXPECT_EQ(city->currentMode, c.endsItself ? CityState::kModeFreeRoam : c.mode);
    EXPECT_EQ(city->player->GetControllerState(), 0);
}

const RequestedModeCase kRequestedModes[] = {
    {"rewards with none held", CityState::kModeRewards, true},
};

// The vector game's stored rewards, granted once each unless the third game
// was completed.
struct RewardCase {
    const char* name;
    int gameNumber;
    int completion;
    bool granted;
};

class CityRewards : public CityEventModes, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(CityRewards, StoredRewardsTriggerTheModeAndAreGrantedOnceOrDropped) {
    const RewardCase& c = GetParam();
    using namespace VectorGameState;
    CityState* city = EnterIdle();
    GameRecord* game = VectorGameStatePtr;
    game->SetU8(kGameNumber, uint8_t(c.gameNumber));
    game->SetS32(kCompletion, c.completion);
    game->SetS32(kRewards + 4 * 0, 301);
    game->SetS32(kRewards + 4 * 5, 302);
    game->SetS32(kRewards + 4 * 19, 301);
    EXPECT_FALSE(city->CanOpenMenu());
    Tick(city);
    EXPECT_EQ(city->requestedMode, CityState::kModeRewards);
    Tick(city);
    ASSERT_EQ(city->currentMode, CityState::kModeRewards);
    EXPECT_EQ(city->player->GetControllerState(), 3);
    // Nothing is granted while a reward is still being shown.
    HostTrace::SetResult("RewardSystem::IsBusy", true);
    for (int i = 0; i < 3; ++i) Tick(city);
    EXPECT_EQ(HostTrace::Count("RewardSystem::Grant"), 0u);
    EXPECT_EQ(city->currentMode, CityState::kModeRewards);
    HostTrace::ClearResults();
    EXPECT_GT(TickUntilFreeRoam(city, 10), 0);
    EXPECT_EQ(HostTrace::Count("RewardSystem::Grant"), c.granted ? 3u : 0u);
    EXPECT_EQ(ItemStore::GetCount(ItemStorePtr, 301), c.granted ? 2 : 0);
    EXPECT_EQ(ItemStore::GetCount(ItemStorePtr, 302), c.granted ? 1 : 0);
    EXPECT_FALSE(HasRewards(game));
    EXPECT_EQ(game->U8(kGameNumber), c.gameNumber == 3 && c.completion ? 0 : c.gameNumber);
    EXPECT_EQ(city->player->GetControllerState(), 0);
    Tick(city);
    EXPECT_EQ(city->requestedMode, CityState::kNoMode);
}

const RewardCase kRewardCases[] = {
    {"a finished game", 2, 1, true},
    {"the third game not completed", 3, 0, true},
    {"the third game completed", 3, 1, false},
};
INSTANTIATE_TEST_SUITE_P(VectorGame, CityRewards, ::testing::ValuesIn(kRewardCases),
                         test_names::By<RewardCase>([](const RewardCase& c) { return c.name; }));

TEST_F(CityEventModes, EnteringRefreshesThePlayRecordsWithTheShootingGallery) {
    MiniGameRecordsPtr->SetS32(MiniGameRecords::kShootingGallery, 4321);
    CityState* city = Enter();
    ASSERT_FALSE(city->LoadFailed()) << Console::Text();
    EXPECT_EQ(HostTrace::Count("PlayRecords_Refresh"), 1u);
    EXPECT_EQ(PlayRecordsPtr->S32(CityState::kPlayRecordsGallery + 4 * 7), 4321);
}
INSTANTIATE_TEST_SUITE_P(Special, CityRequestedMode, ::testing::ValuesIn(kRequestedModes),
                         test_names::By<RequestedModeCase>([](const RequestedModeCase& c) { return c.name; }));

// The auto-save flag is taken only on a quiet free-roam frame.
struct AutoSaveCase {
    const char* name;
    bool scriptRuns;
    int mode;
    bool saves;
};

class CityAutoSave : public CityEventModes, public ::testing::WithParamInterface<AutoSaveCase> {};

TEST_P(CityAutoSave, StartsOnceOnAQuietFreeRoamFrame) {
    const AutoSaveCase& c = GetParam();
    files.AddCityScript("long", "wait 100\n");
    CityState* city = EnterIdle();
    if (c.scriptRuns) {
        ASSERT_EQ(city->sequenceManager->StartScriptById(HashName("long"), 0), 1);
    }
    Tick(city);
    if (c.mode != CityState::kModeFreeRoam) {
        city->RequestMode(c.mode);
        Tick(city);
    }
    GameFlagSet(CityState::kAutoSaveFlag);
    Tick(city);
    Tick(city);
    EXPECT_EQ(HostTrace::Count("SaveDataDialog::StartAutoSave"), c.saves ? 1u : 0u);
    EXPECT_EQ(GameFlagTest(CityState::kAutoSaveFlag), !c.saves);
}

const AutoSaveCase kAutoSaves[] = {
    {"free roam", false, CityState::kModeFreeRoam, true},
    {"a script runs", true, CityState::kModeScript, false},
    {"town event", false, CityState::kModeEvent, false},
};
INSTANTIATE_TEST_SUITE_P(Frames, CityAutoSave, ::testing::ValuesIn(kAutoSaves),
                         test_names::By<AutoSaveCase>([](const AutoSaveCase& c) { return c.name; }));

TEST_F(CityEventModes, TheTownHoldsTheMessageFileAndTheSceneSwitchWhileItRuns) {
    CityState* city = Enter();
    ASSERT_FALSE(city->LoadFailed()) << Console::Text();
    EXPECT_TRUE(GetSceneSwitch()->IsOn());
    const TraceRecord* attach = nullptr;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "MessageTable::AttachFile") attach = &r;
    ASSERT_NE(attach, nullptr);
    EXPECT_EQ(attach->args[0].AsInt(), 1);
    EXPECT_EQ(HostTrace::Count("MessageTable::DetachFile"), 0u);
    city->Leave();
    EXPECT_EQ(HostTrace::Count("MessageTable::DetachFile"), 1u);
    city->Leave();
    EXPECT_EQ(HostTrace::Count("MessageTable::DetachFile"), 1u);
}

TEST_F(CityEventModes, TheFaderIsDrawnOverTheTownEveryFrame) {
    CityState* city = EnterIdle();
    city->RequestMode(CityState::kModeCompanionChange);
    for (int i = 0; i < 4; ++i) Tick(city);
    // Each frame draws the town's fader and the script task's own (clear).
    int own = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "ScreenFader::Draw" && uint32_t(r.args[0].AsInt()) == city->fader->CurrentColor()) ++own;
    EXPECT_NE(city->fader->CurrentColor(), 0u);
    EXPECT_GE(own, 1);
    EXPECT_EQ(HostTrace::Count("ScreenFader::Draw"), 10u) << "two faders a frame";
    // The characters' effects are drawn with their second pass (layer 0) each frame.
    EXPECT_EQ(HostTrace::Count("EffectManager::DrawLayer"), HostTrace::Count("EffectManager::Draw"));
    EXPECT_GE(HostTrace::Count("EffectManager::DrawLayer"), 5u);
}

// The network session's menu (state 6) hides the town's 2D parts, only while
// the network game is active.
struct SessionMenuCase {
    const char* name;
    bool active;
    int state;
    bool shown;
};

class CitySessionMenu : public CityEventModes, public ::testing::WithParamInterface<SessionMenuCase> {};

TEST_P(CitySessionMenu, HidesTheTwoDPartsOnlyInAnActiveNetworkGame) {
    const SessionMenuCase& c = GetParam();
    CityState* city = EnterIdle();
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, c.active ? 1 : 0);
    HostTrace::SetResult("NetSession::GetState", c.state);
    city->UpdateUiVisibility();
    EXPECT_EQ(city->minimap->visible != 0, c.shown);
    EXPECT_EQ(city->banner->visible != 0, c.shown);
    EXPECT_EQ(city->chatVisible != 0, c.shown);
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 0);
}

const SessionMenuCase kSessionMenus[] = {
    {"session menu open", true, 6, false},
    {"other session state", true, 5, true},
    {"network game inactive", false, 6, true},
};
INSTANTIATE_TEST_SUITE_P(Network, CitySessionMenu, ::testing::ValuesIn(kSessionMenus),
                         test_names::By<SessionMenuCase>([](const SessionMenuCase& c) { return c.name; }));

TEST_F(CityEventModes, TheVoicesAreLoadedUnderTheKeyTheTownWaitsOn) {
    Enter();
    const auto& banks = SoundControl::LoadedBanks();
    EXPECT_NE(std::find(banks.begin(), banks.end(), HashName(CityState::kVoiceBank)), banks.end());
    EXPECT_EQ(std::find(banks.begin(), banks.end(), HashName("sound/voice_city_common.sgd")), banks.end());
}

TEST_F(CityEventModes, AnAreaReloadWaitsForTheStreamToStop) {
    CityState* city = EnterIdle();
    ::CityState::SetAreaState(CityStatePtr, 1);
    HostTrace::SetResult("StreamPlayer::IsPlaying", true);
    Tick(city);
    Tick(city);
    EXPECT_EQ(city->drawSuppressed, 1);
    EXPECT_EQ(::CityState::GetAreaState(CityStatePtr), 1);
    HostTrace::ClearResults();
    Tick(city);
    EXPECT_EQ(::CityState::GetAreaState(CityStatePtr), 3);
    EXPECT_FALSE(city->LoadFailed());
}
}  // namespace
