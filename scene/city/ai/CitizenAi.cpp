/*
 * Drives a town walker as a state machine on the route graph, and a standing citizen that only
 * runs its move script and motion. ChangeState does the work of entering a state, and the one-step
 * states such as a spawn or a node choice pass straight on to a lasting one. Update runs the
 * current state and advances the motion last. The chosen link travels from fromNode and toNode
 * through SetupLink into routeTarget, which Steer follows by way of steerTarget. A bump needs
 * reactionKey set before kBumped is entered, as React plays it at once.
 */
#include "scene/city/ai/CitizenAi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/bytes/Bytes.h"
#include "host/BattleRecords.h"
#include "host/Camera.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "host/Sound.h"
#include "scene/city/CityHelpers.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/world/BgCollision.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/city/world/CityAngles.h"
#include "scene/city/world/ObjectCollisionRegistry.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Camera areas where a respawn next to the player is not wanted.
constexpr int kSpecialAreas[3] = {20, 52, 134};
// Bump counters of the play records.
constexpr int kAlertCounter = 1, kWitnessCounter = 2;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

bool MapReloaded() {
    CityState* cs = CityState::Current();
    return cs && cs->bgMap && cs->bgMap->reloaded;
}

// Encounter mode counts even while the sequence manager is idle; Steer uses this to decide whether
// walkers fade near others.
bool ScriptRunsOrEncounter() {
    CityState* cs = CityState::Current();
    if (!cs) return false;
    return (cs->sequenceManager && !cs->sequenceManager->IsIdle()) || cs->currentMode == CityState::kModeEncounter;
}

// Bump reactions (alerts, avengers) only while the town's events run.
bool EventHubEnabled() {
    CityState* cs = CityState::Current();
    return cs && cs->eventHub && cs->eventHub->IsEnabled();
}

int RecordModel(const CharacterBase* c) { return c->record ? ReadS16LE(c->record) : 0; }

// A motion without a length counts as finished, so a reaction waiting for a share of it cannot
// hang.
float Progress(const CharacterMotion& m) { return m.length > 0.0f ? m.position / m.length : 1.0f; }
}  // namespace

// The limits add up, and a style without a motion passes its share to the later ones. With chances
// 20, 30 and 10 the limits are 20, 50 and 60: a roll of 35 gives style 1, or style 2 if key 1 is 0
// or 48, but not style 0.
int WalkStyle::Pick(int roll) const {
    const int c0 = chance[0], c1 = c0 + chance[1], c2 = c1 + chance[2];
    if (roll < c0 && IsMotion(keys[0])) return 0;
    if (roll < c1 && IsMotion(keys[1])) return 1;
    if (roll < c2 && IsMotion(keys[2])) return 2;
    if (IsMotion(keys[3])) return 3;
    return -1;
}

// Style 2 is a walking style, so a new walker moves before any choice is made, and the zero timer
// makes the first Walk choose at once.
CitizenAiBase::CitizenAiBase()
    : state(0), reactionKey(0), motionKey(0), style{}, hasStyle(false), styleIndex(2), styleTimer(0.0f) {}

void CitizenAiBase::Update(float dt) {
    UpdateMoveScript(dt);
    if (character) character->motion.Update(dt);
}

CitizenPasserbyAi::CitizenPasserbyAi()
    : player(nullptr),
      notified(0),
      reactionResult(0),
      fromNode(0),
      toNode(0),
      previousNode(0),
      passerbyState(kWaiting),
      previousState(kWaiting),
      gone(0),
      walkSpeed(0.7f),
      bodyHeading(0.0f),
      facingHeading(0.0f),
      wallTurn(0.0f),
      linkStart{0, 0},
      routeTarget{0, 0},
      targetNode{0, 0},
      steerTarget{0, 0},
      graph(nullptr),
      areas(nullptr),
      waitTimer(0.0f),
      nodesPassed(false),
      snapHeadings(false) {}

