// The town's mode machine: requests, their application at the start of a
// frame, the handlers of the special modes and the hand-over to other scenes.
#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/city/CDossierBase.h"
#include "scene/city/CityState.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {

void CityState::RequestMode(int mode) {
    previousMode = currentMode;
    requestedMode = mode;
    HostTrace::Event("CityState::RequestMode", mode);
}

void CityState::ApplyRequestedMode() {
    if (requestedMode == kNoMode) return;
    // The chat balloons and the updaters are not built yet: nothing to close or switch.
    if (requestedMode == kModeEncounter) {
        // Does not pass the current camera's data yet (no camera manager).
        if (dossier) dossier->StartEncounter(nullptr, sessionKind == 1);
        // The citizens' encounter view is not built yet.
        if (sequenceManager) sequenceManager->flags |= CitySequenceManager::kFlagEncounter;
    }
    currentMode = requestedMode;
    requestedMode = kNoMode;
    modeStep = 0;
    HostTrace::Event("CityState::Mode", currentMode);
}

bool CityState::IsModeInterruptible() const {
    return currentMode != kModeCompanionParting && currentMode != kModeCompanionEvent;
}

bool CityState::IsBusy() const {
    const int mode = EffectiveMode();
    if (mode == kModeCompanionChange || mode == kModeCompanionParting || mode == kModeCompanionEvent) return true;
    if (sequenceManager && (sequenceManager->IsSkipRequested(true) || !sequenceManager->IsIdle())) return true;
    // The place loader is not built yet: it is never busy.
    return false;
}

bool CityState::CanOpenMenu() const {
    if (!sequenceManager || !sequenceManager->IsIdle()) return false;
    if (dossier && dossier->IsBusy()) return false;
    const int mode = EffectiveMode();
    if (mode != kModeFreeRoam && mode != kModeEvent) return false;
    // The place loader, crimes, vector-game rewards and companion events
    // are not built yet and hold nothing back.
    return !GetSceneManager()->IsChanging() && sessionKind != 1 && (!player || player->GetState() != 3);
}

void CityState::OnSequenceStart() {
    if (currentMode != kModeCompanionParting && currentMode != kModeCompanionEvent) RequestMode(kModeScript);
}

void CityState::OnSequenceEnd(bool skipped) {
    // The network data's position flags are not built yet.
    const SequenceCallRecord& call = sequenceManager->callRecord;
    if (call.battleQueued) {
        RequestMode(kModeEncounter);
        return;
    }
    if (call.sceneChangeQueued) {
        RequestMode(kModeLeave);
        return;
    }
    if (skipped) return;
    // The event hub is not built yet: no town event of kind 3 or 4 runs.
    if (IsModeInterruptible()) RequestMode(kModeFreeRoam);
}

bool CityState::TownSoundsPlaying() {
    SePlayer* se = GetSePlayer();
    bool playing = false;
    for (const char* bank : {"sound/se_common.sgd", "sound/se_city.sgd", "sound/voice_city_all.sgd"})
        playing = se->IsPlayingKey(HashName(bank)) || playing;
    return playing;
}

void CityState::LeaveScene(float dt) {
    SceneManager* scenes = GetSceneManager();
    if (!TownSoundsPlaying() && !scenes->IsChanging()) {
        if (const SceneRequest* next = scenes->GetPendingScene()) scenes->EndScene(next->sceneId == 210 ? 0 : 3);
    }
    UpdateFrame(dt);
}
}  // namespace city
