// The town's mode machine: requests, the end of a script and what it queued,
// the hand-over to the battle and the leaving of the scene.
#include <gtest/gtest.h>

#include "host/LayoutDialog.h"
#include "host/ShopWindow.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "host/Console.h"
#include "host/MessageWindow.h"
#include "host/MissionPanel.h"
#include "host/ScreenFader.h"
#include "scene/city/ui/CrimeWindows.h"
#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/BattleSetup.h"
#include "host/NetState.h"
#include "host/SceneManager.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "scene/city/CDossierCommon.h"
#include "scene/city/character/CDossierNet.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "common/bytes/Bytes.h"
#include "scene/city/ai/CityNetworkDataManager.h"
#include "scene/city/character/CitizenCharacters.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/ui/AreaNameBanner.h"
#include "scene/city/ui/CCityMap.h"
#include "tests/scene/city/city_test_env.h"
#include "tests/support/ParamName.h"

namespace {
using city::CityState;
using city_test::CityFixture;

using CityModes = CityFixture;

// Requests are held until ApplyRequestedMode. Two in a row leave kModeEvent pending, and
// previousMode is 0, the mode still running, not the overwritten kModeScript.
TEST_F(CityModes, TheSecondRequestOfAFrameWinsAndThePreviousModeIsTheCurrentOne) {
    CityState* city = Enter();
    Frame(city);
    ASSERT_EQ(city->currentMode, 0);
    city->RequestMode(CityState::kModeScript);
    city->RequestMode(CityState::kModeEvent);
    EXPECT_EQ(city->previousMode, 0);
    EXPECT_EQ(city->requestedMode, CityState::kModeEvent);
    // A non-zero step makes the reset visible: the new mode has to begin at step 0.
    city->modeStep = 4;
    city->ApplyRequestedMode();
    EXPECT_EQ(city->currentMode, CityState::kModeEvent);
    EXPECT_EQ(city->requestedMode, CityState::kNoMode);
    EXPECT_EQ(city->modeStep, 0);
}

TEST_F(CityModes, AScriptStartingDuringACompanionModeKeepsThatMode) {
    CityState* city = Enter();
    Frame(city);
    for (int mode : {CityState::kModeCompanionParting, CityState::kModeCompanionEvent}) {
        // The mode is written directly and the request emptied, so a request found afterwards can
        // come from the two sequence calls alone.
        city->currentMode = mode;
        city->requestedMode = CityState::kNoMode;
        city->OnSequenceStart();
        city->OnSequenceEnd(false);
        EXPECT_EQ(city->requestedMode, CityState::kNoMode) << mode;
        EXPECT_FALSE(city->IsModeInterruptible());
        EXPECT_TRUE(city->IsBusy());
    }
}

// --- the end of a script: what it queued decides the next mode ---

struct ScriptEndCase {
    const char* name;
    const char* script;
    // The kind of town passed to Enter; 1 is the network town, which also gets its mode word set
    // beforehand.
    int kind;
    int mode;  // requested at the end
    // At -1 no event bit is set, so rows without a town event can leave this member out.
    int eventBit = -1;  // an event mode the script runs in
};

class CityScriptEnd : public CityFixture, public ::testing::WithParamInterface<ScriptEndCase> {};

// Runs the row's script in a freshly entered town until the sequence manager is idle, then reads
// the pending request. The event bit is set before the script starts, because the mode in force
// when the script ends takes part in the choice.
TEST_P(CityScriptEnd, RequestsTheModeOfWhatTheScriptQueued) {
    const ScriptEndCase& c = GetParam();
    files.AddCityScript("case_script", c.script);
    if (c.kind == 1) NetStatePtr->SetU32(NetState::kModeWord, 0x100);
    CityState* city = Enter(c.kind);
    ASSERT_FALSE(city->LoadFailed()) << Console::Text();
    Frame(city);
    if (c.eventBit >= 0) city->eventHub->SetEventBit(c.eventBit);
    ASSERT_EQ(city->sequenceManager->StartScriptById(HashName("case_script"), 0), 1);
    // Ten frames are enough for the longest wait in the rows, 3, and the bound keeps a script that
    // never finishes from hanging the test.
    for (int i = 0; i < 10 && !city->sequenceManager->IsIdle(); ++i) Frame(city);
    ASSERT_TRUE(city->sequenceManager->IsIdle());
    // Read before another frame runs, as the next frame would take the request up and reset
    // requestedMode to kNoMode.
    EXPECT_EQ(city->requestedMode, c.mode);
}

// What was queued decides first: scene 2 followed by 1 gives the encounter, 210 or 7 gives
// leaving. With nothing queued the event mode counts: bit 3 alone gives kModeEvent, while bit 3
// with a queued battle still gives kModeEncounter.
const ScriptEndCase kScriptEnds[] = {
    {"a battle", "scene 2 100 0 0\nscene 1 0 0 0\n", 0, CityState::kModeEncounter},
    {"a network battle", "scene 2 0 0 0\nscene 1 0 0 0\n", 1, CityState::kModeEncounter},
    {"the target book", "scene 210 0 0 0\n", 0, CityState::kModeLeave},
    {"the hideout", "wait 3\nscene 7 0 0 0\n", 0, CityState::kModeLeave},
    // The partners are told; the town itself neither leaves nor goes back to free roam.
    {"the hideout in a network town", "scene 7 0 0 0\n", 1, CityState::kNoMode},
    {"nothing", "wait 2\n", 0, CityState::kModeFreeRoam},
    // The event modes of bits 3 and 4 are town events; bit 5's is not.
    {"in the town event of kind 3", "wait 2\n", 0, CityState::kModeEvent, 3},
    {"in the town event of kind 4", "wait 2\n", 0, CityState::kModeEvent, 4},
    {"in the event mode of bit 5", "wait 2\n", 0, CityState::kModeFreeRoam, 5},
    {"a battle in a town event", "scene 2 100 0 0\nscene 1 0 0 0\n", 0, CityState::kModeEncounter, 3},
};
// gtest accepts only letters, digits and underscores in a parameter's name, and the labels contain
// spaces, so they go through test_names::By.
INSTANTIATE_TEST_SUITE_P(Queued, CityScriptEnd, ::testing::ValuesIn(kScriptEnds),
                         test_names::By<ScriptEndCase>([](const ScriptEndCase& c) { return c.name; }));

// Gives a started script five background steps and then full frames, to show that just the latter
// move it along.
TEST_F(CityModes, TheBackgroundUpdateOfANormalSessionDoesNothing) {
    files.AddCityScript("short", "wait 1\n");
    CityState* city = Enter();
    Frame(city);
    city->sequenceManager->StartScriptById(HashName("short"), 0);
    for (int i = 0; i < 5; ++i) {
        city->ApplyRequestedMode();
        city->BackgroundUpdate(1.0f / 30.0f);
    }
    // Three full frames carry this script from state 1 through 3 to 0, so five background steps
    // would have finished it had they stepped it at all.
    EXPECT_EQ(city->sequenceManager->state, 1);
    Frame(city);
    Frame(city);
    EXPECT_EQ(city->sequenceManager->state, 3);
    Frame(city);
    EXPECT_EQ(city->sequenceManager->state, 0);
}

// The argument true marks the script as skipped. A script that runs to its end with nothing queued
// requests free roam instead, as the row "nothing" above shows.
TEST_F(CityModes, ASkippedScriptThatQueuedNothingRequestsNoMode) {
    CityState* city = Enter();
    Frame(city);
    city->OnSequenceEnd(true);
    EXPECT_EQ(city->requestedMode, CityState::kNoMode);
}

// Follows a battle from the script to the scene change: the queued scenes make the script's end
// request the encounter, the next frame enters that mode and starts the panel, and the panel ends
// the scene some frames later.
TEST_F(CityModes, TheEncounterStartsThePanelWhichEndsTheSceneForTheBattle) {
    // A roaming enemy's contact has written the request; its script queues the scenes.
    files.AddCityScript("fight", "scene 2 100 0 0\nscene 1 0 0 0\n");
    CityState* city = Enter();
    Frame(city);
    // Written before the script starts, since the encounter requested at its end relies on a valid
    // battle request being there. The record later holds a fighter count of 3, one more than the 2
    // passed here.
    BattleRequest::Setup(BattleSetupPtr, 100, 2, 2001, 2002);
    city->sequenceManager->StartScriptById(HashName("fight"), 0);
    Frame(city);
    Frame(city);
    ASSERT_EQ(city->requestedMode, CityState::kModeEncounter);
    EXPECT_TRUE(BattleSetupPtr->U8(BattleSetup::kRequestValid));
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kRequestOrigin), 1);
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kFighterCount), 3);
    // A request made during one frame becomes the current mode in the next, hence the extra frame
    // before currentMode is checked.
    Frame(city);
    EXPECT_EQ(city->currentMode, CityState::kModeEncounter);
    EXPECT_TRUE(city->dossier->IsBusy());
    EXPECT_FALSE(city->CanOpenMenu());
    EXPECT_TRUE(city->sequenceManager->flags & city::CitySequenceManager::kFlagEncounter);
    // The panel takes a number of frames to finish; the loop stops as soon as the scene manager
    // reports a change, and 60 frames bound the wait.
    for (int i = 0; i < 60 && !GetSceneManager()->IsChanging(); ++i) Frame(city);
    EXPECT_TRUE(GetSceneManager()->IsChanging());
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    // The scenes keep the order in which the script queued them, 2 and then 1.
    ASSERT_EQ(SceneManagerControl::Pending().size(), 2u);
    EXPECT_EQ(SceneManagerControl::Pending()[0].sceneId, 2);
    EXPECT_EQ(SceneManagerControl::Pending()[1].sceneId, 1);
}

