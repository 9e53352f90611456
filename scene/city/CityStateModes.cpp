// The town's mode machine: requests, their application at the start of a
// frame, the handlers of the special modes and the hand-over to other scenes.
#include "host/Camera.h"
#include "host/GameMenu.h"
#include "scene/city/world/CCameraManager.h"
#include "scene/city/character/CitizenChatManager.h"
#include "host/CityState.h"
#include "host/CompanionData.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/RewardSystem.h"
#include "host/Types.h"
#include "host/VectorGameState.h"
#include "host/NameHash.h"
#include "host/SaveDataDialog.h"
#include "host/SceneManager.h"
#include "host/ScreenFader.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/city/CDossierBase.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CityNetworkDataManager.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/CrimeEventManager.h"
#include "scene/city/event/MailTriggerManager.h"
#include "scene/city/event/PlaceLoader.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "common/bytes/Bytes.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/sequence/city_sequence_talk.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/world/CUpdater.h"
#include "scene/city/world/CityActions.h"
#include "scene/common/StaticInit.h"

// Switches the town between free roam, scripts, events and special modes in two stages: a request
// only records the wanted mode, and applying it sets currentMode and puts modeStep back to 0. From
// then on CityState::Update calls that mode's handler once a frame. The longer handlers are step
// machines over modeStep that wait for a fade, script or reward by leaving the step unchanged. A
// handler stands in for the plain frame update, so it ends by calling UpdateFrame itself. Free
// roam starts handlers from pending game data, which starts them again unless they clear it.
OVERLAY_STATIC_INIT_PLAIN()