// The player is looked up here only. If there is none at this moment, the pointer stays null and
// the walker neither sidesteps nor measures its respawn distance.
void CitizenPasserbyAi::SetCharacter(CharacterBase* c) {
    character = c;
    CityState* cs = CityState::Current();
    player = cs ? cs->player : nullptr;
}

const uint8_t* CitizenPasserbyAi::CurrentArea() const { return areas ? areas->GetCurrentArea() : nullptr; }

// A point on the border is already outside. With x from 0 to 100 and a margin of 10, x = 10 and x
// = 90 are out and 11 is in. Without an area nothing is outside, so Walk does not remove anyone.
bool CitizenPasserbyAi::IsOutsideArea(const uint8_t* area, const CharacterBase* c, float margin) {
    if (!area || !c) return false;
    const CameraArea a(area);
    const float x = c->Position().x, z = c->Position().z;
    return x <= a.Outer(0) + margin || x >= a.Outer(2) - margin || z <= a.Outer(1) + margin || z >= a.Outer(3) - margin;
}

// May call itself through Spawn, NextLink or React, so on return passerbyState can differ from s:
// kSpawn ends as kWalking or, with no usable start, as kWaiting. Callers must read the state
// again, as Activate does. previousState then holds the step passed through.
void CitizenPasserbyAi::ChangeState(int s) {
    previousState = passerbyState;
    passerbyState = s;
    if (!character) return;
    character->blend.enabled = true;
    switch (s) {
        case kSpawn:
            character->motion.loop = 1;
            Spawn(false);
            break;
        case kRespawn:
            character->motion.loop = 1;
            Spawn(true);
            break;
        case kWalking:
            character->motion.loop = 1;
            // Walking sets the alpha itself, in Steer or UpdateProximityFade, so it is the one
            // state that turns the blend off.
            character->blend.enabled = false;
            break;
        case kAtNode:
            character->motion.loop = 1;
            NextLink();
            break;
        case kBumped:
            React();
            break;
        case kGone:
            gone = 1;
            // The walker goes back to waiting and can start again once Notify is called; gone
            // stays 1 until a spawn finds a link.
            passerbyState = kWaiting;
            character->stateFlags &= uint8_t(~CharacterBase::kActive);
            break;
        default:
            break;
    }
}

// Returns false and changes nothing if either node is missing. place is set for a spawn only; on
// later links the walker keeps its position, or it would jump to the exact node point.
bool CitizenPasserbyAi::SetupLink(bool place) {
    const RouteGraph::Node* from = RouteGraph::GetNode(graph, fromNode);
    const RouteGraph::Node* to = RouteGraph::GetNode(graph, toNode);
    if (!from || !to) return false;
    RouteGraph::GetNodePoint(from, linkStart);
    RouteGraph::GetNodePoint(to, routeTarget);
    // Steer may move routeTarget for a detour; targetNode keeps the node's own coordinates.
    targetNode[0] = to->x;
    targetNode[1] = to->z;
    steerTarget[0] = routeTarget[0];
    steerTarget[1] = routeTarget[1];
    if (place) {
        character->Position() = Vector3{linkStart[0], character->Position().y, linkStart[1]};
        // Headings are measured from +z towards +x: a target at dx 10, dz 0 gives 90 degrees.
        character->rotate.angles.y =
            AngleNormalize360(std::atan2(routeTarget[0] - linkStart[0], routeTarget[1] - linkStart[1]) * kDegrees);
    }
    return true;
}