// --- leaving the scene (mode 8) ---

struct LeaveSceneCase {
    const char* name;
    int pendingScene;  // -1: none
    // Makes SePlayer::IsPlayingKey answer true, which holds the town in mode 8 without ending the
    // scene.
    bool soundPlays;
    int transition;  // -1: the scene is not ended
};

class CityLeaveScene : public CityFixture, public ::testing::WithParamInterface<LeaveSceneCase> {};

// Leaving needs two things at once: a pending scene and a town that has gone silent. If either is
// absent the mode simply stays on and no transition is requested.
TEST_P(CityLeaveScene, EndsTheSceneOnceTheTownIsSilent) {
    const LeaveSceneCase& c = GetParam();
    CityState* city = Enter();
    Frame(city);
    if (c.pendingScene >= 0) {
        SceneRequest r = {c.pendingScene, {0, 0, 0}};
        GetSceneManager()->AppendScene(&r);
    }
    if (c.soundPlays) HostTrace::SetResult("SePlayer::IsPlayingKey", true);
    city->RequestMode(CityState::kModeLeave);
    // The first frame takes up the request; the further ones give the mode a chance to end the
    // scene twice, which the limit of one end request below would catch.
    for (int i = 0; i < 3; ++i) Frame(city);
    EXPECT_EQ(city->currentMode, CityState::kModeLeave);
    EXPECT_EQ(SceneManagerControl::Transition(), c.transition);
    EXPECT_LE(SceneManagerControl::EndRequests(), 1);
    bool askedCity = false;
    // The town has to ask about its own sound bank, in the row with nothing pending too. The cast
    // brings the recorded integer to 32 bits, so a hash with its top bit set compares equal
    // however it was widened.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "SePlayer::IsPlayingKey" && uint32_t(r.args[0].AsInt()) == HashName("sound/se_city.sgd"))
            askedCity = true;
    EXPECT_TRUE(askedCity);
}