namespace city {

// Only records the wish; currentMode stays until ApplyRequestedMode runs. A second request before
// that replaces the first, so the last caller wins.
void CityState::RequestMode(int mode) {
    previousMode = currentMode;
    requestedMode = mode;
    HostTrace::Event("CityState::RequestMode", mode);
}

// Without a request nothing is touched, so a running handler keeps its modeStep. Applying the mode
// that is already current still restarts it at step 0.
void CityState::ApplyRequestedMode() {
    if (requestedMode == kNoMode) return;
    chat->CloseAll();
    // All updaters go off first and the exceptions are switched on afterwards; in the reverse
    // order the blanket call would undo them. Free roam gets everything, an event gets citizen
    // access, and the event plane and expUpdater run in all modes.
    updaters->SetAllEnabled(false);
    eventPlane->enabled = true;
    if (requestedMode == kModeFreeRoam) updaters->SetAllEnabled(true);
    if (requestedMode == kModeEvent) updaters->SetEnabled(citizenAccess, true);
    updaters->SetEnabled(expUpdater, true);
    // The encounter takes its view from the camera as it is now, copied into the member
    // encounterCamera; without a camera the dossier gets null instead of stale data. The flag set
    // on the sequence manager also makes UpdateUiVisibility hide the map, banner and balloons.
    if (requestedMode == kModeEncounter) {
        const ::Camera* camera = cameraManager ? cameraManager->GetCurrentCameraData() : nullptr;
        if (camera) camera->GetData(encounterCamera);
        if (dossier) dossier->StartEncounter(camera ? encounterCamera : nullptr, sessionKind == 1);
        if (citizens) citizens->encounterView = true;
        if (sequenceManager) sequenceManager->flags |= CitySequenceManager::kFlagEncounter;
    }
    currentMode = requestedMode;
    requestedMode = kNoMode;
    // Handlers count on starting at step 0. This also releases a finished handler from the idle
    // step it parked in after its own request.
    modeStep = 0;
    HostTrace::Event("CityState::Mode", currentMode);
}

// The two companion modes run scripts of their own and must survive the end of those scripts, so
// OnSequenceEnd asks here before it returns to free roam.
bool CityState::IsModeInterruptible() const {
    return currentMode != kModeCompanionParting && currentMode != kModeCompanionEvent;
}

bool CityState::IsBusy() const {
    const int mode = EffectiveMode();
    if (mode == kModeCompanionChange || mode == kModeCompanionParting || mode == kModeCompanionEvent) return true;
    if (sequenceManager && (sequenceManager->IsSkipRequested(true) || !sequenceManager->IsIdle())) return true;
    return placeLoader && placeLoader->GetState() != 0;
}

// Unlike IsBusy, this looks at the current and the requested mode separately, so the UI stays
// hidden both while a companion mode is only requested and while one is still running with another
// mode already requested.
bool CityState::IsUiSuppressed() const {
    for (const int mode : {currentMode, requestedMode})
        if (mode == kModeCompanionChange || mode == kModeCompanionParting || mode == kModeCompanionEvent) return true;
    if (sequenceManager && (sequenceManager->IsSceneChangePending(false) || !sequenceManager->IsIdle())) return true;
    return placeLoader && placeLoader->GetState() != 0;
}

// Update tests this before it looks at FreeRoamTrigger. Waiting rewards, companion events and
// companion requests therefore refuse the menu here, so that it cannot open in the very frame that
// starts their mode.
bool CityState::CanOpenMenu() const {
    if (!sequenceManager || !sequenceManager->IsIdle()) return false;
    if (dossier && dossier->IsBusy()) return false;
    const int mode = EffectiveMode();
    if (mode != kModeFreeRoam && mode != kModeEvent) return false;
    if (placeLoader && placeLoader->GetState() != 0) return false;
    if (eventHub && (!eventHub->crimes->AllowsInterruption() || eventHub->crimes->IsHoldingPlayer())) return false;
    return !GetSceneManager()->IsChanging() && sessionKind != 1 && (!player || player->GetControllerState() != 3) &&
           !VectorGameState::HasRewards(VectorGameStatePtr) && !CompanionData::HasPendingEvent(CompanionDataPtr) &&
           ::CityState::GetRequestedCompanion(CityStatePtr) == 0;
}

// A companion mode starts its script from one of its steps and waits for it in the next. Going to
// script mode here would drop that handler halfway through.
void CityState::OnSequenceStart() {
    if (currentMode != kModeCompanionParting && currentMode != kModeCompanionEvent) RequestMode(kModeScript);
}

// The order of the tests is the priority: a battle the talk asked for comes before leaving the
// scene, and both are honoured even when pending is set. Only after them do waiting events and the
// return to free roam count.
void CityState::OnSequenceEnd(bool pending) {
    if (CityNetworkDataManager* net = PlayerNetData()) net->ClearPositionFlag(3);
    const CCitySequenceTalk* talk = sequenceManager->Talk();
    if (talk && talk->battlePending) {
        RequestMode(kModeEncounter);
        return;
    }
    if (talk && talk->leavePending) {
        RequestMode(kModeLeave);
        return;
    }
    // Ended at once, or told to the network partners: nothing for the town to do.
    if (pending) return;
    if (eventHub && (eventHub->HasEventOfKind(3) || eventHub->HasEventOfKind(4))) {
        RequestMode(kModeEvent);
        return;
    }
    if (IsModeInterruptible()) RequestMode(kModeFreeRoam);
}

bool CityState::TownSoundsPlaying() {
    SePlayer* se = GetSePlayer();
    bool playing = false;
    // The call stands to the left of the ||, so all three banks are asked even after one was found
    // playing.
    for (const char* bank : {"sound/se_common.sgd", "sound/se_city.sgd", kVoiceBank})
        playing = se->IsPlayingKey(HashName(bank)) || playing;
    return playing;
}

// Tries again each frame until the town's sounds have ended and no scene change is running; the
// town keeps updating meanwhile. With no pending scene nothing is ended and the mode simply goes
// on.
void CityState::LeaveScene(float dt) {
    SceneManager* scenes = GetSceneManager();
    if (!TownSoundsPlaying() && !scenes->IsChanging()) {
        if (const SceneRequest* next = scenes->GetPendingScene()) scenes->EndScene(next->sceneId == 210 ? 0 : 3);
    }
    UpdateFrame(dt);
}

// The first match wins, so a requested companion comes before a companion event, rewards and the
// mail notice. The conditions are read from stored state every free-roam frame: a handler that
// returns without clearing its own is started again.
int CityState::FreeRoamTrigger() const {
    if (::CityState::GetRequestedCompanion(CityStatePtr) != 0) return kModeCompanionChange;
    if (CompanionData::HasPendingEvent(CompanionDataPtr)) return kModeCompanionEvent;
    if (VectorGameState::HasRewards(VectorGameStatePtr)) return kModeRewards;
    // A mail sent by a trigger waits for its notice.
    if (mailTriggers && !mailTriggers->checkTriggers) return kModeMailNotice;
    return kNoMode;
}

// The flag stays set while a script, another mode or a waiting request holds the save back, and is
// cleared once the save has started, so one flag gives one save. Update calls this last, after the
// triggers had their chance to request a mode.
void CityState::CheckAutoSave() {
    if (!sequenceManager->IsIdle() || currentMode != kModeFreeRoam || requestedMode != kNoMode) return;
    if (!GameFlagTest(kAutoSaveFlag)) return;
    GetSaveDataDialog()->StartAutoSave();
    GameFlagClear(kAutoSaveFlag);
}

// Both ends of the fade are black and only the alpha moves: 0 to 255 when dark is true, 255 to 0
// when it is false.
void CityState::FadeBlack(bool dark) {
    const ColorArgb clear = ColorFromArgb(0x00000000u), black = ColorFromArgb(0xFF000000u);
    fader->FadeFromTo(dark ? clear : black, dark ? black : clear, 0.2f);
}

// Null without a player, a controller or its network record; the callers in this file test the
// result before using it.
CityNetworkDataManager* CityState::PlayerNetData() const {
    const PlayerCtrlPc* ctrl = player ? player->Controller() : nullptr;
    return ctrl ? ctrl->NetRecord() : nullptr;
}

// The flags are tested in the order 5, 7, 6, 4, and only the first match acts in a frame.
// Agreement to leave or to switch needs all slots, while a withdrawal or a question needs just
// one.
void CityState::CheckNetworkExit(float dt) {
    // Acts on what the companion slots' players agreed on: everybody leaves
    // (5), everybody switches district (7), somebody withdrew (6) or asked (4).
    const CityNetworkDataManager::Group group = CityNetworkDataManager::TownGroup();
    const int count = CityNetworkDataManager::kGroupSlots;
    CityNetworkDataManager* own = PlayerNetData();
    SceneManager* scenes = GetSceneManager();
    if (CityNetworkDataManager::AllHaveFlag(group.slot, count, 5)) {
        // The scenes are queued in the order they are to follow: 200 or, after a pending network
        // exit, 1010, and then scene 1. The pending mark is used up here.
        SceneRequest next = {200, {201, int32_t(0xA03647FCu), 0}};
        if (pendingNetworkExit) {
            pendingNetworkExit = 0;
            // hostcore offers the town no network menu object to tell: the
            // notice is recorded.
            HostTrace::Event("CityState::NetworkMenuNotice", 0);
            next = SceneRequest{1010, {4, 0, 0}};
        }
        scenes->AppendScene(&next);
        const SceneRequest back = {1, {0, 0, 0}};
        scenes->AppendScene(&back);
        scenes->EndScene(3);
        RequestMode(kModeLeave);
    } else if (CityNetworkDataManager::AllHaveFlag(group.slot, count, 7)) {
        GameRecord* city = CityStatePtr;
        // District 0 becomes 1, and any other value becomes 0. Only the stored district changes at
        // this point.
        city->SetS32(::CityState::kDistrict, ::CityState::GetDistrict(city) == 0 ? 1 : 0);
        player->StopMotion();
        RequestMode(kModeFreeRoam);
    } else if (CityNetworkDataManager::AnyHasFlag(group.slot, count, 6)) {
        if (own) own->ClearPositionFlag(4);
        player->StopMotion();
        RequestMode(kModeFreeRoam);
    } else if (CityNetworkDataManager::AnyHasFlag(group.slot, count, 4)) {
        // Player numbers start at 1 and bits at 0, so player 1 sets bit 0 and player 3 sets bit 2.
        if (own) own->SetPositionBit(6, own->playerNumber - 1);
    }
    UpdateFrame(dt);
}

// Step 0 prepares once; step 1 then repeats whenever the reward system is free. Its first pass
// hands out the rewards, and a later pass that finds none left returns to free roam.
void CityState::GrantRewards(float dt) {
    using namespace VectorGameState;
    GameRecord* game = VectorGameStatePtr;
    RewardSystem* rewards = GetRewardSystem();
    if (modeStep == 0) {
        player->StandBy();
        // A completed third game leaves nothing to hand out.
        if (game->U8(kGameNumber) == 3 && game->S32(kCompletion) != 0) {
            // With the game number back at 0 this test cannot match again for the same finished
            // game.
            game->SetU8(kGameNumber, 0);
            for (int i = 0; i < kRewardCount; ++i) game->SetU32(kRewards + 4 * size_t(i), 0);
        }
        modeStep = 1;
    } else if (!rewards->IsBusy()) {
        if (HasRewards(game)) {
            for (int i = 0; i < kRewardCount; ++i) {
                // Slots are 4 bytes each, so i = 2 reads at kRewards + 8. An id of 0 marks an
                // empty slot. Zeroing each slot after its grant keeps the next pass from granting
                // it twice.
                const size_t at = kRewards + 4 * size_t(i);
                if (const int id = game->S32(at)) rewards->Grant(id, 1, 1, 1);
                game->SetU32(at, 0);
            }
        } else {
            player->StopMotion();
            RequestMode(kModeFreeRoam);
        }
    }
    UpdateFrame(dt);
}

// Swaps the companion behind a black screen: steps 0 and 1 fade out, 6 does the swap, 7 and 8 fade
// back in, and 9 idles until the requested free roam is applied. The gaps in the step numbers have
// no effect.
void CityState::ChangeCompanion(float dt) {
    switch (modeStep) {
        case 0:
            player->StandBy();
            FadeBlack(true);
            modeStep = 1;
            break;
        case 1:
            if (!fader->IsFading()) modeStep = 6;
            break;
        // Runs once, while the screen is black. The old companions are put away before the new one
        // is added, and the request is set to 0 at the end, since FreeRoamTrigger would otherwise
        // start the change again.
        case 6: {
            if (fader->IsFading()) break;
            const Vector3 at = player->Position();
            const int id = ::CityState::GetRequestedCompanion(CityStatePtr);
            GameRecord* record = CompanionDataPtr;
            CompanionData::BeginChange(record);
            companions->PlaceAll(false);
            CompanionData::SetMode(record, 1, -1);
            // A companion already in the record is added with false and flag 3 cleared; an unknown
            // one is added with true and flag 3 set.
            if (CompanionData::FindCompanion(record, id)) {
                companions->AddById(id, false);
                CompanionData::ClearFlag(record, 3);
            } else {
                companions->AddById(id, true);
                CompanionData::SetFlag(record, 3);
            }
            citizens->RegisterCompanions();
            companions->SetSelectedById(id);
            CompanionData::SetCurrent(record, id);
            if (CharacterBase* c = companions->GetCharacterById(id))
                c->Position() = Vector3{at.x + 10.0f, at.y, at.z + 10.0f};
            // A zero-length update comes before the placing, the same pair RefreshArea uses. The
            // new character first stands 10 units off on x and z: a player at (100, 0, 50) gives
            // (110, 0, 60).
            companions->Update(0.0f);
            placeLoader->PlaceCompanion();
            placeLoader->Apply();
            ::CityState::SetRequestedCompanion(CityStatePtr, 0);
            modeStep = 7;
            break;
        }
        case 7:
            FadeBlack(false);
            modeStep = 8;
            break;
        case 8:
            if (fader->IsFading()) break;
            player->StopMotion();
            RequestMode(kModeFreeRoam);
            RebuildCollisionList(true);
            modeStep = 9;
            break;
        default:
            break;
    }
    UpdateFrame(dt);
}

// Same pattern as ChangeCompanion, with the parting script played before the fade. The script
// begins only when actionWindowB has finished sliding, and the companion is removed at step 7,
// under black, leaving -1 as the current one.
void CityState::PartCompanion(float dt) {
    switch (modeStep) {
        case 0:
            player->StandBy();
            modeStep = 1;
            break;
        case 1:
            if (actionWindowB->SlideState() != 0) break;
            sequenceManager->StartScript(kPartingScript, kPartingLabel);
            modeStep = 2;
            break;
        case 2:
            if (!sequenceManager->IsIdle()) break;
            player->StandBy();
            modeStep = 3;
            break;
        case 3:
            FadeBlack(true);
            modeStep = 4;
            break;
        case 4:
            if (!fader->IsFading()) modeStep = 7;
            break;
        case 7:
            CompanionData::BeginChange(CompanionDataPtr);
            companions->PlaceAll(false);
            placeLoader->Apply();
            ::CityState::SetRequestedCompanion(CityStatePtr, 0);
            CompanionData::SetCurrent(CompanionDataPtr, -1);
            CompanionData::SetMode(CompanionDataPtr, 1, -1);
            RebuildCollisionList(true);
            modeStep = 8;
            break;
        case 8:
            FadeBlack(false);
            modeStep = 9;
            break;
        case 9:
            if (fader->IsFading()) break;
            player->StopMotion();
            RequestMode(kModeFreeRoam);
            modeStep = 10;
            break;
        default:
            break;
    }
    UpdateFrame(dt);
}

// Plays the waiting event's script with the current companion, then draws and grants a reward, and
// returns to free roam once the reward system is done.
void CityState::RunCompanionEvent(float dt) {
    switch (modeStep) {
        case 0: {
            CompanionManager::Slot* slot = companions->FindCurrent();
            if (!slot) {
                // Cleared flags end hostcore's waiting event for good; with
                // no companion selected either, EndEvent does nothing and
                // free roam comes back to the event.
                companions->EndEvent();
                RequestMode(kModeFreeRoam);
                break;
            }
            int id = slot->character->scriptId;
            // A character without a script id falls back to the little-endian number at byte 4 of
            // its record: 2C 01 00 00 reads as 300. The id picks the script label and is also the
            // key under which the script finds the character.
            if (id == 0 && slot->character->record) id = ReadS32LE(slot->character->record + 4);
            sequenceManager->StartScript(kCompanionEventScript, CharacterBase::IsListedId(id)
                                                                    ? kCompanionEventListedLabel
                                                                    : kCompanionEventLabel);
            if (CCitySequenceCharManager* scriptCharacters = sequenceManager->Registry())
                scriptCharacters->Regist(id, slot->character);
            player->StandBy();
            modeStep = 1;
            break;
        }
        case 1:
            if (!sequenceManager->IsIdle()) break;
            {
                // A draw of -1 (no selected companion, or no parameters at
                // all) leaves the event's flags set, and free roam comes back
                // to the event; with parameters the fallback item is always drawn.
                const int item = companions->DrawEventReward();
                HostTrace::Event("CityState::CompanionReward", item);
                // Item 0 counts as a valid draw here, unlike in the reward slots of GrantRewards,
                // where 0 means empty.
                if (item >= 0) {
                    companions->EndEvent();
                    GetRewardSystem()->Grant(item, 1, 1, 1);
                }
            }
            modeStep = 2;
            break;
        case 2:
            if (GetRewardSystem()->IsBusy()) break;
            RequestMode(kModeFreeRoam);
            modeStep = 3;
            break;
        default:
            break;
    }
    UpdateFrame(dt);
}

// The icon moves only through the UpdateFrame call at the end; without it step 1 would never see
// the icon finish.
void CityState::NoticeMail(float dt) {
    SePlayer* se = GetSePlayer();
    switch (modeStep) {
        case 0:
            player->StandBy();
            // The handle is kept in a member because the cue is stopped in a later frame.
            noticeSound = se->PlayCueHandle(HashName("sound/se_city.sgd"), kMailCue, 0);
            mailIcon->SetHoldFrames(1);
            mailIcon->SetIndex(1);
            modeStep = 1;
            break;
        case 1:
            // The icon slides in, holds a frame and slides out before the cue
            // stops: it is done once it has removed itself.
            if (mailIcon->CurrentIndex() >= 0) break;
            se->StopHandle(noticeSound, 0);
            mailIcon->SetHoldFrames(0);
            mailIcon->SetIndex(-1);
            modeStep = 2;
            break;
        // While the menu is flagged open, Update returns before it reaches the handlers, so step 3
        // waits until the player has closed it. Setting checkTriggers stops FreeRoamTrigger from
        // asking for this notice again.
        case 2:
            GetGameMenu()->Open(5, 0, 3, 0);
            // The notice is dealt with; the phone menu lets mails through again.
            mailTriggers->checkTriggers = 1;
            mailTriggers->suppress = 0;
            modeStep = 3;
            break;
        case 3:
            player->StopMotion();
            RequestMode(kModeFreeRoam);
            modeStep = 4;
            break;
        default:
            break;
    }
    UpdateFrame(dt);
}
}  // namespace city
