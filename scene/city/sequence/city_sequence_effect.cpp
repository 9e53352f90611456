/*
 * Starts an effect for a script command and, if the script asks for it, holds the script until the
 * effect is over. Command reads the effect's key, a character key, three coordinates and a wait
 * switch, works out the position and plays the effect through the town's effects object. The wait
 * keeps only the instance pointer and passes it to the effect manager at each update.
 */
#include "scene/city/sequence/city_sequence_effect.h"

#include <boost/shared_ptr.hpp>

#include "host/Effects.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/ui/CCityPostEffect.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kEffectUnit[] = "scene/city/sequence/city_sequence_effect";
}

void CitySequenceEffect::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    SequenceRegisterCommand(e->GetCommandTable(), kKey, &Command, this);
}

// The manager forgets a played-out effect: ask it rather than read the instance.
bool CitySequenceEffectWait::Update(float) { return effect && GetEffectManager()->IsRunning(effect); }

void CitySequenceEffect::Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace SequenceArgs;
    Count(argc, 6, kEffectUnit, __LINE__);
    const uint32_t types[6] = {kSequenceName,  kSequenceInt,   kSequenceFloat,
                               kSequenceFloat, kSequenceFloat, kSequenceInt};
    for (int i = 0; i < 6; ++i) Type(argc, args, i, types[i], kEffectUnit, __LINE__);
    const uint32_t key = Key(argc, args, 0, kEffectUnit, __LINE__);
    const int who = Int(argc, args, 1, kEffectUnit, __LINE__);
    Vector3 pos{Float(argc, args, 2, kEffectUnit, __LINE__), Float(argc, args, 3, kEffectUnit, __LINE__),
                Float(argc, args, 4, kEffectUnit, __LINE__)};
    const bool waits = Int(argc, args, 5, kEffectUnit, __LINE__) != 0;
    CCitySequenceCharManager* registry = static_cast<CitySequenceEffect*>(owner)->registry;
    // Key 0 means the coordinates are a town position; otherwise they are an offset. Offset (1, 0,
    // 2) from a character at (10, 0, 5) gives (11, 0, 7). A character that is not registered
    // leaves the coordinates as they are.
    if (who != 0 && registry) {
        if (const CharacterBase* c = registry->Find(who)) {
            pos.x += c->Position().x;
            pos.y += c->Position().y;
            pos.z += c->Position().z;
        }
    }
    CityState* city = CityState::Instance();
    // Without a town or its effects object nothing plays, and the script goes on at once.
    EffectInstance* effect = city && city->effects ? city->effects->Play(key, &pos) : nullptr;
    // No instance: nothing to wait for.
    if (waits && effect) wait->reset(new CitySequenceEffectWait(effect));
}
}  // namespace city
