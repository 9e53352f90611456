/*
 * Steps two kinds of town character as state machines, one Update a frame. A handler normally
 * names the next state in requested; the following Update clears that request, runs Enter to reset
 * step and set up motions, items and flags, and then runs the new state's handler in the same
 * call. Both machines judge the player by the ground distance and bearing tests of EventAiBase,
 * and a town without a player simply fails those tests. Route walking goes through PathFinder for
 * the chaser and through the move script for the tailed character. The motion is advanced at the
 * end of each Update, whatever the state.
 */
#include "scene/city/ai/EventAi.h"

#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/Random.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/city/CityHelpers.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CharacterMoveScript.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Indexed by ChaseAi::Play: 0 at the post, 2 for chasing and walking back, 4 on catching the
// player, 5 on noticing and 6 on giving up.
constexpr uint32_t kChaseMotions[7] = {0x24EE9B5Eu, 0x247A43FAu, 0xD9809735u, 0xA3D1FD9Fu,
                                       0x24EE9B5Du, 0xA3D1FD9Fu, 0xA198C218u};
// Indexed by ShadowTailAi::Play: 0 for a first glance, 2 for later ones, 3 after turning round, 4
// for walking and 5 once the player is noticed.
constexpr uint32_t kTailMotions[6] = {0x24EE9B5Eu, 0xA3D1FD9Fu, 0x24EE9B5Du, 0xA3D1FD9Fu, 0x247A43FAu, 0xD9809735u};
constexpr int kFirstLine = 1200001;
// Citizen-record fields.
constexpr size_t kRecYaw = 14, kRecEvent = 36, kRecEventLabel = 40, kRecChunk = 52, kRecLabel = 56;

PlayerTypeBMale* Player() {
    CityState* cs = CityState::Current();
    return cs ? cs->player : nullptr;
}
// Script parameters arrive as raw words, so the bit pattern is copied, not converted: 0x3F800000
// becomes 1.0. Copying the bytes also avoids reading an integer through a float pointer.
float FromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
}  // namespace

int ChaseAi::noticeCounter = 0;

// Height is ignored. The extra unit makes IsPlayerWithin(10) true up to a distance of 11. Without
// a player the answer is false, so callers that negate it treat a missing player as one that is
// far away.
bool EventAiBase::IsPlayerWithin(int r) const {
    const PlayerTypeBMale* p = Player();
    if (!p || !character) return false;
    const float dx = p->Position().x - character->Position().x, dz = p->Position().z - character->Position().z;
    return dx * dx + dz * dz <= float((r + 1) * (r + 1));
}

// Compares the character's own yaw with the bearing to the player. Neither distance nor walls
// count here, so a caller that needs a range must also ask IsPlayerWithin.
bool EventAiBase::SeesPlayer(int angle) const {
    const PlayerTypeBMale* p = Player();
    if (!p || !character) return false;
    return IsWithinAngle(
        character->Yaw(),
        VectorYaw(p->Position().x - character->Position().x, p->Position().z - character->Position().z), float(angle));
}

void EventAiBase::StopMovers() {
    character->translate.speed = 0.0f;
    for (float& s : character->rotate.speed) s = 0.0f;
}

// An index outside the table falls back to entry 0. With loop false the flag is left as PlayMotion
// set it, so this can turn looping on but not off.
void EventAiBase::PlayIndex(const uint32_t* table, int count, int index, bool loop) {
    if (index < 0 || index >= count) index = 0;
    character->PlayMotion(table[index], true);
    if (loop) character->motion.loop = 1;
}

// The chaser.

void ChaseAi::SetCharacter(CharacterBase* c) {
    character = c;
    CityState* cs = CityState::Current();
    PathFinder::SetGraph(&pathFinder, cs ? cs->routeGraph : nullptr);
    // The counter is shared by all chasers, so attaching a character to one of them resets it for
    // the others too.
    noticeCounter = 0;
}

void ChaseAi::SetScriptParameter(int which, uint32_t bits) {
    switch (which) {
        case 0:
            speed = FromBits(bits);
            break;
        case 1:
            tuning = bits;
            break;
        case 2:
            leash = FromBits(bits);
            break;
        case 3:
            noticeRadius = FromBits(bits);
            break;
        default:
            break;
    }
}

void ChaseAi::Play(int index, bool loop) { PlayIndex(kChaseMotions, 7, index, loop); }