// Collects start and target pairs, draws one by the start node's weight and places the walker
// there. Every failure ends in kGone, so the walker waits for the next Notify.
void CitizenPasserbyAi::Spawn(bool respawn) {
    const uint8_t* area = CurrentArea();
    if (!area) {
        ChangeState(kGone);
        return;
    }
    const CameraArea a(area);
    // List 1: starts 0..5 with targets 6..11; list 2: starts 12..21 with targets 22..31.
    int starts[16], targets[16], n = 0;
    for (int i = 0; i < 6 && a.CitizenValue(i) != 0; ++i, ++n) {
        starts[n] = a.CitizenValue(i);
        targets[n] = a.CitizenValue(6 + i);
    }
    if (respawn)
        for (int i = 0; i < 10 && a.CitizenValue(12 + i) != 0; ++i, ++n) {
            starts[n] = a.CitizenValue(12 + i);
            targets[n] = a.CitizenValue(22 + i);
        }
    int weights[16];
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        weights[i] = 0;
        const RouteGraph::Node* s = RouteGraph::GetNode(graph, starts[i]);
        const RouteGraph::Node* t = RouteGraph::GetNode(graph, targets[i]);
        if (!s || s->weight <= 0) continue;
        // A respawn also needs a target with a positive weight, though the draw itself uses the
        // start's weight alone.
        if (respawn && (!t || t->weight <= 0)) continue;
        const float at[2] = {s->x, s->z};
        if (IsInCrowdPoint(at)) continue;
        weights[i] = s->weight;
        sum += s->weight;
    }
    fromNode = toNode = 0;
    if (sum > 0) {
        // Sixteen disc weights may pass 2^32: the draw is capped there (the
        // sum would wrap).
        const int64_t r = GetRandom()->Next(uint32_t(std::min<int64_t>(sum, UINT32_MAX)));
        int64_t run = 0;
        // Weights 10, 0 and 30 sum to 40. A draw of 10 is not below the running 10, skips the zero
        // entry and lands on the third pair, as 40 > 10.
        for (int i = 0; i < n; ++i) {
            run += weights[i];
            if (weights[i] > 0 && run > r) {
                fromNode = starts[i];
                toNode = targets[i];
                break;
            }
        }
    }
    if (fromNode == 0 || toNode == 0 || !SetupLink(true)) {
        ChangeState(kGone);
        return;
    }
    gone = 0;
    nodesPassed = false;
    // The first Steer then takes its heading directly instead of turning slowly from the one left
    // by an earlier walk.
    snapHeadings = true;
    if (!respawn) {
        character->blend.alpha = 0.0f;
        character->blend.Start(0, 1.0f, 0.1f);
        ChangeState(kWalking);
        return;
    }
    if (player) {
        const int current = areas ? areas->GetCurrentAngle() : -1;
        const float dx = player->Position().x - character->Position().x;
        const float dz = player->Position().z - character->Position().z;
        for (int special : kSpecialAreas)
            if (special == current && dx * dx + dz * dz < 10000.0f) {
                ChangeState(kGone);
                return;
            }
    }
    character->blend.alpha = 1.0f;
    ChangeState(kWalking);
}

// Moves one node on. Going from node 3 to node 7 leaves previousNode 3 and fromNode 7, and the new
// toNode is drawn from the links of 7.
void CitizenPasserbyAi::NextLink() {
    // An unknown target turns the walker back to the node before, so there is still a node to
    // choose from.
    if (!RouteGraph::GetNode(graph, toNode)) toNode = previousNode;
    previousNode = fromNode;
    fromNode = toNode;
    nodesPassed = true;
    const RouteGraph::Node* node = RouteGraph::GetNode(graph, fromNode);
    if (!node) {
        ChangeState(kGone);
        return;
    }
    int back = -1, weights[RouteGraph::kMaxLinks] = {0};
    int64_t sum = 0;
    for (int l = 0; l < RouteGraph::kMaxLinks && node->links[l]; ++l) {
        const RouteGraph::Node* to = node->links[l];
        // The way back is kept out of the draw and remembered, so a walker turns round only when
        // no other link can be drawn.
        if (to->id == previousNode) {
            back = l;
            continue;
        }
        const float at[2] = {to->x, to->z};
        if (IsInCrowdPoint(at)) continue;
        // A negative weight read from the disc counts as 0 (it would take
        // from the sum and draw a link out of range).
        weights[l] = to->weight > 0 ? to->weight : 0;
        sum += weights[l];
    }
    int taken = -1;
    if (sum > 0) {
        // Eight weights past 2^32 would wrap the draw: capped there.
        const int64_t r = GetRandom()->Next(uint32_t(std::min<int64_t>(sum, UINT32_MAX)));
        int64_t run = 0;
        for (int l = 0; l < RouteGraph::kMaxLinks && node->links[l]; ++l) {
            run += weights[l];
            if (weights[l] > 0 && run > r) {
                taken = l;
                break;
            }
        }
    }
    // Without a drawn link or a way back, link 0 is taken whatever its weight. If that slot is
    // empty too, the next line falls back to previousNode, which ends the walk.
    if (taken < 0) taken = back >= 0 ? back : 0;
    toNode = node->links[taken] ? node->links[taken]->id : previousNode;
    if (toNode == previousNode) {
        // A dead end: back into the previous node while fading out.
        SetupLink(false);
        character->blend.Start(0, 0.0f, 0.1f);
        ChangeState(kFading);
        return;
    }
    SetupLink(false);
    ChangeState(kWalking);
}

