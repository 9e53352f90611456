#include "scene/battle/fighter/Fighter.h"

#include <cmath>
#include <cstring>

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/common/EntryCopy.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

uint8_t Fighter::startPoints_[Fighter::kStartPointBytes];

Fighter::Fighter()
    : slot(-1),
      code(0),
      recordIndex(-1),
      flags(0),
      actionId(0),
      killCount(0),
      healthRatio(1.0f),
      bodyPosition{0, 0, 0},
      facing{0, 0, 1},
      yaw(0),
      lightReference(0),
      shadeStrength(0),
      shadeHeld(0),
      bodyScale{1, 1, 1} {}

void Fighter::BuildParts() {
    heat.Reset();
    damageLog.Reset();
    ai.Clear();
}

void Fighter::DestroyParts() {
    ai.Clear();
    slot = -1;
    flags = 0;
}

void Fighter::SetUp(int startSlot, int fighterCode, int record, bool keepModel) {
    (void)keepModel;
    slot = startSlot;
    code = fighterCode;
    recordIndex = record;
    flags = kFighterPresent | kFighterActive;
    actionId = 0;
    healthRatio = 1.0f;
    heat.Reset();
    damageLog.Reset();
    BattleManager* m = BattleManager::Current();
    if (m && m->startInfo && startSlot >= 0 && startSlot < BattleStartInfo::kSlotCount) {
        const StartFighter& f = m->startInfo->fighters[startSlot];
        if (f.enemy) flags |= kFighterEnemy;
        if (f.ai) flags |= kFighterCpu;
    }
}

void Fighter::ApplyBodyScale(int mode) {
    (void)mode;
    BattleManager* m = BattleManager::Current();
    if (!m || !m->startInfo || slot < 0 || slot >= BattleStartInfo::kSlotCount) return;
    const StartFighter& f = m->startInfo->fighters[slot];
    for (int i = 0; i < 3; ++i) bodyScale[i] = f.scaleBody[i] > 0.0f ? f.scaleBody[i] : 1.0f;
}

// Sides stand apart on the x axis until the stage's base points place them.
void Fighter::PlaceForEntry(int mode) {
    (void)mode;
    float side = (flags & kFighterEnemy) ? 1.0f : -1.0f;
    bodyPosition = Vector3{side * (2.0f + float(slot)), 0.0f, float(slot) * 0.5f};
}

void Fighter::FaceOpponent(int mode) {
    (void)mode;
    float side = (flags & kFighterEnemy) ? -1.0f : 1.0f;
    facing = Vector3{side, 0.0f, 0.0f};
    yaw = side > 0 ? 90.0f : -90.0f;
}

void Fighter::DrawModel() {}

void Fighter::SetShadeStrength(float s) {
    if (!shadeHeld) shadeStrength = s;
}

void Fighter::LoadStartPoints(const void* data, uint32_t size) {
    std::memset(startPoints_, 0, sizeof(startPoints_));
    if (!data || size == 0) return;
    const uint32_t take = size < kStartPointBytes ? size : kStartPointBytes;
    const uint32_t points = WholeRecords("start points", take, kStartPointSize);
    std::memcpy(startPoints_, data, points * kStartPointSize);
}