void ChaseAi::Enter(int s) {
    HostTrace::Event("ChaseAi::State", s);
    state = s;
    step = 0;
    timer = 0.0f;
    switch (s) {
        case kPost:
            // The move script is loaded afresh from the record's chunk and label on each entry, so
            // a chaser back from a chase starts its post routine again from that label.
            if (character->record)
                character->LoadMoveScript(ReadU32LE(character->record + kRecChunk),
                                          ReadU32LE(character->record + kRecLabel));
            Play(0, true);
            break;
        case kNoticed:
            Play(5, true);
            character->AttachItem(9);
            // A second chaser that notices the player while the counter is still 1 stays silent.
            // Update lowers the counter 0.3 seconds into the state, after which the next notice is
            // heard again.
            if (noticeCounter != 1) GetSePlayer()->PlayByKey(kNoticeSound);
            noticeCounter = 1;
            break;
        case kChase:
            StopMovers();
            if (PlayerTypeBMale* p = Player()) PathFinder::Plan(&pathFinder, character->Position(), p->Position());
            break;
        case kCaught:
            StopMovers();
            Play(4, true);
            // Enter may itself ask for a state. Update has cleared requested before calling it, so
            // this request survives and the event state begins on the next Update.
            requested = kEvent;
            break;
        case kEvent:
            eventStarted = false;
            break;
        case kGiveUp:
            StopMovers();
            Play(6, true);
            walkingBack = false;
            break;
        default:
            break;
    }
}

// Takes one step along the planned route. While the translate mover is running it owns the
// position, so nothing is added here. A new plan is made when PathFinder asks for one, and if that
// fails the caller must move the character some other way.
bool ChaseAi::FollowPath(const Vector3& target, float dt) {
    if (character->translate.IsMoving()) return true;
    if (PathFinder::NeedsReplan(&pathFinder, 5.0f, target)) {
        PathFinder::Plan(&pathFinder, character->Position(), target);
        if (!pathFinder.planned) return false;
    }
    // Route headings lie 90 degrees behind the character's yaw, hence the offset. AngleApproach
    // eases the turn, and the step follows the eased yaw, so x takes the sine and z the cosine:
    // yaw 0 moves along +z and yaw 90 along +x.
    const float heading = PathFinder::NextHeading(&pathFinder, character->Position(), target, 10.0f);
    float yaw = AngleApproach(character->Yaw(), heading + 90.0f, dt, 30.0f);
    character->Position().x += speed * std::sin(yaw / kDegrees);
    character->Position().z += speed * std::cos(yaw / kDegrees);
    character->rotate.angles.y = AngleNormalize360(yaw);
    return true;
}

