/*
 * Pins a fighter to the wall face it hit, turns it square to that face and keeps it there for a
 * time that depends on its health. Update() walks through four stages: pin and start motion, turn
 * while that motion plays, loop until the recovery timer ends, then recover. Pin() fixes the
 * geometry once on entry, and the side it finds selects the motions of all later stages.
 */
#include "scene/battle/action/ActionLean.h"

#include <algorithm>
#include <cmath>

#include "host/BgCollision.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterRecoveryTimer.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kStartKey[2] = {0x550B09E5, 0x550B09E6};
constexpr uint32_t kLoopKey[2] = {0xD3EE6C20, 0xD3EE6C23};
constexpr uint32_t kRecoverKey[2] = {0x52D1CE7F, 0x52D1CE7C};
constexpr uint32_t kLeanPlayFlags = 7;
constexpr uint32_t kLeanProbe = 1;
constexpr float kDegrees = 57.29577951f;
}  // namespace

const char* ActionLean::GetName() { return "LEAN"; }

bool ActionLean::IsStunned() const { return fighter && fighter->GetActionId() == 36 && (options & 1); }

// Below a quarter of health the answer is a flat 300 ticks, whatever the count in a row. Otherwise
// full health gives 6 - 4 = 2 seconds, or 120 ticks, for a first lean, and a third one in a row
// hits the floor of 0.5 seconds, or 30 ticks.
float ActionLean::Duration() const {
    const float h = fighter && fighter->health ? fighter->health->ratio : 1.0f;
    if (h < 0.25f) return 300.0f;
    return std::max(0.5f, 6.0f - 4.0f * h - float(leansInRow)) * 60.0f;
}

// Pins the body against the contacted face, a little in front of it.
void ActionLean::Pin() {
    BattleManager* m = BattleManager::Current();
    const BgFace* face = fighter->stageResult.face;
    static const Vector3 kNoFace{0, 0, -1};
    // Keeps a pointer, not a copy; kNoFace is static so that its address stays valid after Pin()
    // returns.
    wallNormal = face ? &face->normal : &kNoFace;
    const Vector3 n = *wallNormal;
    const float yaw = fighter->GetYaw() / kDegrees;
    // Dot product of the facing direction with the wall normal: zero or more means the fighter
    // looks away from the wall.
    backToWall = std::sin(yaw) * n.x + std::cos(yaw) * n.z >= 0.0f;
    wallNormalYaw = std::atan2(n.x, n.z) * kDegrees;
    targetYaw = backToWall ? wallNormalYaw : wallNormalYaw + 180.0f;
    // Brings the sum back into range: a normal yaw of 90 when facing the wall gives 270, which
    // becomes -90.
    if (targetYaw > 180.0f) targetYaw -= 360.0f;
    const Vector3 anchor = fighter->body ? fighter->body->position : Vector3{0, 0, 0};
    const Vector3 p = m && m->stage ? m->stage->PointOnFace(face, anchor) : anchor;
    leanPoint = Vec3Along(p, n, 4.0f);
    gripPoint = Vec3Along(p, n, backToWall ? 2.0f : 5.0f);
    PlaceBodyAt(leanPoint);
}

void ActionLean::Update(float) {
    if (!fighter || !fighter->action || !fighter->motion) return;
    BattleManager* m = BattleManager::Current();
    FighterMotion* motion = fighter->motion;
    if (fighter->push) fighter->push->SetFirm();
    switch (step) {
        case 0:
            ++leanCount;
            Pin();
            side = backToWall ? 0 : 1;
            motion->Play(kStartKey[side], 1, true, nullptr);
            fighter->flags |= kFighterStayDown;
            if (m && m->announcer) m->announcer->SayPlayerInTrouble(fighter);
            LeaveContacts();
            step = 1;
            return;
        case 1: {
            const float turn = 2.0f * (m ? m->frameTicks : 1.0f);
            // The turn stands first in the condition so that it still runs after bit 0 is set; the
            // bit makes the mash prompt open once.
            if (fighter->turnRequest && fighter->turnRequest->TurnTowards(targetYaw, turn) && !(options & 1)) {
                options |= 1;
                OpenMashPrompt();
            }
            ActionOuch::ApplyGrappleHit(fighter->lastAttacker, fighter, &motion->attack.hits[0]);
            if (motion->IsEnd()) {
                // Read before leansInRow goes up, so this lean is not counted against itself.
                const float ticks = Duration();
                motion->Play(kLoopKey[side], kLeanPlayFlags, true, nullptr);
                if (fighter->recoveryTimer) fighter->recoveryTimer->Set(2, ticks);
                ++leansInRow;
                step = 2;
            }
            return;
        }
        case 2: {
            // Without a timer the lean counts as run out at once, so the fighter cannot get stuck
            // here.
            const bool ranOut = fighter->recoveryTimer ? fighter->recoveryTimer->Update() : true;
            if (ranOut || IsBattleDecided()) {
                motion->Play(kRecoverKey[side], kLeanPlayFlags, true, nullptr);
                // Ends IsStunned() already while the recovery motion is still to play.
                options &= ~1u;
                step = 3;
            }
            return;
        }
        default:
            if (motion->frame > float(motion->attack.frameF)) {
                if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.5f);
                if (m && m->stage) m->stage->SetContact(fighter, kLeanProbe, nullptr, 1.0f);
            }
            motion->EndMotion(false);
            return;
    }
}
