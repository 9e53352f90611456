/*
 * Stores what scripts say about a talk and, once a script has ended, turns the scene request it
 * left into flags for the town. The commands only write fields; Update follows the manager's
 * state, clearing the request flags in state 1 and sorting the request in state 3. Without a
 * manager Update does nothing.
 */
#include "scene/city/sequence/city_sequence_talk.h"

#include "host/Adhoc.h"
#include "host/CityState.h"
#include "host/ExecLink.h"
#include "host/GameData.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kTalkUnit[] = "scene/city/sequence/city_sequence_talk";
}

void CCitySequenceTalk::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    SequenceCommandTable* table = e->GetCommandTable();
    // Both keys share one handler, which goes by the name of each record and not by the key that
    // called it.
    SequenceRegisterCommand(table, kTalkResultKey, &ResultCommand, this);
    SequenceRegisterCommand(table, kTalkValue2Key, &ResultCommand, this);
    SequenceRegisterCommand(table, kCloseKey, &CloseCommand, this);
    SequenceRegisterCommand(table, kSpeakerKey, &SpeakerCommand, this);
}

// Keeps the value here and in the city record. A 2 also zeroes the talk byte; a 3 zeroes both the
// talk byte and the talk flag; other values touch neither.
void CCitySequenceTalk::SetTalkResult(int value) {
    talkResult = value;
    GameRecord* city = CityStatePtr;
    ::CityState::SetTalkResult(city, value);
    if (value == 2 || value == 3) city->SetU8(::CityState::kTalkByte, 0);
    if (value == 3) ::CityState::SetTalkFlag(city, 0);
}

// Records are told apart by their name key (only seqc's declarations give
// them); other records are ignored. No count or type check.
void CCitySequenceTalk::ResultCommand(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    CCitySequenceTalk* self = static_cast<CCitySequenceTalk*>(owner);
    // One call may carry both values; if a name comes twice, the later record wins.
    for (int i = 0; args && i < argc; ++i) {
        if (args[i].name == kTalkResultKey) self->SetTalkResult(args[i].Int());
        if (args[i].name == kTalkValue2Key) self->talkValue2 = args[i].Int();
    }
}

void CCitySequenceTalk::CloseCommand(SequenceWaitRef*, int, const SequenceArgument*, int*, void* owner) {
    static_cast<CCitySequenceTalk*>(owner)->closeRequested = 1;
}

void CCitySequenceTalk::SpeakerCommand(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace SequenceArgs;
    Count(argc, 1, kTalkUnit, __LINE__);
    static_cast<CCitySequenceTalk*>(owner)->speakerId = Int(argc, args, 0, kTalkUnit, __LINE__);
}

void CCitySequenceTalk::Update(float) {
    if (!manager) return;
    if (manager->state == 1) {
        battlePending = sceneRequestPending = leavePending = 0;
    } else if (manager->state == 3) {
        SortRequest();
        speakerId = 0;
    }
}

void CCitySequenceTalk::SortRequest() {
    SceneManager* scenes = GetSceneManager();
    const SceneRequest* r = scenes->GetPendingScene();
    // Without a request the flags keep the values they had.
    if (!r) return;
    sceneRequestPending = 1;
    const bool network = CityState::IsNetworkMode();
    switch (r->sceneId) {
        case 2:
            battlePending = 1;
            break;
        case 3:
            // Ends the scene directly, so neither the battle nor the leave flag is raised.
            scenes->EndScene(3);
            break;
        case 7:
        case 8:
            // In network mode the partners get the request's second argument and the town is not
            // told to leave.
            if (network)
                GetNetSession()->SendValue(5, r->arg[1]);
            else
                leavePending = 1;
            break;
        case 150:
            // The link record is prepared before the leave flag is raised.
            ExecLinkRecord::Prepare(ExecLinkPtr);
            leavePending = 1;
            break;
        case 1010:
            // The first argument picks the message: 2 sends number 6, 4 sends number 7, others
            // send nothing. The town stays in each case.
            if (r->arg[0] == 2) GetNetSession()->SendValue(6, r->arg[1]);
            if (r->arg[0] == 4) GetNetSession()->SendValue(7, r->arg[1]);
            break;
        default:
            leavePending = 1;
    }
    HostTrace::Event("CCitySequenceTalk::SceneRequest", r->sceneId, sceneRequestPending, battlePending, leavePending);
}
}  // namespace city