void ChaseAi::Update(float dt) {
    if (!character) return;
    if (requested != kNone) {
        const int s = requested;
        // Must be cleared before Enter, or a request made inside Enter would be lost.
        requested = kNone;
        Enter(s);
    }
    PlayerTypeBMale* p = Player();
    Vector3 post;
    // The record's position serves both as the centre of the leash and as the goal of the walk
    // back.
    character->GetRecordPosition(&post);
    switch (state) {
        case kPost:
            UpdateMoveScript(dt);
            if (IsPlayerWithin(int(noticeRadius)) && SeesPlayer(45)) requested = kNoticed;
            break;
        case kNoticed: {
            const float before = timer;
            timer += dt;
            // Comparing the time before and after the step makes this fire once per entry: a frame
            // going from 0.29 to 0.32 passes, the next one does not.
            if (before < 0.3f && timer >= 0.3f) noticeCounter = noticeCounter > 0 ? noticeCounter - 1 : 0;
            if (timer >= 2.0f) {
                character->DetachItem();
                // The running motion is started here because entering the chase state only stops
                // the movers and plans the route.
                Play(2, true);
                requested = kChase;
            }
            break;
        }
        case kChase: {
            if (!p) break;
            // Tested before the leash, so a player who is reached just outside the allowed area
            // still counts as caught.
            if (IsPlayerWithin(10)) {
                requested = kCaught;
                break;
            }
            const float px = character->Position().x - post.x, pz = character->Position().z - post.z;
            // Both sides are squared to avoid a root. With the default leash of 500, standing 300
            // by 400 away from the post gives 250000 on each side and ends the chase.
            if (px * px + pz * pz >= leash * leash) {
                requested = kGiveUp;
                break;
            }
            // With no route the chaser heads straight for the player. The length test keeps a
            // chaser standing exactly on the player from dividing by zero.
            if (!FollowPath(p->Position(), dt)) {
                float dx = p->Position().x - character->Position().x, dz = p->Position().z - character->Position().z;
                const float len = std::sqrt(dx * dx + dz * dz);
                if (len > 0.0f) {
                    dx /= len;
                    dz /= len;
                    character->Position().x += dx * speed;
                    character->Position().z += dz * speed;
                    character->rotate.angles.y = AngleNormalize360(VectorYaw(dx, dz));
                }
            }
            break;
        }
        case kEvent:
            StopMovers();
            // The flag is set before the sequence manager is looked up, so the start is attempted
            // only once per entry. Nothing in this state requests another, so leaving it takes a
            // SetRequest from outside.
            if (!eventStarted && character->record) {
                eventStarted = true;
                CityState* cs = CityState::Current();
                if (cs && cs->sequenceManager)
                    cs->sequenceManager->StartEvent(ReadS32LE(character->record + kRecEvent),
                                                    ReadS32LE(character->record + kRecEventLabel), false);
            }
            break;
        case kGiveUp:
            // Coming near is enough here; unlike at the post, the player need not be in front of
            // the character.
            if (IsPlayerWithin(int(noticeRadius))) {
                requested = kNoticed;
                break;
            }
            timer += dt;
            // The giving-up motion plays for two seconds first. The timer isn't reset afterwards,
            // so later frames go straight on to the walk back.
            if (timer < 2.0f) break;
            if (!walkingBack) {
                walkingBack = true;
                PathFinder::Plan(&pathFinder, character->Position(), post);
                Play(2, true);
            }
            // This is the last stretch, driven by the mover. The frame in which it stops starts
            // the turn to the yaw stored in the record and asks for the post state. It is tested
            // before FollowPath, which returns early while the mover runs.
            if (character->translate.IsMoving()) {
                character->translate.Update(dt);
                character->rotate.Update(dt);
                if (!character->translate.IsMoving()) {
                    character->rotate.Start(
                        Vector3{0.0f, AngleNormalize360(float(ReadS16LE(character->record + kRecYaw))), 0.0f}, 10.0f);
                    requested = kPost;
                }
            } else if (!FollowPath(post, dt) || !pathFinder.planned || pathFinder.next >= pathFinder.length) {
                // The path is walked: the last stretch straight to the post.
                character->translate.Start(post, 1.8f);
                character->rotate.TurnTowards(post, character->Position(), 10.0f);
            }
            break;
        default:
            break;
    }
    character->motion.Update(dt);
}

// The tailed character.

void ShadowTailAi::SetScriptParameter(int which, uint32_t bits) {
    // The two radii and the wariness are plain integers here, whereas the chaser's parameters are
    // float bit patterns.
    switch (which) {
        case 0:
            nearRadius = int32_t(bits);
            break;
        case 1:
            tuning = bits;
            break;
        case 2:
            farRadius = int32_t(bits);
            break;
        case 3:
            wariness = bits;
            break;
        default:
            break;
    }
}

void ShadowTailAi::Play(int index, bool loop) { PlayIndex(kTailMotions, 6, index, loop); }

void ShadowTailAi::Line(int entry) {
    const int district = ::CityState::GetDistrict(CityStatePtr);
    const int row = (character->IsUnlisted() ? 0 : 1) + 2 * district;
    const PlayerTypeBMale* p = Player();
    if (p) ShowChat(kFirstLine + row * 4 + entry, &p->Position(), &character->Position(), true, 100.0f);
}

// The player has to keep inside a ring. With the defaults any distance above 31 and up to 101 sets
// the timer back to zero at once, so only an unbroken spell outside it adds up.
void ShadowTailAi::UpdateBand(float dt) {
    if (IsPlayerWithin(farRadius) && !IsPlayerWithin(nearRadius))
        band_ = 0.0f;
    else
        band_ += dt;
}

void ShadowTailAi::Enter(int s) {
    HostTrace::Event("ShadowTailAi::State", s);
    state = s;
    step = 0;
    if (s == kWalk || s == kBranchNoticed)
        character->stateFlags |= CharacterBase::kMovers;
    else
        character->stateFlags &= uint8_t(~CharacterBase::kMovers);
    switch (s) {
        case kWalk:
            Play(4, true);
            glances = 0;
            timer = checkTimer = band_ = 0.0f;
            break;
        case kGlance:
            band_ = 0.0f;
            timer = 0.0f;
            // The draw decides between turning right round and a mere glance. Wariness raises the
            // chance, and each success uses up one of the four glances allowed until the walk
            // state is entered again.
            if (glances < 4 && GetRandom()->Next(300) <= wariness) {
                ++glances;
                requested = kTurn;
            } else {
                // Played without asking for a loop, because Update waits for the motion to end.
                Play(glances == 0 ? 0 : 2, false);
            }
            break;
        case kTurn:
            timer = seen_ = 0.0f;
            turning_ = false;
            character->AttachItem(9);
            GetSePlayer()->PlayByKey(ChaseAi::kNoticeSound);
            break;
        case kNoticed:
            character->AttachItem(9);
            Line(3);
            timer = 0.0f;
            break;
        case kBranchNoticed:
        case kBranchLost:
        case kBranchArrived: {
            StopMovers();
            const uint32_t label =
                s == kBranchNoticed ? kAfterNoticed : (s == kBranchLost ? kAfterLost : kAfterArrived);
            if (moveScript) moveScript->FindLabel(label, true);
            break;
        }
        default:
            break;
    }
}