// Runs on each update while waiting. Until Notify is called it keeps the active bit cleared; the
// notice is used up by one attempt, successful or not.
void CitizenPasserbyAi::Activate() {
    if (!notified) {
        character->stateFlags &= uint8_t(~CharacterBase::kActive);
        return;
    }
    notified = 0;
    // Active first and faded in only once walking: a walker that found no
    // start has despawned (active bit cleared) and would otherwise be left
    // active and drawn where the manager parked it.
    character->stateFlags |= CharacterBase::kActive;
    // After a map reload the walker appears at full alpha and may use the second start list;
    // otherwise it starts invisible and fades in.
    if (MapReloaded()) {
        character->blend.alpha = 1.0f;
        ChangeState(kRespawn);
    } else {
        character->blend.alpha = 0.0f;
        ChangeState(kSpawn);
    }
    if (passerbyState == kWalking) character->blend.Start(0, 1.0f, 0.1f);
}

void CitizenPasserbyAi::ChooseStyle() {
    if (!hasStyle) return;
    if (character->blend.alpha < 0.9f) styleTimer += 1.0f;
    const int s = style.Pick(int(GetRandom()->Next(100)));
    // Drawing the current style again leaves its motion running, so it does not jump back to the
    // first frame.
    if (s >= 0 && s != styleIndex) {
        styleIndex = s;
        motionKey = style.keys[s];
        character->PlayMotion(motionKey, true);
        character->motion.loop = 1;
    }
    // If no style has a motion, the current one stays and its duration is used again.
    const int d = s >= 0 ? s : styleIndex;
    // The factor varies the stay: a duration of 4 and a draw of 3 give 4 * 0.8 = 3.2.
    styleTimer = float(style.duration[d]) * (float(GetRandom()->Next(10)) / 10.0f + 0.5f);
}

// Styles 0 and 1 stand still and only fade, while 2 and 3, or having no style table, steer along
// the link. The node test comes before the area test, so a walker that arrives takes its next link
// even when outside.
void CitizenPasserbyAi::Walk(float dt) {
    const bool outside = IsOutsideArea(CurrentArea(), character, 0.0f);
    if (hasStyle) {
        if (styleTimer > 0.0f) {
            styleTimer -= dt;
            // A standing walker that has faded below 0.9 is made to walk, since it would otherwise
            // stay where it is being faded.
            if (character->blend.alpha < 0.9f && (styleIndex == 0 || styleIndex == 1)) {
                styleIndex = 2;
                motionKey = style.keys[2];
                character->PlayMotion(motionKey, true);
                character->motion.loop = 1;
                styleTimer = float(style.duration[2]);
            }
        } else {
            ChooseStyle();
        }
    }
    if (styleIndex >= 2 || !hasStyle)
        Steer(dt);
    else
        UpdateProximityFade(dt);
    const float dx = routeTarget[0] - character->Position().x, dz = routeTarget[1] - character->Position().z;
    // The limit is squared: a node counts as reached within 20 units.
    if (dx * dx + dz * dz <= 400.0f) {
        ChangeState(kAtNode);
    } else if (outside && nodesPassed) {
        if (MapReloaded()) {
            ChangeState(kGone);
        } else {
            character->blend.Start(0, 0.0f, 0.1f);
            ChangeState(kFading);
        }
    }
}

