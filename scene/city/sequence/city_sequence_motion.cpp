/*
 * Lets scripts change how a character moves. Select stores a key, the base and one-shot commands
 * turn that key into a character through Selected, and Update later brings ended motions back to
 * the base motion. They share the registry, whose entries Update walks, and the baseMotionApplied
 * flag on the character. Update also clears the selection, so a script has to select again after
 * it.
 */
#include "scene/city/sequence/city_sequence_motion.h"

#include "scene/city/character/CharacterBase.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kMotionUnit[] = "scene/city/sequence/city_sequence_motion";
}

// Order matters here: Regist picks the handler by index modulo 3, as Select, Base, OneShot.
// 0x52808754 is at index 5, and 5 % 3 is 2, so it runs OneShot.
const uint32_t CCitySequenceMotion::kKeys[12] = {0x5111DC8E, 0x2159573A, 0x52808757, 0x5111DC8D,
                                                 0x21595739, 0x52808754, 0x5111DC8C, 0x21595738,
                                                 0x52808755, 0x5111DC8B, 0x2159573F, 0x52808752};

void CCitySequenceMotion::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    const SequenceCommandFn fns[3] = {&Select, &Base, &OneShot};
    for (int i = 0; i < 12; ++i) SequenceRegisterCommand(e->GetCommandTable(), kKeys[i], fns[i % 3], this);
    selectedKey = 0;
}

// Registers the character it finds, because Update restores only what the registry holds. The
// callers do nothing on null.
CharacterBase* CCitySequenceMotion::Selected() {
    CharacterBase* c = registry ? registry->Find(selectedKey) : nullptr;
    // A full registry refuses it: the character still moves, but is not restored.
    if (c) registry->Regist(selectedKey, c);
    return c;
}

void CCitySequenceMotion::Update(float) {
    selectedKey = 0;
    if (!registry) return;
    for (int i = 0; i < registry->count; ++i) {
        CharacterBase* c = registry->entries[i].character;
        if (!c || c->baseMotionApplied || !c->motion.ended) continue;
        c->motion.loop = 1;
        c->ChangeMotion(c->baseMotion, true);
        // Keeps the next Update from restarting the base motion.
        c->baseMotionApplied = 1;
    }
}

void CCitySequenceMotion::Select(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace SequenceArgs;
    Count(argc, 1, kMotionUnit, __LINE__);
    Type(argc, args, 0, kSequenceInt, kMotionUnit, __LINE__);
    static_cast<CCitySequenceMotion*>(owner)->selectedKey = Int(argc, args, 0, kMotionUnit, __LINE__);
}

void CCitySequenceMotion::Base(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace SequenceArgs;
    Count(argc, 1, kMotionUnit, __LINE__);
    Type(argc, args, 0, kSequenceName, kMotionUnit, __LINE__);
    const uint32_t m = Key(argc, args, 0, kMotionUnit, __LINE__);
    CharacterBase* c = static_cast<CCitySequenceMotion*>(owner)->Selected();
    if (!c) return;
    if (m != 0) {
        c->baseMotion = m;
        c->motion.loop = 1;
        c->ChangeMotion(m, true);
    } else {
        // A zero key leaves baseMotion as it was; with the flag at 0, Update returns to that base
        // once the standing motion ends.
        c->PlayMotionIndex(kStandMotion);
        c->baseMotionApplied = 0;
    }
}

void CCitySequenceMotion::OneShot(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace SequenceArgs;
    Count(argc, 2, kMotionUnit, __LINE__);
    Type(argc, args, 0, kSequenceName, kMotionUnit, __LINE__);
    Type(argc, args, 1, kSequenceInt, kMotionUnit, __LINE__);
    const uint32_t m = Key(argc, args, 0, kMotionUnit, __LINE__);
    CharacterBase* c = static_cast<CCitySequenceMotion*>(owner)->Selected();
    if (!c) return;
    if (m != 0)
        c->ChangeMotion(m, true);
    else
        c->PlayMotionIndex(kStandMotion);
    // Played once: its end brings the base motion back.
    c->motion.loop = 0;
    c->baseMotionApplied = 0;
}
}  // namespace city
