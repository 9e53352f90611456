#include "host/Figure.h"
#include "host/Trace.h"
#include "scene/battle/fighter/FighterMotion.h"

#include <boost/shared_ptr.hpp>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

const int FighterMotion::kBlockFirst[kKeyBlocks] = {0, 20, 75, 130, 170, 247, 248};
const int FighterMotion::kBlockWords[kKeyBlocks] = {20, 55, 55, 40, 77, 1, 1};

FighterMotion::FighterMotion() : fighter(nullptr) { SetUp(nullptr); }

FighterMotion::~FighterMotion() {}

void FighterMotion::SetUp(Fighter* f) {
    Clear();
    fighter = f;
    std::memset(keys, 0, sizeof(keys));
    finished = 0;
    soundEvents.SetUp(f, &attack);
    signalEvents.SetUp(f, &attack);
    effectEvents.SetUp(f, &attack);
}

void FighterMotion::ClearLibrary() { library.Clear(); }

void FighterMotion::SetKeyBlock(int block, const void* data) {
    if (block < 0 || block >= kKeyBlocks || !data) return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (int i = 0; i < kBlockWords[block]; ++i) keys[kBlockFirst[block] + i] = ReadU32LE(p + 4 * i);
}

uint32_t FighterMotion::GetKey(int index) const { return index >= 0 && index < kKeyCount ? keys[index] : 0; }

bool FighterMotion::Change(uint32_t key, uint32_t newPlayFlags, bool common, Fighter* owner) {
    MotionLibrary* from = &library;
    BattleManager* m = BattleManager::Current();
    if (common)
        from = m ? m->motionLibrary : nullptr;
    else if (owner && owner->motion)
        from = &owner->motion->library;
    if (!BattleMotionBase::Play(key, newPlayFlags, from)) {
        // The action's timing now comes from a motion it did not ask for:
        // a disc that lacks a motion shows here, not as a quiet wrong move.
        HostTrace::Event("FighterMotion::Missing", fighter ? fighter->slot : -1, key, common ? 1 : 0);
        return false;
    }
    if (!IsNewMotion()) return false;

    // Play-flag bit 1 restores nothing. Its description stops at "the body's
    // position is set back to its previous position": the body record keeps
    // no previous position, and nothing says when one would be taken.
    if ((playFlags & kPlayBodyYaw) && fighter && fighter->facing)
        fighter->facing->angles.y = fighter->facing->motionAngles.y;
    // The figure plays the motion itself: its root movement carries the
    // skeleton, so the body points and the footprint follow a step-in.
    if (fighter && fighter->model) fighter->model->SetMotion(motion.Get(), int(playFlags & kPlayBlend));
    effectEvents.suppressed = 0;
    effectEvents.noFollowUp = 0;
    signalEvents.signal = 0;
    if (fighter && fighter->push) fighter->push->ClearContactBytes();
    return true;
}

bool FighterMotion::Play(uint32_t key, uint32_t newPlayFlags, bool common, Fighter* owner) {
    motionKey = 0;
    return Change(key, newPlayFlags, common, owner);
}

void FighterMotion::Advance() {
    const uint32_t before = flags;
    BattleMotionBase::Advance();
    if (!(attack.flags & kAttackHoldsShade)) return;
    if (flags & kMotionHoldMarked)
        flags = (flags & ~uint32_t(kMotionHoldMarked)) | kMotionHold;
    else if (before & kMotionFresh)
        flags |= kMotionHoldMarked;
}

bool FighterMotion::ApplyKindFlags() {
    if (!fighter) return false;
    fighter->flags &= ~uint32_t(kFighterLying1 | kFighterLying2 | kFighterKneeling);
    const int kind = attack.kind;
    if (kind == 2) {
        fighter->flags |= kFighterKneeling;
    } else if (kind >= 8 && kind <= 21) {
        fighter->flags |= (kind & 1) ? kFighterLying2 : kFighterLying1;
    } else {
        return false;
    }
    return true;
}

// A fighter that goes down at the end of its motion lies afresh: an injury
// mark left from an earlier hand-over must not pick its lying motion.
bool FighterMotion::EndMotion(bool force) {
    if (!IsEnd() && !force) return false;
    ApplyKindFlags();
    if (!fighter) return true;
    const bool stayDown = (fighter->flags & kFighterStayDown) != 0;
    int next = 0;
    if (IsDownKind())
        next = stayDown ? 33 : 40;
    else if (IsKneelKind())
        next = stayDown ? 34 : 39;
    else if (attack.kind == 3)
        next = 35;
    if (next == 33 && fighter->action && fighter->action->down) fighter->action->down->SetInjuryMark(0, 0);
    if (fighter->action) fighter->action->ChangeActionLocked(next);
    return true;
}

bool FighterMotion::InWindowA() const {
    const BattleManager* m = BattleManager::Current();
    const float extension = m && m->skillTable ? m->skillTable->GetWindowExtension(fighter) : 0.0f;
    return float(attack.windowA[0]) <= frame && frame <= float(attack.windowA[1]) + extension;
}

bool FighterMotion::InWindowB() const { return float(attack.windowB[0]) <= frame && frame <= float(attack.windowB[1]); }
