/*
 * Moves a character over the stage, by pad or along a given direction, and turns him smoothly
 * toward where he is heading. MoveBy sets the position, the walk state and the wanted direction;
 * the next Update reads them to sound footsteps and let Turn bring the figure round. The walk
 * state also picks the loop motion, so a change of state is a change of motion.
 */
#include "scene/passageway/character/PassagewayWalkerCharacter.h"

#include <cmath>

#include "host/BgCollision.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"
#include "scene/passageway/PassagewayResource.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kFootstepSeconds = 0.3f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kWalkScale = 1.7f;

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

PassagewayWalkerCharacter::PassagewayWalkerCharacter()
    : forward{0.0f, 0.0f, -1.0f},
      wanted{0.0f, 0.0f, -1.0f},
      walkState(kStanding),
      footstepTimer(0.0f),
      frozen(false),
      collisionEnabled(true),
      resource(nullptr) {}

PassagewayWalkerCharacter::~PassagewayWalkerCharacter() {}

void PassagewayWalkerCharacter::Update(float dt) {
    if (!frozen) {
        if (walkState == kWalking) {
            footstepTimer += dt;
            if (footstepTimer > kFootstepSeconds) {
                GetSePlayer()->PlayByKey(HashName("dirt_run_03"));
                footstepTimer = 0.0f;
            }
        }
        Turn(dt);
    }
    PassagewayCharacter::Update(dt);
}

void PassagewayWalkerCharacter::Draw() {
    // The lighting is placed at the figure's position: a character drawn
    // before its Load or after its release has none to read (a null read),
    // and would draw nothing under the light anyway.
    if (!figure) return;
    if (resource) resource->BeginLighting(figure->GetPositionRef());
    PassagewayCharacter::Draw();
    if (resource) resource->EndLighting();
}

void PassagewayWalkerCharacter::Turn(float dt) {
    if (!figure) return;
    // A quarter turn about y of the forward vector.
    const Vector3 right{forward.z, 0.0f, -forward.x};
    // The right vector points where forward goes as the rotation about y grows, so the sign of
    // `side` gives the way to turn. A wanted direction exactly behind gives 0 and turns the
    // positive way.
    const float side = Dot(wanted, right);
    const float ahead = Dot(wanted, forward);
    // For unit vectors this is 0 when facing the wanted way, about 1.57 at a right angle and 3.14
    // when opposite.
    const float a = (1.0f - ahead) * kHalfPi;
    float step = a * 10.0f * dt;
    // At dt 1/30 a step is a third of `a`: 0.52 for a right angle. Once that falls under 0.05 (`a`
    // below 0.15), the whole of `a` is taken at once, so the turn does not creep to its end.
    if (step < 0.05f && a >= 0.05f) step = a;
    Vector3 rotation = figure->GetRotation();
    rotation.y += side < 0.0f ? -step : step;
    figure->SetRotation(&rotation);
    // Forward is rebuilt from the rotation just set, so the two cannot drift apart.
    forward = Vector3{std::sin(rotation.y), 0.0f, std::cos(rotation.y)};
}

// The length of `dir` is the speed: a unit vector covers 1.7 * 30 = 51 units a second, or 1.7 in a
// frame of 1/30. As `dir` is scaled in place, callers must pass a fresh vector on each call.
uint16_t PassagewayWalkerCharacter::MoveBy(Vector3* dir, float dt) {
    const float length = std::sqrt(Dot(*dir, *dir));
    if (length == 0.0f) {
        // No direction means standing still; `wanted` is kept, so a turn under way goes on.
        SetWalkState(kStanding);
        return kNoGroup;
    }
    dir->x *= kWalkScale;
    dir->y *= kWalkScale;
    dir->z *= kWalkScale;
    SetWalkState(kWalking);
    if (!figure) return kNoGroup;
    const Vector3* at = figure->GetPositionRef();
    Vector3 p{at->x + dir->x * dt * 30.0f, at->y + dir->y * dt * 30.0f, at->z + dir->z * dt * 30.0f};
    uint16_t result = kNoGroup;
    if (collisionEnabled && resource) {
        BgCollisionResult hit = {};
        BgCollision* collision = resource->GetCollision();
        if (collision->Query(&p, &hit, 7.0f)) {
            p.x += hit.push.x;
            p.y += hit.push.y;
            p.z += hit.push.z;
        }
        // The ground sets the height outright, over any vertical push from the query.
        if (hit.grounded && hit.groundGroup) {
            result = collision->GroupIdOfKey(hit.groundGroup);
            p.y = hit.groundHeight;
        }
    }
    figure->SetPosition(&p);
    const float scaled = std::sqrt(Dot(*dir, *dir));
    wanted = Vector3{dir->x / scaled, dir->y / scaled, dir->z / scaled};
    return result;
}

uint16_t PassagewayWalkerCharacter::MoveByPad(float dt) {
    Vector3 dir{Pad::StickX(), 0.0f, Pad::StickY()};
    // The buttons count only while the stick is centred. Of two opposite buttons the one tested
    // first wins: 0x80 over 0x20, 0x10 over 0x40.
    if (dir.x == 0.0f && dir.z == 0.0f) {
        if (Pad::IsHeld(0x80))
            dir.x = -1.0f;
        else if (Pad::IsHeld(0x20))
            dir.x = 1.0f;
        if (Pad::IsHeld(0x10))
            dir.z = -1.0f;
        else if (Pad::IsHeld(0x40))
            dir.z = 1.0f;
    }
    return MoveBy(&dir, dt);
}

void PassagewayWalkerCharacter::SetWalkState(int state) {
    // MoveBy calls this on every frame; without the early return the loop motion would restart and
    // the footstep timer be refilled each time.
    if (state == walkState) return;
    walkState = state;
    SetMotionByIndex(state);
    // The first step sounds on the next update.
    if (state == kWalking) footstepTimer = kFootstepSeconds;
}

// A dot product of 0.9 is about 26 degrees, so a turn counts as finished a little before it is
// complete.
bool PassagewayWalkerCharacter::IsTurning() const { return Dot(wanted, forward) < 0.9f; }

// Only Update's turning and footsteps look at `frozen`; the motion itself still plays.
void PassagewayWalkerCharacter::Freeze(bool atOrigin) {
    frozen = true;
    if (!figure) return;
    const Vector3 zero{0.0f, 0.0f, 0.0f};
    const Vector3 under{0.0f, -50.0f, 0.0f};
    figure->SetRotation(&zero);
    figure->SetPosition(atOrigin ? &zero : &under);
}

void PassagewayWalkerCharacter::SetWalkMotion(int index) {
    // The rows follow the WalkState values, 0 to 2, so the two must be kept in the same order.
    static const char* const kMotions[] = {"MB_F0211", "MB_F0101", "MB_D0002"};
    if (index < 0 || index > 2 || !resource) return;
    MotionRef m;
    MotionLibrary::Find(resource->GetMotionLibrary(), &m, HashName(kMotions[index]));
    SetLoopMotion(m, 0.3f);
}
