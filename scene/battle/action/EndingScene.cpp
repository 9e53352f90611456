/*
 * Works out where the ending scenes stand, picks fighters from the judge's log or by slot, and
 * poses them. The lookups may return null, and the helpers that move, turn and animate ignore a
 * null fighter, so a result can be passed straight on. Nothing is kept between calls.
 */
#include "scene/battle/action/EndingScene.h"

#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

EndingPoints GetEndingPoints() {
    const Vector3 p0 = Fighter::GetStartPoint(0), p1 = Fighter::GetStartPoint(1);
    EndingPoints e;
    e.mid = Vector3{(p0.x + p1.x) * 0.5f, 0.0f, (p0.z + p1.z) * 0.5f};
    e.yaw = AngleToXZ(&p0, &p1);
    Vector3 d;
    DirectionFromAngle(&d, e.yaw, 10.0f);
    // Subtracting d steps back towards start point 0, so front and back lie 20 apart however far
    // apart the start points are.
    e.front = Vector3{e.mid.x - d.x, e.mid.y - d.y, e.mid.z - d.z};
    e.back = Vector3{e.mid.x + d.x, e.mid.y + d.y, e.mid.z + d.z};
    return e;
}

Fighter* FighterInSlot(int slot) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters || slot < 0 || slot >= BattleFighterManager::kCount) return nullptr;
    return m->fighters->FighterGet(slot);
}

Fighter* JudgeEventFighter(bool lastEvent, bool attacker) {
    BattleManager* m = BattleManager::Current();
    const BattleJudge* judge = m ? m->judge : nullptr;
    // Checked before indexing: a count of 0 would make the last index -1.
    if (!judge || judge->eventCount <= 0 || judge->eventCount > BattleJudge::kMaxEvents) return nullptr;
    const BattleJudge::Event& e = judge->events[lastEvent ? judge->eventCount - 1 : 0];
    return FighterInSlot(attacker ? e.attackerSlot : e.victimSlot);
}

void PlaceFighterAt(Fighter* f, const Vector3& at) {
    if (!f || !f->body) return;
    const Vector3& from = f->body->position;
    // Move takes an offset, not a target: going from x 3 to x 10 passes 7.
    f->body->Move(Vector3{at.x - from.x, at.y - from.y, at.z - from.z});
}

void SetFighterYaw(Fighter* f, float yaw) {
    if (f && f->facing) f->facing->angles.y = f->facing->motionAngles.y = yaw;
}

void PlayCommonMotion(Fighter* f, uint32_t key, uint32_t playFlags) {
    if (f && f->motion) f->motion->Play(key, playFlags, true, nullptr);
}