void ShadowTailAi::Update(float dt) {
    if (!character) return;
    if (requested != kNone) {
        const int s = requested;
        requested = kNone;
        Enter(s);
    }
    PlayerTypeBMale* p = Player();
    switch (state) {
        case kStart:
            requested = kWalk;
            break;
        case kWalk:
            UpdateMoveScript(dt);
            UpdateBand(dt);
            checkTimer += dt;
            if (IsIdle()) {
                requested = kBranchArrived;
            } else if (band_ >= 2.0f) {
                // Two seconds outside the ring end the walk. If the far radius still holds the
                // player, they must have been too close and are noticed; otherwise they were lost.
                requested = IsPlayerWithin(farRadius) ? kNoticed : kBranchLost;
            } else if (checkTimer >= 0.5f) {
                // Subtracting keeps the remainder, so a check made at 0.52 leaves 0.02 and the
                // checks average two a second at any frame rate.
                checkTimer -= 0.5f;
                if (GetRandom()->Next(1000) <= wariness) requested = kGlance;
            }
            break;
        case kGlance:
            // Enter may have asked for the turn within this same Update. Stopping here keeps the
            // glance tests from replacing that request.
            if (requested == kTurn) break;
            UpdateBand(dt);
            timer += dt;
            if (timer >= 1.0f && band_ >= 1.0f) {
                character->AttachItem(9);
                requested = IsPlayerWithin(farRadius) ? kNoticed : kBranchLost;
            } else if (character->motion.ended) {
                if (glances <= 3 && GetRandom()->Next(200) <= wariness) {
                    ++glances;
                    // Called directly, so the next glance starts in this frame with its timers
                    // cleared. Enter may also choose the turn, which then follows on the next
                    // Update.
                    Enter(kGlance);
                } else {
                    requested = kWalk;
                }
            }
            break;
        case kTurn:
            timer += dt;
            character->rotate.Update(dt);
            // The turn runs in steps: wait a second with the item shown, face the player, speak
            // and watch, then turn back.
            if (step == 0 && timer >= 1.0f && p) {
                character->DetachItem();
                savedYaw = character->Yaw();
                character->rotate.TurnTowards(p->Position(), character->Position(), 10.0f);
                step = 1;
            } else if (step == 1 && !character->rotate.IsTurning()) {
                Line(int(GetRandom()->Next(3)));
                Play(3, true);
                step = 2;
                // Setting the timer to 1 gives the watching step three seconds before the limit of
                // 4.
                timer = 1.0f;
            } else if (step == 2) {
                const PlayerCtrlPc* ctrl = p ? p->Controller() : nullptr;
                // Time in view adds up and isn't cleared when the player slips out of sight, so
                // several short looks can reach the full second. A player in state 5 isn't
                // counted.
                if (ctrl && ctrl->state != 5 && SeesPlayer(45)) seen_ += dt;
                if (seen_ >= 1.0f) {
                    character->AttachItem(9);
                    GetSePlayer()->PlayByKey(ChaseAi::kNoticeSound);
                    requested = kNoticed;
                } else if (timer >= 4.0f) {
                    // The yaw saved before the turn is restored so that the character faces its
                    // route again. A glance follows, not the walk, so another turn may come at
                    // once.
                    character->rotate.Start(Vector3{0.0f, savedYaw, 0.0f}, 10.0f);
                    step = 3;
                }
            } else if (step == 3 && !character->rotate.IsTurning()) {
                requested = kGlance;
            }
            break;
        case kNoticed:
            timer += dt;
            if (timer >= 1.0f) {
                Play(5, true);
                character->DetachItem();
                requested = kBranchNoticed;
            }
            break;
        case kBranchNoticed:
        case kBranchLost:
        case kBranchArrived:
            UpdateMoveScript(dt);
            break;
        default:
            break;
    }
    character->motion.Update(dt);
}
}  // namespace city