// Scene 210 goes out with transition 0, scene 7 with 3. The third row differs from the second just
// in the sound, so its -1 is due to the sound.
const LeaveSceneCase kLeaveScenes[] = {
    {"the target book", 210, false, 0},
    {"another scene", 7, false, 3},
    {"while the town sounds", 7, true, -1},
    {"with nothing pending", -1, false, -1},
};
INSTANTIATE_TEST_SUITE_P(Pending, CityLeaveScene, ::testing::ValuesIn(kLeaveScenes),
                         test_names::By<LeaveSceneCase>([](const LeaveSceneCase& c) { return c.name; }));

// --- the UI switches ---

TEST_F(CityModes, ARunningScriptHidesTheTownsTwoDPartsAndItsEndShowsThemAgain) {
    files.AddCityScript("short", "wait 1\n");
    CityState* city = Enter();
    Frame(city);
    EXPECT_TRUE(city->minimap->visible && city->banner->visible && city->chatVisible);
    // Starting the script does not have to hide anything by itself; the parts are checked after
    // the next frame, and again once two more frames have ended the script.
    city->sequenceManager->StartScriptById(HashName("short"), 0);
    Frame(city);
    EXPECT_FALSE(city->minimap->visible || city->banner->visible || city->chatVisible);
    Frame(city);
    Frame(city);
    EXPECT_TRUE(city->sequenceManager->IsIdle());
    EXPECT_TRUE(city->minimap->visible && city->banner->visible && city->chatVisible);
    // A mission panel showing something hides the banner only.
    city->missionPanel->open = true;
    // Called directly, so the effect of the changed panel is seen without a frame that could also
    // step other parts of the town.
    city->UpdateUiVisibility();
    EXPECT_FALSE(city->banner->visible);
    EXPECT_TRUE(city->minimap->visible && city->chatVisible);
    city->missionPanel->open = false;
    // The crime dialog open hides all three, the balloons too.
    LayoutDialog::SetPlacement(city->crimeDialog, 0, 0, 0.0f, 0.0f);
    city->UpdateUiVisibility();
    EXPECT_FALSE(city->minimap->visible || city->banner->visible || city->chatVisible);
    // The dialog hides all three parts, so it is closed before the place changes; otherwise it
    // would mask that place 501 hides the minimap and leaves the other two.
    city->crimeDialog->Close();
    CityStatePtr->SetS32(::CityState::kPlace, 501);
    city->UpdateUiVisibility();
    EXPECT_FALSE(city->minimap->visible);
    EXPECT_TRUE(city->banner->visible && city->chatVisible);
}

