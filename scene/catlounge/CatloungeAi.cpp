/*
 * Drives a cat through randomly chosen states, each of which runs in numbered steps and ends by
 * asking SetState for a new pick. Update adds up the time since the state began and hands over to
 * Idle, Action or Move, which compare it with a random duration or wait for the motion to end.
 * Walking and running also steer the owner along the route graph through FollowRoute. The walker
 * made by SetRoute belongs to this object and is freed by Detach.
 */
#include "scene/catlounge/CatloungeAi.h"

#include <cmath>

#include "host/NameHash.h"
#include "host/Random.h"
#include "host/Sound.h"
#include "scene/catlounge/CatloungeCharacters.h"
#include "scene/catlounge/CatloungeResources.h"
#include "scene/common/StaticInit.h"
#include "scene/common/city/CityAngles.h"

OVERLAY_STATIC_INIT_PLAIN()

int CatVoiceChance = 100;

namespace {
constexpr float kPi = 3.14159265f;
// A range of 0 or less gives 0 without asking the generator, so callers need not test for empty
// ranges.
int Next(int n) { return n > 0 ? int(GetRandom()->Next(uint32_t(n))) : 0; }
// A route goal this near counts as reached.
}  // namespace

CatloungeAiNeko::~CatloungeAiNeko() { Detach(); }

void CatloungeAiNeko::Attach(CatloungeCharacter* character) {
    owner = character;
    mayWalk = true;
    SetState(kPick);
}

void CatloungeAiNeko::SetRoute(const RouteGraph* graph) {
    // The first graph stays until Detach; a later call is ignored while a walker exists.
    if (!graph || walker) return;
    walker = new PathFinder;
    PathFinder::SetGraph(walker, graph);
}

void CatloungeAiNeko::Detach() {
    delete walker;
    walker = nullptr;
}

void CatloungeAiNeko::SetState(int next) {
    if (next == kPick) {
        if (state == kRun)
            next = Next(2) == 1 ? kWalk : kRest;
        else
            next = Next(mayWalk ? 6 : 4);
    }
    state = next;
    step = 0;
    elapsed = 0.0f;
}

void CatloungeAiNeko::Play(int index, bool loop) {
    CatloungeResourceManager* r = CatloungeResourceManager::Current();
    if (owner) owner->PlayMotion(r ? r->GetCatMotionKey(index) : 0, true, loop);
}

// Without an owner a motion counts as finished, so the steps that wait for it still go on.
bool CatloungeAiNeko::MotionFinished() const { return !owner || owner->IsMotionFinished(); }

void CatloungeAiNeko::Update(float dt) {
    elapsed += dt;
    switch (state) {
        case kRest:
            if (step == 0) {
                Play(kRestMotion, true);
                // Gives 2 to 6, in the same unit as dt.
                duration = float(2 + Next(5));
                step = 1;
            } else if (elapsed > duration) {
                SetState(kPick);
            }
            break;
        case kIdleA: Idle(kIdleAMotion); break;
        case kIdleB: Idle(kIdleBMotion); break;
        case kAction: Action(); break;
        case kWalk: Move(kWalkMotion, 1, 5, 3.0f, dt); break;
        case kRun: Move(kRunMotion, 18, 8, 20.0f, dt); break;
        default: SetState(kPick); break;
    }
}

void CatloungeAiNeko::Idle(int motion) {
    if (step == 0) {
        Play(motion, true);
        duration = float(5 + Next(10));
        step = 1;
    } else if (step == 1) {
        if (elapsed <= duration) return;
        // One time in five the closing motion plays before the next pick.
        if (Next(5) == 0) {
            Play(kCloseMotion, true);
            step = 2;
        } else {
            SetState(kPick);
        }
    } else if (MotionFinished()) {
        SetState(kPick);
    }
}

// The tens of step name the sequence and the units its phase. Step 21, for example, gives base 20,
// first motion 10 and phase 1, the hold; when that is over, motion 12 plays and step becomes 22.
void CatloungeAiNeko::Action() {
    if (step == 0) {
        if (GetRandom()->Raw() & 1) {
            Play(kActionA, false);
            step = 10;
        } else {
            Play(kActionB, false);
            step = 20;
        }
        return;
    }
    const int base = step >= 20 ? 20 : 10;
    const int first = base == 10 ? kActionA : kActionB;
    switch (step - base) {
        case 0:
            if (!MotionFinished()) return;
            Play(first + 1, true);
            // The 5 to 14 include the lead-in, since elapsed is not reset here: after a lead-in of
            // 3, a duration of 8 leaves 5 for the hold.
            duration = float(5 + Next(10));
            step = base + 1;
            break;
        case 1:
            // The hold ends at the duration counted from the state's start.
            if (elapsed <= duration) return;
            Play(first + 2, false);
            step = base + 2;
            break;
        case 2:
            if (!MotionFinished()) return;
            if (Next(5) == 0) {
                Play(kCloseMotion, true);
                step = base + 3;
            } else {
                SetState(kPick);
            }
            break;
        default:
            if (MotionFinished()) SetState(kPick);
            break;
    }
}

void CatloungeAiNeko::Move(int motion, int baseSpeed, int speedRange, float rateDivisor, float dt) {
    if (step == 0) {
        Play(motion, true);
        duration = float(5 + Next(5));
        // A walk gets 1 to 5 and a run 18 to 25.
        speed = float(baseSpeed + Next(speedRange));
        // Must come after Play, because starting a motion sets its rate back to 1. The rate
        // follows the ground speed: a walk at 3 or a run at 20 plays at 1, a walk at 1 at a third
        // of that.
        if (owner) owner->motion.speed = speed / rateDivisor;
        step = 1;
        VoiceRoll();
        return;
    }
    FollowRoute(dt);
    if (elapsed > duration) SetState(kPick);
}

void CatloungeAiNeko::VoiceRoll() {
    // With a chance of 30 the draws 0 to 29 give a voice; with 100 each draw does.
    if (Next(100) >= CatVoiceChance) return;
    SePlayer* se = GetSePlayer();
    const int handle = se->PlayCueHandle(HashName("sound/se_city.sgd"), kVoiceCue, 0);
    // The parameter varies from 0.80 to 0.99 so that repeated voices differ a little.
    se->SetHandleParam(handle, float(0.8 + 0.01 * Next(20)));
}

void CatloungeAiNeko::FollowRoute(float dt) {
    // Without a walker on a graph with nodes the cat stays where it is.
    if (!owner || !walker || !walker->graph || walker->graph->Count() == 0) return;
    Vector3 p = owner->position;
    // A new goal is drawn only on arrival; until then the planned route stays in force.
    if (PathFinder::IsArrived(walker)) {
        // Nodes are numbered from 1.
        const RouteGraph::Node* node = RouteGraph::GetNode(walker->graph, Next(walker->graph->Count()) + 1);
        if (node) {
            goal = Vector3{node->x, 0.0f, node->z};
            PathFinder::Plan(walker, p, goal);
        }
    }
    const float target = PathFinder::NextHeading(walker, p, goal, 3.0f);
    heading = city::AngleApproach(heading, target, dt, speed);
    const float rad = heading * kPi / 180.0f;
    p.x += speed * dt * std::cos(rad);
    // Heading 0 moves towards +x and heading 90 towards -z, hence the minus sign.
    p.z -= speed * dt * std::sin(rad);
    owner->position = p;
    // The model's turn is a quarter circle ahead of the heading, so heading 0 gives a rotation of
    // 90 degrees, in radians.
    owner->rotation = Vector3{0.0f, (heading + 90.0f) * kPi / 180.0f, 0.0f};
}
