#include "scene/battle/action/ActionWeapon.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kWeaponPlayFlags = 7;
constexpr uint32_t kWeaponProbeBody = 683;
const uint32_t kDropKeys[6] = {0xB9E3A00E, 0xB9E3A00E, 0xB9E3A00D, 0xB9E3A00E, 0xB9E3A00C, 0xB9E3A00E};
const uint32_t kPickKeys[6] = {0x6E759BE1, 0x6E759BE1, 0x6E759BE2, 0x6E759BE1, 0x6E759BE3, 0x6E759BE1};
const uint32_t kThrowKeys[6] = {0x0A289B68, 0x8B453915, 0x07EF5FE2, 0x0A289B68, 0x849986B3, 0x0A289B68};
const uint32_t kCatchKeys[6] = {0xA047D8E8, 0xA047D8E8, 0xA047D8EA, 0xA047D8E8, 0xA047D8E1, 0xA047D8E8};
const ActionLabel kWeaponLabels[] = {{60, "WPN_DROP"}, {61, "WPN_PICKUP"}, {62, "WPN_THROW"}, {67, "WPN_FLY_CATCH"}};
}  // namespace

const char* ActionWeapon::GetName() { return LabelOf(kWeaponLabels, ""); }

bool ActionWeapon::CanPickUp(const Fighter* f) { return f && !(f->flags & kFighterHoldsWeapon); }

uint32_t ActionWeapon::KindMotion(const uint32_t (&keys)[6]) const {
    const int kind = fighter->heldWeapon ? fighter->heldWeapon->GetKind() : 1;
    return keys[(kind >= 1 && kind <= 6) ? kind - 1 : 0];
}

void ActionWeapon::LetGo(int how) {
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        motion->Play(KindMotion(how == 2 ? kThrowKeys : kDropKeys), kWeaponPlayFlags, true, fighter);
        step = 1;
        return;
    }
    // Only a weapon this fighter holds is let go: the link a lost pick-up
    // leaves names a weapon in another fighter's hands, which a release would
    // tear out of them.
    if (motion->PassedFrame(motion->attack.frameSetC[0]) && (fighter->flags & kFighterHoldsWeapon)) {
        if (fighter->heldWeapon) fighter->heldWeapon->Release(how, motion->speed * motion->attack.rate);
        fighter->heldWeapon = nullptr;
        fighter->flags &= ~uint32_t(kFighterHoldsWeapon);
    }
    motion->EndMotion(false);
}

void ActionWeapon::Update(float dt) {
    if (!fighter || !fighter->motion) return;
    BattleManager* m = BattleManager::Current();
    if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.5f);
    if (m && m->stage) m->stage->SetContact(fighter, kWeaponProbeBody, nullptr, 0.5f);
    FighterMotion* motion = fighter->motion;
    BattleWeapon* weapon = fighter->heldWeapon;
    switch (fighter->GetActionId()) {
    case 60:
        LetGo(1);  // knocked away from the hands, not the plain drop flight
        break;
    case 62:
        LetGo(2);
        break;
    case 61:
        if (step == 0) {
            motion->Play(KindMotion(kPickKeys), kWeaponPlayFlags, true, fighter);
            if (weapon && fighter->body) pickYaw = AngleToXZ(&fighter->body->position, &weapon->position);
            step = 1;
        }
        if (motion->frame < float(motion->attack.frameSetC[0]) && fighter->turnRequest)
            fighter->turnRequest->TurnTowards(pickYaw, 20.0f * dt);
        // A weapon another fighter took first is left alone: the link stays,
        // the holding flag does not come.
        if (motion->PassedFrame(motion->attack.frameSetC[0]) && weapon && !weapon->IsHeld()) {
            fighter->flags |= kFighterHoldsWeapon;
            weapon->Hold(fighter);
        }
        if (motion->EndMotion(false)) guardLatch = (fighter->flags & kFighterLockHeld) ? 1 : 0;
        break;
    case 67:
        if (step == 0) {
            motion->Play(KindMotion(kCatchKeys), kWeaponPlayFlags, true, fighter);
            Fighter* thrower = weapon ? weapon->lastHolder : nullptr;
            // A fighter catching its own throw took the weapon from no one:
            // counting it would credit a catch from an opponent that never was.
            if (thrower && thrower != fighter && !fighter->IsTeammate(thrower)) ++caughtCount;
            step = 1;
            break;
        }
        motion->EndMotion(false);
        break;
    default:
        HoldOneStepThenWalk();
        break;
    }
}