// The HUD (its text block, the skill notice and the experience display
// among it) is drawn each frame, and held back while a shop window is up.
TEST_F(CityModes, TheHudIsDrawnEachFrameUnlessAShopWindowIsUp) {
    CityState* city = Enter();
    Frame(city);
    // Drops the calls recorded while entering, so that the counts below belong to a single frame.
    HostTrace::Reset();
    Frame(city);
    const size_t begins = HostTrace::Count("TextRenderer::Begin");
    EXPECT_GE(begins, 1u);
    EXPECT_EQ(HostTrace::Count("ExpDisplay::Draw"), 1u);
    EXPECT_EQ(HostTrace::Count("SkillNotice::Draw"), 1u);
    city->shopWindow->Open(0, 0);
    HostTrace::Reset();
    Frame(city);
    // Other text may be drawn in the same frame, so the count is compared with the earlier one and
    // not with 0: the HUD accounts for exactly one Begin, and 3 would become 2.
    EXPECT_EQ(HostTrace::Count("TextRenderer::Begin"), begins - 1);
    EXPECT_EQ(HostTrace::Count("ExpDisplay::Draw"), 0u);
    EXPECT_EQ(HostTrace::Count("SkillNotice::Draw"), 0u);
    city->shopWindow->Close();
}

// The objective banner and the fader are the town's own: set up on entering,
// stepped and drawn with its frame, released on leaving; hostcore's shared
// fader is neither stepped nor drawn by the town.
TEST_F(CityModes, TheTownStepsAndDrawsItsOwnBannerAndFader) {
    CityState* city = Enter();
    EXPECT_EQ(HostTrace::Count("MissionPanel::Setup"), 1u);
    Frame(city);
    // At 1/30 s a frame, 0.05 s lies between one frame (0.033) and two (0.067), so the panel is
    // still open after the first frame and closed after the second.
    city->missionPanel->SetMessage(1, 2, 0.05f);
    city->missionPanel->Open();
    HostTrace::Reset();
    Frame(city);
    EXPECT_TRUE(city->missionPanel->IsOpen());
    Frame(city);
    EXPECT_FALSE(city->missionPanel->IsOpen()) << "the town's frame counts the banner's seconds";
    EXPECT_EQ(HostTrace::Count("MissionPanel::Update"), 2u);
    std::vector<int64_t> drawn;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "MissionPanel::Draw") drawn.push_back(r.args[0].AsInt());
    // Draw is called in both frames; its recorded argument is 1 while the panel is open and 0
    // after it has run out.
    EXPECT_EQ(drawn, (std::vector<int64_t>{1, 0}));
    // Trace records name an object by its id, so the ids of both faders are needed to tell whose
    // Update was called.
    const int64_t own = HostTrace::ObjectIdSlow(city->fader), shared = HostTrace::ObjectIdSlow(GetScreenFader());
    int ownSteps = 0, sharedSteps = 0;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "ScreenFader::Update") continue;
        // Each comparison adds 1 when it holds and 0 when not, so the sums count the steps of
        // either fader over the two frames.
        ownSteps += r.args[0].AsInt() == own;
        sharedSteps += r.args[0].AsInt() == shared;
    }
    EXPECT_EQ(ownSteps, 2);
    EXPECT_EQ(sharedSteps, 0);
    EXPECT_NE(own, shared);
    city->Leave();
    EXPECT_EQ(HostTrace::Count("MissionPanel::Release"), 1u);
}

// While the message window shows text the character icons stand still, in
// a network town as in the story's.
TEST_F(CityModes, TheIconsStandStillWhileAMessageShows) {
    // Both kinds of town go through the same steps, each in a town of its own: Leave and Destroy
    // at the end of the round let the next Enter start afresh.
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        CityState* city = Enter(kind);
        ASSERT_FALSE(city->LoadFailed()) << Console::Text();
        Frame(city);
        // Without this check a missing icon would let the last comparison succeed as null against
        // null.
        ASSERT_NE(city->player->icons[1], nullptr);
        city->player->item = nullptr;
        city->actionWindowA->SetIndex(2);  // an offered action shows icon 1 at the next icon update
        GetMessageWindow()->OpenMessage(1, 0, 0, "busy", 0);
        ASSERT_TRUE(GetMessageWindow()->IsBusy());
        Frame(city);
        EXPECT_EQ(city->player->item, nullptr);
        GetMessageWindow()->Close();
        // Offered anew, so that the second half does not depend on the index having outlasted the
        // frame with the message.
        city->actionWindowA->SetIndex(2);
        Frame(city);
        EXPECT_EQ(city->player->item, city->player->icons[1]);
        city->Leave();
        CityState::Destroy();
    }
}