// Picks the point to head for, sets the alpha, turns around walls or objects and then takes one
// step. The order matters: a sidestep found in the scan below already bends this step.
void CitizenPasserbyAi::Steer(float dt) {
    if (dt == 0.0f) return;
    Vector3& p = character->Position();
    {
        const float sx = steerTarget[0] - p.x, sz = steerTarget[1] - p.z;
        // A detour ends within 10 units of its point or on touching a wall; the walker then heads
        // for the route target again.
        if (sx * sx + sz * sz < 100.0f || character->wallAngle != 0.0f) {
            steerTarget[0] = routeTarget[0];
            steerTarget[1] = routeTarget[1];
        }
    }
    const float h = std::atan2(steerTarget[0] - p.x, steerTarget[1] - p.z) * kDegrees;
    const float xz[2] = {p.x, p.z};
    float g = GetCrowdPointFactor(xz);
    Camera* cam = CharacterBase::GetCamera();
    const float camAngle = cam ? std::atan2(cam->target.x - cam->eye.x, cam->target.z - cam->eye.z) : 0.0f;
    const bool crowdFade = ScriptRunsOrEncounter();
    auto consider = [&](const CharacterBase* c, bool isPlayer) {
        if (!c || c == character) return;
        const float dx = c->Position().x - p.x, dz = c->Position().z - p.z;
        const float dist = std::sqrt(dx * dx + dz * dz);
        const float angle = std::atan2(dx, dz);
        if (crowdFade) {
            // The distance is 40 along the camera line and 20 at right angles to it, with the fade
            // in the last 10 units. At 35 units on the camera line the factor is (35 - 30) / 10 =
            // 0.5.
            const float limit = 40.0f - 20.0f * std::fabs(std::sin(angle - camAngle));
            if (dist < limit) g = std::fmin(g, Clamp01((dist - (limit - 10.0f)) / 10.0f));
        }
        if (!isPlayer || !(dist < 50.0f)) return;
        const float ad = angle * kDegrees;
        const float diff = AngleNormalize180(h - ad);
        // Only a player within 50 units and 13 degrees of the course is sidestepped. The detour
        // point lies 14 degrees off the player's bearing and 10 units beyond the player.
        if (!(std::fabs(diff) < 13.0f)) return;
        const float side = diff <= 0.0f ? ad + 14.0f : ad - 14.0f;
        const float u = dist + 10.0f;
        CityState* cs = CityState::Current();
        BgCollision* bg = cs && cs->bgMap ? cs->bgMap->collision : nullptr;
        const float free = bg && bg->HasData() ? bg->CastLine(&p, u, (side - 90.0f) / kDegrees) : u;
        // The detour is taken only if the line towards it is free to at least 5 units past the
        // player. Without collision data it counts as free.
        if (free > dist + 5.0f) {
            const float px = p.x + u * std::sin(side / kDegrees), pz = p.z + u * std::cos(side / kDegrees);
            steerTarget[0] = px;
            steerTarget[1] = pz;
            const float rx = routeTarget[0] - p.x, rz = routeTarget[1] - p.z;
            // If the detour ends about as far away as the node, it replaces the route target, so
            // reaching it counts as reaching the node and the walker need not double back.
            if (std::fabs(std::sqrt(rx * rx + rz * rz) - u) < 25.0f) {
                routeTarget[0] = px;
                routeTarget[1] = pz;
            }
        }
    };
    if (CitizenManager* m = CityState::Current() ? CityState::Current()->citizens : nullptr) {
        const int lists[3] = {CitizenManager::kActivePoints, CitizenManager::kExtras, CitizenManager::kEnemies};
        for (int l : lists)
            for (CitizenContainerNode* n = m->lists[l].First(); n; n = n->Next()) consider(n->Character(), false);
    }
    consider(player, true);
    g = std::fmin(g, character->GetCameraFade());
    float& a = character->blend.alpha;
    // Fading out is gradual, at 2 per unit of dt, while a higher limit is taken over at once.
    if (a > g) {
        a -= 2.0f * dt;
        if (a < g) a = g;
    } else {
        a = g;
    }
    float v = walkSpeed;
    float step = v * 30.0f * dt;
    float w = std::atan2(steerTarget[0] - p.x, steerTarget[1] - p.z) * kDegrees;
    // The wall turn is dropped while the body and facing headings are within 45 degrees; object
    // avoidance runs only when it is zero.
    if (std::fabs(AngleNormalize180(bodyHeading - facingHeading)) < 45.0f)
        wallTurn = 0.0f;
    else
        wallTurn = AngleApproach(wallTurn, character->wallAngle, dt, 5.0f);
    float avoid = 0.0f;
    bool avoiding = false;
    if (wallTurn == 0.0f) {
        CityState* cs = CityState::Current();
        ObjectCollisionRegistry* reg = cs ? cs->registry : nullptr;
        float angle = 0.0f;
        if (reg && reg->GetAvoidanceAngle(character, &angle, 20.0f, dt)) {
            // Stored relative to the course, so adding it to b below gives the avoidance angle
            // back while bodyHeading keeps following the course.
            avoid = angle - w;
            avoiding = true;
            float push[2];
            if (reg->GetSeparation(character, push, 4.0f, dt)) {
                const float len = std::sqrt(push[0] * push[0] + push[1] * push[1]);
                if (len > 0.0f) {
                    // Moves against the separation vector by 0.3 of a step, using its direction
                    // only; the step that follows is slowed to 80 percent.
                    p.x -= push[0] / len * 0.3f * step;
                    p.z -= push[1] / len * 0.3f * step;
                }
                v *= 0.8f;
                step = v * 30.0f * dt;
            }
        }
    } else {
        w -= wallTurn;
    }
    const float b = AngleNormalize360(w);
    if (snapHeadings) {
        bodyHeading = facingHeading = b;
        snapHeadings = false;
    }
    bodyHeading = AngleApproach(bodyHeading, b, dt, 3.0f);
    const float f = AngleApproach(bodyHeading, AngleNormalize360(b + avoid), dt, avoiding ? 10.0f : 6.0f);
    facingHeading = AngleApproach(facingHeading, f, dt, v * 6.0f / 0.72f);
    // The step is taken along f, but the model is then turned to facingHeading, which lags behind,
    // so sharp course changes do not snap the figure round.
    character->rotate.angles.y = f;
    float sx = 0.0f, sz = 0.0f;
    character->rotate.GetDirection(&sx, &sz, step, 270.0f);
    p.x += sx;
    p.z += sz;
    character->rotate.angles.y = facingHeading;
    character->lastStep[0] = sx;
    character->lastStep[1] = sz;
    // A walk speed of 0 (the speed table's entry for the motion may say so)
    // keeps motion speed 1: v / walk speed would be 0 / 0.
    character->motion.speed = walkSpeed > 0.0f ? v / walkSpeed : 1.0f;
}

