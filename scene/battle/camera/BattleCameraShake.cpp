/*
 * Tilts the view and nods its target on hits that involve the player. StartForHit only sets rates
 * and a countdown; Update then advances roll and pitch by dt, turns the target by the pitch and
 * hands back the roll. A new hit restarts the outward phase from whatever roll and pitch are left.
 * StartLevel touches none of this state and goes to the camera manager's sway.
 */
#include "scene/battle/camera/BattleCameraShake.h"

#include <cmath>

#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/camera/BattleCameraBase.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraSway.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Roll peaks in degrees by damage level; StartForHit turns them into radians.
constexpr float kAmplitude[3] = {12.0f, 18.0f, 24.0f};
constexpr float kPitchSpeed[3] = {0.2f, 0.3f, 0.4f};

// Decays toward 0 and settles there below 0.1.
float Settle(float v, float dt) {
    v -= v * FrameBlend(0.05f, dt);
    return std::fabs(v) < 0.1f ? 0.0f : v;
}
}  // namespace

void BattleCameraShake::Reset() {
    active = false;
    phase = 0;
    roll = rollStep = countdown = pitch = pitchSpeed = 0.0f;
}

void BattleCameraShake::Stop() {
    active = false;
    roll = 0.0f;
    pitch = 0.0f;
}

void BattleCameraShake::StartForHit(Fighter* attacker, Fighter* victim, float damage) {
    if (!(attacker && attacker->IsPlayer()) && !(victim && victim->IsPlayer())) return;
    const int i = damage < 10.0f ? 0 : damage < 20.0f ? 1 : 2;
    float amplitude = kAmplitude[i] * CameraMath::kDegToRad;
    const Vector3 root = CameraMath::Root(attacker);
    // The side of the attacker decides only the sign of the roll; the pitch speed starts positive
    // either way.
    if (!BattleCameraBase::IsOnViewSide(&root)) amplitude = -amplitude;
    pitchSpeed = kPitchSpeed[i];
    // From the current roll, so a second hit carries on from the first.
    rollStep = (amplitude - roll) * 0.25f;
    // Four frames match the quarter step above: damage 5 from rest gives 12 degrees at 3 per
    // frame.
    countdown = 4.0f;
    phase = 0;
    active = true;
}

float BattleCameraShake::Update(Vector3* target, float dt) {
    if (active) {
        roll += rollStep * dt;
        countdown -= dt;
        pitch += pitchSpeed * dt;
        if (countdown <= 0.0f) {
            if (phase == 1) {
                Stop();
            } else {
                countdown = 6.0f;
                phase = 1;
                pitchSpeed = -pitchSpeed;
                // Divides the roll actually reached, so the return aims at 0 even when uneven
                // frames missed the peak. Stop then clears any remainder.
                rollStep = -roll / 6.0f;
            }
        }
    } else {
        roll = Settle(roll, dt);
        pitch = Settle(pitch, dt);
    }
    if (pitch != 0.0f && target) {
        // About the world x axis.
        const float c = std::cos(pitch * CameraMath::kDegToRad), s = std::sin(pitch * CameraMath::kDegToRad);
        // Held in a local because the z line still needs the old target->y.
        const float y = target->y * c - target->z * s;
        target->z = target->y * s + target->z * c;
        target->y = y;
    }
    return roll;
}

void BattleCameraShake::StartLevel(Fighter* fighter, int strength) {
    if (!fighter || strength < 0 || strength > 2) return;
    if (!fighter->IsPlayer() && !(fighter->lastAttacker && fighter->lastAttacker->IsPlayer())) return;
    HostTrace::Event("BattleCameraShake::StartLevel", fighter->slot, strength);
    BattleManager* m = BattleManager::Current();
    // The sway checks the fighter again, by opponent instead of last attacker, so an event can be
    // recorded without a bounce.
    if (m && m->cameras && m->cameras->sway) m->cameras->sway->Start(fighter, strength);
}