// Takes an area move through its three stages: waiting while the town still sounds, with drawing
// suppressed; the reload, done within one frame; and the frame after it, which draws again and
// uses up the refresh.
TEST_F(CityModes, AnAreaMoveDrawsOnlyTheClearedScreenUntilTheReloadAndThenRefreshes) {
    CityState* city = Enter();
    Frame(city);
    ASSERT_EQ(city->areaRefresh, 0);
    // A character with a figure among the place's people.
    city::CitizenTypeC* extra = SceneNew<city::CitizenTypeC>();
    // The character needs a model, because the release of its figure is what shows that the
    // citizens are cleared before the city's models.
    extra->CreateModel(803, 0);
    ASSERT_NE(extra->GetModel(), nullptr);
    city->citizens->AddExtra(extra);
    ::CityState::SetAreaState(CityStatePtr, 1);
    // A sound that keeps playing holds the area state at 1, so the waiting stage can be looked at
    // for two frames.
    HostTrace::SetResult("SePlayer::IsPlayingKey", true);
    // ScreenEffect::DisableMode serves as the sign that the town was drawn; its count must not
    // grow while drawing is suppressed.
    const size_t drawn = HostTrace::Count("ScreenEffect::DisableMode");
    Frame(city);
    Frame(city);
    EXPECT_EQ(city->drawSuppressed, 1);
    EXPECT_EQ(HostTrace::Count("ScreenEffect::DisableMode"), drawn);
    EXPECT_EQ(::CityState::GetAreaState(CityStatePtr), 1);
    // With the forced answer gone the town counts as silent, and the emptied trace then holds the
    // calls of the reload frame by itself.
    HostTrace::ClearResults();
    HostTrace::Reset();
    Frame(city);
    EXPECT_EQ(::CityState::GetAreaState(CityStatePtr), 3);
    // The old area's people and figures go before its models, then the
    // archive queue starts empty for the town's files.
    std::vector<std::string> order;
    size_t figuresBefore = 0;
    for (const TraceRecord& r : HostTrace::Calls()) {
        // Releases count until the first of the listed steps is seen, since order is empty up to
        // then; later ones say nothing about the citizens.
        if (r.op == "ObjectManager::Release" && order.empty()) ++figuresBefore;
        if (r.op == "ObjectManager::ReleaseCityModels" || r.op == "ObjectManager::ReleaseFigures" ||
            r.op == "ObjectManager::FlushReleased" || r.op == "ResetArchiveQueue" || r.op == "QueueCityFiles")
            order.emplace_back(r.op);
        if (r.op == "QueueCityFiles") break;  // the new place's own clear comes after
    }
    // The citizens' clear flushes their released figures twice (its placed
    // citizens', then after the enemies) before the models go.
    EXPECT_EQ(order, (std::vector<std::string>{"ObjectManager::FlushReleased", "ObjectManager::FlushReleased",
                                               "ObjectManager::ReleaseCityModels", "ObjectManager::ReleaseFigures",
                                               "ObjectManager::FlushReleased", "ResetArchiveQueue", "QueueCityFiles"}));
    EXPECT_GT(figuresBefore, 0u) << "the citizens are cleared before the models go";
    // The district's people come first, then the minimap's texture, then
    // (with the area data bound again) the menu's map.
    const auto& calls = HostTrace::Calls();
    // The size of the list stands for "not found", and each index is set once, so it keeps the
    // first call of its kind.
    size_t people = calls.size(), district = calls.size(), menuMap = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == "ObjectManager::LoadNpcSetE" && people == calls.size()) people = i;
        if (calls[i].op == "MapView::SetDistrict" && district == calls.size()) district = i;
        if (calls[i].op == "GameMenu::SetMapPages" && menuMap == calls.size()) menuMap = i;
    }
    // Together with the two comparisons after it this proves that all three calls were made:
    // people is below district, district below menuMap, and menuMap is a real index.
    ASSERT_LT(menuMap, calls.size());
    EXPECT_LT(people, district);
    EXPECT_LT(district, menuMap);
    EXPECT_EQ(HostTrace::Count("ScreenFader::Update"), 0u) << "a reload frame ends before the fader's step";
    // The reload leaves areaRefresh at 1 for the following frame, which sets it back to 0 and
    // lifts the suppression.
    EXPECT_EQ(city->areaRefresh, 1);
    EXPECT_FALSE(city->LoadFailed());
    Frame(city);
    EXPECT_EQ(city->drawSuppressed, 0);
    EXPECT_EQ(city->areaRefresh, 0);
    EXPECT_GE(HostTrace::Count("ScreenFader::Update"), 1u) << "the town's frame steps the fader";
    EXPECT_GT(HostTrace::Count("ScreenEffect::DisableMode"), 0u);
}

