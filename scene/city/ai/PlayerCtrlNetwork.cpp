#include "scene/city/ai/PlayerCtrlNetwork.h"

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/Motion.h"
#include "host/NameHash.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {

PlayerCtrlNetworkPc::PlayerCtrlNetworkPc() { flags |= kReplay; }

void PlayerCtrlNetworkPc::Update(float dt) {
    if (!character || !netRecord) return;
    CityNetworkDataManager* r = netRecord;
    const int forced = r->ForcedState();
    if (forced != CityNetworkDataManager::kNoForcedState) {
        state = forced;
        if (forced == kForcedFallState) character->ChangeMotion(CharacterBase::kFallbackPlayer, true);
        character->motion.loop = 1;
        character->motion.Update(dt);
        return;
    }
    r->Update(true, dt);
    const uint8_t* s = r->Sample(CityNetworkDataManager::SelectSample(r->PlaybackFrames(true)));
    const int sampleState = s[18];
    if (sampleState == state) {
        stateTime += dt;
    } else {
        state = sampleState;
        stateTime = 0.0f;
    }
    if (state != 0 && state != 1 && state != 10) lockTime = 1.0f;
    if (lockTime > 0.0f) lockTime -= dt;

    const uint32_t key = ReadU32LE(s);
    if (key != 0 && key != character->motionKey) {
        // Out of the talk pose the next motion cuts in; any other blends.
        const bool cut = character->motionKey == HashName("MB_V1628");
        character->ChangeMotion(key, !cut);
    }
    character->motion.loop = 0;
    character->blendDecay = key == kRunStop ? 9.0f : 3.0f;

    CityNetworkDataManager::GetSamplePosition(s, &character->Position());
    character->rotate.angles.y = AngleNormalize360(CityNetworkDataManager::GetSampleAngle(s));
    character->motion.position = CityNetworkDataManager::GetSampleRate(s);
    character->motion.ended = 0;
    ApplyPresence(ReadU16LE(s + 16));
}

void PlayerCtrlNetworkPc::ApplyPresence(int samplePlace) {
    const int place = ::CityState::GetPlace(CityStatePtr);
    if (samplePlace == place)
        character->stateFlags |= CharacterBase::kVisible;
    else
        character->stateFlags &= uint8_t(~CharacterBase::kVisible);
    const bool wasActive = (character->stateFlags & CharacterBase::kActive) != 0;
    CityState* city = CityState::Current();
    // The record's newest sample on the local place stands for the group
    // query IsOnLocalPlace, whose companion-slot characters the network
    // controllers do not reach yet.
    bool active = !netRecord->IsGone() && samplePlace == place;
    if (city && city->sequenceManager && (city->sequenceManager->flags & CitySequenceManager::kFlagPoseSwap)) active = false;
    if (active)
        character->stateFlags |= CharacterBase::kActive;
    else
        character->stateFlags &= uint8_t(~CharacterBase::kActive);
    if (active != wasActive && city) city->RefreshCitizens();
}
}  // namespace city
