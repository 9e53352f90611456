/*
 * Bounces the view up and down with a shrinking swing. Start picks limits and speed from a row by
 * strength, and Update moves the offset by dt, reversing whenever it passes the current limit.
 * Once the limit is small enough, Update returns zero until the next Start.
 */
#include "scene/battle/camera/BattleCameraSway.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
struct SwayRow {
    float limit, speed, decay;
};
constexpr SwayRow kRows[3] = {{0.8f, 0.5f, 0.6f}, {1.1f, 0.6f, 0.6f}, {1.5f, 0.8f, 0.6f}};
constexpr float kDeadLimit = 0.05f;
}  // namespace

void BattleCameraSway::Reset() {
    active = false;
    offset = limit = amplitudeDecay = speed = speedDecay = 0.0f;
    direction = 0;
}

void BattleCameraSway::Start(Fighter* f, int strength) {
    if (!f || strength < 0 || strength > 2) return;
    if (!f->IsPlayer() && !(f->opponent && f->opponent->IsPlayer())) return;
    const SwayRow& row = kRows[strength];
    limit = row.limit;
    speed = row.speed;
    offset = limit;
    // One factor shrinks both limit and speed, so swings get smaller but take about as long: 0.8 /
    // 0.5 and 0.48 / 0.3 are both 1.6.
    amplitudeDecay = speedDecay = row.decay;
    direction = BattleRandomInt(2);
    BattleManager* m = BattleManager::Current();
    const BattleTimeScale* ts = m ? m->timeScale : nullptr;
    // Under slow motion the bounce starts level, so it does not jump.
    if (ts && ts->active && (ts->kind == 1 || ts->kind == 2)) offset = 0.0f;
    active = true;
}

Vector3 BattleCameraSway::Update(float dt) {
    if (!active) return Vector3{0.0f, 0.0f, 0.0f};
    const float step = speed * dt;
    bool turn;
    if (direction & 1) {
        offset += step;
        turn = offset > limit;
    } else {
        offset -= step;
        turn = offset < -limit;
    }
    // Taken before the turn and not clamped, so a frame may show slightly more than the limit.
    const Vector3 result{0.0f, offset, 0.0f};
    if (turn) {
        limit *= amplitudeDecay;
        direction ^= 1;
        speed *= speedDecay;
        // Strength 0 dies at its sixth turn: 0.8 * 0.6^6 is about 0.037.
        if (limit < kDeadLimit) active = false;
    }
    return result;
}