// --- the network exit (mode 1) on the companion slots' agreement flags ---

struct NetworkExitCase {
    const char* name;
    uint8_t flags[2][8];  // position bytes of the peers in slots 0 and 1
    // Copied to pendingNetworkExit. When everybody leaves it selects scene 1010 in place of 200,
    // and it is 0 again once the scene has been ended.
    bool exitPending;
    int firstScene;       // -1: the scene is not ended
    int mode;             // requested afterwards (-1 none)
    int district;         // the city record's district after the frame
    uint8_t ownFlags[2];  // the player's position bytes 4 and 6 afterwards
    // With 0 no companion is created and the flags of the row are not read.
    int peers = 2;        // slots 0.. with a network peer
};

class CityNetworkExit : public CityFixture, public ::testing::WithParamInterface<NetworkExitCase> {};

// Fills the peers' position bytes as if they had been received, requests the exit mode and runs
// one frame, which both enters the mode and acts on the flags.
TEST_P(CityNetworkExit, ActsOnWhatThePeersAgreedOn) {
    const NetworkExitCase& c = GetParam();
    CityState* city = Enter();
    Frame(city);
    city::CityNetworkDataManager* own = city->PlayerNetData();
    ASSERT_NE(own, nullptr);
    // Sets bit 3 of byte 4, the value 8, which the rows expect to find again unless a peer
    // withdrew.
    own->SetPositionBit(4, 3);
    for (int slot = 0; slot < c.peers; ++slot) {
        city->companions->Create(slot, 9, 0, 1, false);
        city::CityNetworkDataManager* peer = city->companions->GetNetRecord(slot);
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(peer->playerNumber, slot + 1);
        // All eight position bytes are overwritten, so nothing that Create left there can affect
        // the outcome.
        for (int pos = 0; pos < 8; ++pos)
            peer->record[city::CityNetworkDataManager::kPositionFlags + pos] = c.flags[slot][pos];
    }
    city->pendingNetworkExit = c.exitPending;
    city->RequestMode(CityState::kModeNetworkExit);
    Frame(city);
    if (c.firstScene < 0) {
        EXPECT_EQ(SceneManagerControl::Transition(), -1);
        EXPECT_TRUE(SceneManagerControl::Pending().empty());
    } else {
        EXPECT_EQ(SceneManagerControl::Transition(), 3);
        ASSERT_EQ(SceneManagerControl::Pending().size(), 2u);
        EXPECT_EQ(SceneManagerControl::Pending()[0].sceneId, c.firstScene);
        EXPECT_EQ(SceneManagerControl::Pending()[0].arg[0], c.firstScene == 1010 ? 4 : 201);
        EXPECT_EQ(SceneManagerControl::Pending()[1].sceneId, 1);
        EXPECT_EQ(city->pendingNetworkExit, 0);
    }
    // The exit mode's own request was taken up at the start of the frame, so what stands here is
    // what the mode asked for next.
    EXPECT_EQ(city->requestedMode, c.mode);
    EXPECT_EQ(::CityState::GetDistrict(CityStatePtr), c.district);
    EXPECT_EQ(own->PositionFlag(4), c.ownFlags[0]);
    EXPECT_EQ(own->PositionFlag(6), c.ownFlags[1]);
}

