/*
 * Gives scripts two actions on the current place: entering another one, and putting its people
 * back. Both go through placeLoader, which has to be set from outside after construction; while it
 * is null, those calls are skipped. Restore takes a different path through NetMission when the
 * session kind is 1.
 */
#include "scene/city/sequence/city_sequence_moveplace.h"

#include "host/NetMission.h"
#include "scene/city/CityState.h"
#include "scene/city/event/PlaceLoader.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kMoveplaceUnit[] = "scene/city/sequence/city_sequence_moveplace";
}

// The first two keys both run Move; the third runs Restore.
const uint32_t CCitySequenceMovePlace::kKeys[3] = {0x27034A93, 0x6B11FC59, 0xF3AAC47C};

void CCitySequenceMovePlace::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    SequenceRegisterCommand(e->GetCommandTable(), kKeys[0], &Move, this);
    SequenceRegisterCommand(e->GetCommandTable(), kKeys[1], &Move, this);
    SequenceRegisterCommand(e->GetCommandTable(), kKeys[2], &Restore, this);
}

// The place change runs to its end inside Enter: the script goes on at once.
void CCitySequenceMovePlace::Move(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace SequenceArgs;
    Count(argc, 1, kMoveplaceUnit, __LINE__);
    Type(argc, args, 0, kSequenceInt, kMoveplaceUnit, __LINE__);
    const int place = Int(argc, args, 0, kMoveplaceUnit, __LINE__);
    if (PlaceLoader* loader = static_cast<CCitySequenceMovePlace*>(owner)->placeLoader) loader->Enter(place, true);
}

void CCitySequenceMovePlace::Restore(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace SequenceArgs;
    Count(argc, 1, kMoveplaceUnit, __LINE__);
    // The argument is checked for its type, but its value is not used.
    Type(argc, args, 0, kSequenceInt, kMoveplaceUnit, __LINE__);
    const CityState* city = CityState::Instance();
    if (city && city->sessionKind == 1) {
        NetMission* mission = NetMission::Get();
        // The special people are ended before the ordinary ones are loaded again, and the return
        // keeps the place loader out of it.
        mission->EndSpecialPeople();
        mission->ReloadPeople(0);
        return;
    }
    if (PlaceLoader* loader = static_cast<CCitySequenceMovePlace*>(owner)->placeLoader) loader->Apply();
}
}  // namespace city