// Plays the reaction and decides its outcome in reactionResult, 2 for an alert and 1 for a
// witness. AfterReaction acts on it once the motion has ended.
void CitizenPasserbyAi::React() {
    character->PlayMotion(reactionKey, false);
    character->motion.loop = 0;
    if (reactionKey != kQuietBump) {
        PlayRecords_CountBump(PlayRecordsPtr);
        ::CityState::CountBump(CityStatePtr);
    }
    CityState* cs = CityState::Current();
    // A walker faded to 0.6 or less still reacts but causes no alert or witness.
    if (!CityState::IsNetworkMode() && EventHubEnabled() && character->blend.alpha > 0.6f) {
        const int model = RecordModel(character);
        CitizenManager* m = cs ? cs->citizens : nullptr;
        if (!character->IsUnlisted() && model != 915 && !GameFlagTest(kAlertFlag) &&
            !BalanceTable_IsSpecialReactionBlocked(BalanceTablePtr) && m &&
            m->CountOrAlertWalkers(character, true) >= 1) {
            PlayRecords_AddCount(PlayRecordsPtr, kAlertCounter, 1);
            reactionResult = 2;
            GetSePlayer()->PlayByKey(kAlertSound);
        } else if (character->IsUnlisted() && IsWitnessModel(model) && !GameFlagTest(kWitnessFlag) &&
                   !BalanceTable_IsWitnessBlocked(BalanceTablePtr)) {
            reactionResult = 1;
            GetSePlayer()->PlayByKey(kStaggerSound);
            PlayRecords_AddCount(PlayRecordsPtr, kWitnessCounter, 1);
        }
    }
    if (reactionKey == kStagger) PlayRecords_CountStagger(PlayRecordsPtr);
    ChangeState(kReacting);
}