// A player marks a byte with the bit of its number less one: the peer in slot 0, player 1, writes
// 1, player 2 writes 2, and the town's own player writes 8. Two marks in byte 5 end the scene, two
// in byte 7 switch the district. A mark in byte 6 clears the own byte 4 and returns to free roam;
// a mark in byte 4 is answered with 8 in the own byte 6.
const NetworkExitCase kNetworkExits[] = {
    {"everybody leaves", {{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 2}}, false, 200, CityState::kModeLeave, 0, {8, 0}},
    {"everybody leaves for the mode screen",
     {{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 2}},
     true,
     1010,
     CityState::kModeLeave,
     0,
     {8, 0}},
    {"one only leaving", {{0, 0, 0, 0, 0, 1}, {}}, false, -1, CityState::kNoMode, 0, {8, 0}},
    {"everybody switches district",
     {{0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 2}},
     false,
     -1,
     CityState::kModeFreeRoam,
     1,
     {8, 0}},
    {"one withdrew", {{0, 0, 0, 0, 0, 0, 1}, {}}, false, -1, CityState::kModeFreeRoam, 0, {0, 0}},
    {"one asked", {{0, 0, 0, 0, 1}, {}}, false, -1, CityState::kNoMode, 0, {8, 8}},
    // With no peer left everybody has agreed: the town is left.
    {"nobody there", {}, false, 200, CityState::kModeLeave, 0, {8, 0}, 0},
};
INSTANTIATE_TEST_SUITE_P(Flags, CityNetworkExit, ::testing::ValuesIn(kNetworkExits),
                         test_names::By<NetworkExitCase>([](const NetworkExitCase& c) { return c.name; }));

// Two bytes are marked with 8 and the script's end clears byte 3 alone; byte 2 is there to show
// that the neighbours are not wiped with it. This holds for a skipped script, too.
TEST_F(CityModes, AScriptsEndClearsTheSharedStepFlag) {
    CityState* city = Enter();
    Frame(city);
    city::CityNetworkDataManager* own = city->PlayerNetData();
    ASSERT_NE(own, nullptr);
    own->SetPositionBit(3, 3);
    own->SetPositionBit(2, 3);
    city->OnSequenceEnd(true);
    EXPECT_EQ(own->PositionFlag(3), 0);
    EXPECT_EQ(own->PositionFlag(2), 8);
}
}  // namespace

namespace {
// --- the network town's link to the session ---

struct LinkCase {
    const char* name;
    // The first three are the state of the link; ends is the expected result, true just when the
    // link is in use and has an error while the connection is not already closing.
    bool inUse, error, closing, ends;
};
class CityNetworkLink : public CityFixture, public ::testing::WithParamInterface<LinkCase> {};

// Puts the link into the row's state after a first good frame, then checks what one more frame
// does about it. The town stays in free roam in each row: losing the link does not leave the
// scene.
TEST_P(CityNetworkLink, ALinkErrorEndsTheNetworkModeAndTheTownRuns) {
    const LinkCase& c = GetParam();
    NetState::SetActive(NetStatePtr, 1);
    CityState* city = Enter(1);
    ASSERT_FALSE(city->LoadFailed());
    EXPECT_EQ(GetNetCityLink()->pack, city->commonReader);
    Frame(city);
    GetNetLink()->inUse = c.inUse;
    AdhocLobbyControl::SetLinkError(c.error);
    AdhocControl::SetNetModeClosing(c.closing);
    // Placed after the link's state is set, so the counts cover exactly the one frame that reacts
    // to it.
    HostTrace::Reset();
    Frame(city);
    // The control reports -1 while EndNetworkMode has not been called, and 1 after the call made
    // for a link error.
    EXPECT_EQ(AdhocControl::EndNetworkModeCalled(), c.ends ? 1 : -1);
    EXPECT_EQ(HostTrace::Count("NetState::Disconnect"), c.ends ? 1u : 0u);
    EXPECT_EQ(HostTrace::Count("NetSession::FrameUpdate"), 1u) << "the session's frame runs in any case";
    Frame(city);
    EXPECT_EQ(city->currentMode, CityState::kModeFreeRoam);
}

// The first row has what is needed to end the network mode; each of the others changes one of its
// three conditions, and that is enough to prevent it.
const LinkCase kLinks[] = {
    {"a link error", true, true, false, true},
    {"no link in use", false, true, false, false},
    {"no error", true, false, false, false},
    {"the connection closing", true, true, true, false},
};
INSTANTIATE_TEST_SUITE_P(Link, CityNetworkLink, ::testing::ValuesIn(kLinks),
                         test_names::By<LinkCase>([](const LinkCase& c) { return c.name; }));

// Two conditions make the host: the network is active and the own player word is 0. Either one
// failing, as with the inactive network or player word 2, gives false.
TEST_F(CityModes, TheNetworkHostIsTheConsoleThatAppliesTheBalance) {
    EXPECT_FALSE(CityState::IsNetworkHost());
    NetState::SetActive(NetStatePtr, 1);
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 0);
    EXPECT_TRUE(CityState::IsNetworkHost());
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 2);
    EXPECT_FALSE(CityState::IsNetworkHost());
}
}  // namespace

namespace {
// --- the local record's trigger settling and status bytes ---

struct SettleCase {
    const char* name;
    int state;       // the player controller's state
    bool started;    // this player started the shared script
    int owner;       // the session's owner before (0 none)
    // Checked twice below: in bit 1 of the own trigger flags and as owner 4 in the session.
    bool owns;       // this player is the owner afterwards
    bool released;   // the link's trigger was released
};
class CityNetTrigger : public CityFixture, public ::testing::WithParamInterface<SettleCase> {};

// Publishes a trigger in the player's own record and updates that record twice, first with the
// session's network inactive and then active. The second update withdraws the trigger in each row;
// whether it is claimed or released depends on the controller's state, the started flag and the
// present owner.
TEST_P(CityNetTrigger, AnIdleTownSettlesThePublishedTrigger) {
    const SettleCase& c = GetParam();
    using M = city::CityNetworkDataManager;
    NetState::SetActive(NetStatePtr, 1);
    CityState* city = Enter(1);
    ASSERT_FALSE(city->LoadFailed());
    Frame(city);
    ASSERT_TRUE(city->sequenceManager->IsIdle());
    city->companions->Create(0, 9, 0, 1, false);
    M* peer = city->companions->GetNetRecord(0);
    ASSERT_NE(peer, nullptr);
    peer->record[M::kStatusBytes + 0] = 7;
    M* own = city->PlayerNetData();
    WriteS32LE(own->record + M::kTrigger, 0x6252FA24);
    // Bit 1 is set from the outset, so a row that must not own the trigger shows that Update
    // clears it. Bit 0 says who started the script: the value is 3 if it was this player and 2
    // otherwise.
    own->record[M::kTriggerFlags] = uint8_t((c.started ? 1 : 0) | 2);
    // Bits 3 and 0 make byte 1 equal to 9, marking players 4 and 1; the participant mask 0x03
    // checked for state 12 comes from these two.
    own->SetPositionBit(1, 3);
    own->SetPositionBit(1, 0);
    AdhocControl::SetOwner(c.owner);
    city->player->Controller()->state = c.state;
    // While the session's network is not active the record is left alone.
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 0);
    // The sender clock tells whether Update recorded anything: it stands still in the inactive
    // call and moves in the active one.
    const float clock = own->SenderClock();
    own->Update(false, 1.0f / 30.0f);
    EXPECT_EQ(own->SenderClock(), clock);
    EXPECT_EQ(ReadS32LE(own->record + M::kTrigger), 0x6252FA24) << "nothing settled";
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
    HostTrace::Reset();
    own->Update(false, 1.0f / 30.0f);
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 0);
    EXPECT_NE(own->SenderClock(), clock) << "recorded";
    EXPECT_EQ(ReadS32LE(own->record + M::kTrigger), 0) << "the trigger is withdrawn";
    EXPECT_EQ((own->record[M::kTriggerFlags] & 2) != 0, c.owns);
    // A claim makes this player, number 4, the owner; otherwise the owner set before has to be
    // left as it was, 2 in the second row and 0 in the third.
    EXPECT_EQ(NetSession::QueryOwner(GetNetSession(), false), c.owns ? 4 : c.owner);
    EXPECT_EQ(HostTrace::Count("NetCityLink::ReleaseTrigger"), c.released ? 1u : 0u);
    if (c.state == 12) {
        // The town's players 4 (itself) and 1 are network players 0 and 1.
        EXPECT_EQ(static_cast<CDossierNet*>(city->dossier)->participantMask, 0x03);
    }
    EXPECT_EQ(own->record[M::kStatusBytes + 0], 7) << "the peer's own status byte is copied";
    // Status bytes are indexed by player number less one, so byte 3 is this player's and tells
    // whether its controller can be engaged, while byte 0 is the copy from player 1.
    EXPECT_EQ(own->record[M::kStatusBytes + 3], city->player->Controller()->CanBeEngaged(false) ? 1 : 0);
}

// In state 12 the trigger is claimed if nobody owns it and this player did not start the script;
// owner 2 or the started flag prevents that. In state 0 it is released through the link instead,
// and no owner is set.
const SettleCase kSettles[] = {
    {"claimed in state 12", 12, false, 0, true, false},
    {"owned by another", 12, false, 2, false, false},
    {"started here", 12, true, 0, false, false},
    {"released in another state", 0, false, 0, false, true},
};
INSTANTIATE_TEST_SUITE_P(Trigger, CityNetTrigger, ::testing::ValuesIn(kSettles),
                         test_names::By<SettleCase>([](const SettleCase& c) { return c.name; }));
}  // namespace