// Clears the speeds left over from the reaction, so they do not carry on into the walk.
void CitizenPasserbyAi::ResumeWalking() {
    character->translate.speed = 0.0f;
    for (float& s : character->rotate.speed) s = 0.0f;
    character->ChangeMotion(motionKey, true);
    character->motion.loop = 1;
    ChangeState(kWalking);
}

// A stagger moves on to kRecovering after a tenth of its motion and a zero key resumes walking at
// 0.35; other reactions must play to their end.
void CitizenPasserbyAi::AfterReaction() {
    const float progress = Progress(character->motion);
    if (reactionKey == kStagger) {
        if (progress > 0.1f) {
            ChangeState(kRecovering);
            GetSePlayer()->PlayByKey(kStaggerSound);
        }
        return;
    }
    if (reactionKey == 0) {
        if (progress > 0.35f) ResumeWalking();
        return;
    }
    if (!character->motion.ended) return;
    ResumeWalking();
    if (EventHubEnabled()) {
        if (reactionResult == 1) {
            // The flags are tested again here, as they may have been set while the motion played.
            if (!GameFlagTest(kWitnessFlag)) request = kRequestAvenger1;
        } else if (reactionResult == 2 && !GameFlagTest(kAlertFlag)) {
            CityState* cs = CityState::Current();
            CitizenManager* m = cs ? cs->citizens : nullptr;
            if (m && m->CountOrAlertWalkers(character, false) >= 1) {
                // Overrides the walking state just set: the walker stays angry until Recover has
                // counted down waitTimer.
                ChangeState(kRecovering);
                character->ChangeMotion(kAngry, true);
                character->motion.loop = 0;
                waitTimer = 2.0f;
            }
        }
    }
    reactionResult = 0;
}

void CitizenPasserbyAi::Recover(float dt) {
    if (reactionKey == kStagger) {
        if (Progress(character->motion) > 0.3f) {
            character->rotate.Start(Vector3{0.0f, facingHeading, 0.0f}, 15.0f);
            reactionKey = 0;
            waitTimer = 0.3f;
        }
        return;
    }
    waitTimer -= dt;
    if (waitTimer < 0.0f) ResumeWalking();
}

// Handles the lasting states only; the others are left again inside ChangeState. The motion
// advances after the state's work, so one started in this call already moves.
void CitizenPasserbyAi::Update(float dt) {
    if (!character) return;
    switch (passerbyState) {
        case kWaiting:
            Activate();
            break;
        case kWalking:
            Walk(dt);
            break;
        case kReacting:
            AfterReaction();
            break;
        case kRecovering:
            Recover(dt);
            break;
        case kFading:
            if (MapReloaded() || character->blend.alpha <= 0.1f) ChangeState(kGone);
            break;
        case kBeforeAvenger:
            // The end of the motion or of the turn is enough, whichever comes first.
            if (character->motion.ended || !character->rotate.IsTurning()) request = kRequestAvenger2;
            break;
        default:
            break;
    }
    character->motion.Update(dt);
}
}  // namespace city
