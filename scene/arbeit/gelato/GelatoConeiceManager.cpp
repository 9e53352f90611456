/*
 * Builds the ice cream on one cone from queued scoop records. Update is the state machine: kIdle
 * takes the next record and starts the tool, kWaitTool waits for it and calls Land, and a fall
 * state drops the scoop until it settles or misses, then returns to kIdle. MoveIn and MoveOut
 * bring the cone in and take it away, which also empties the stack. The models for all stack
 * places exist from Create on; count tells how many belong to the current cone, including a scoop
 * still falling.
 */
#include "scene/arbeit/gelato/GelatoConeiceManager.h"

#include <algorithm>
#include <cstdio>

#include "host/Matrix.h"
#include "host/NameHash.h"
#include "scene/arbeit/gelato/GelatoResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const Vector3 kConeHome = {16.2f, 14.2f, 28.0f};
const Vector3 kEffectSpot = {20.2f, 13.2f, 23.0f};
constexpr float kStartDrop = 4.0f;
constexpr float kFallSpeed = 20.0f;
constexpr float kMissFloor = -5.0f;
enum GelatoConeiceManagerCue {
    kCueLand = 126,
    kCueSettle = 127,
    kCueBigSettle = 128,
    kCueConeFull = 129,
    kCueSpecialFull = 130,
    kCueDrop = 135,
    kCueMissVoice = 148,
    kCueFullVoice = 151,
    kCueSpecialFullVoice = 152,
    kCueBigVoice = 155,
};

float Height(bool big) { return big ? 0.6f : 0.4f; }
}  // namespace

GelatoItemModelIce::GelatoItemModelIce() : resource(nullptr), shown(1), flavour(0), isBig(false) {}

void GelatoItemModelIce::Init(GelatoResource* res) {
    resource = res;
    Create(0, false);
}

// Makes the model for a flavour and size, and remembers both so that a repeated request costs
// nothing.
void GelatoItemModelIce::Create(int f, bool big) {
    // Every cone stacks the same flavours: a scoop that already holds the
    // model asked for keeps it instead of making it again.
    if (model.model && flavour == f && isBig == big) return;
    flavour = f;
    isBig = big;
    char name[24];
    // Normal models start at 03 and big ones at 13: flavour 2 is "iar003_05", or "iar003_15" when
    // big.
    std::snprintf(name, sizeof name, "iar003_%02d", f + 3 + (big ? 10 : 0));
    if (resource) resource->itemFactory.Create(int(HashName(name)), &model);
}

void GelatoItemModelIce::Release() { model.Release(); }

GelatoItemModelCone::GelatoItemModelCone() : shown(1) {}

void GelatoItemModelCone::Create(GelatoResource* res) {
    if (res) res->itemFactory.Create(int(HashName("iar003_01")), &model);
}

void GelatoItemModelCone::Release() { model.Release(); }

GelatoConeiceManager::GelatoConeiceManager()
    : resource(nullptr),
      queue{},
      readPos(0),
      writePos(0),
      conePosition(kConeHome),
      stackOffset{0, 0, 0},
      state(kAway),
      time(0.0f),
      count(0),
      moveTarget(kConeHome),
      moveStart(kConeHome),
      moveDuration(1.0f) {
    for (Entry& e : stack) {
        e.isBig = 0;
        e.sideOffset = 0.0f;
        // Places not in use wait at the starting height, so a scoop added there falls from 4 units
        // up without further setup.
        e.drop = kStartDrop;
    }
}

GelatoConeiceManager::~GelatoConeiceManager() {}

void GelatoConeiceManager::Create(GelatoResource* res) {
    resource = res;
    cone.Create(res);
    conePosition = kConeHome;
    stackOffset = Vector3{0, 0, 0};
    for (Entry& e : stack) {
        // Both start as the normal model of flavour 0; ResetStack then gives each place its real
        // flavour and size.
        e.normal.Init(res);
        e.big.Init(res);
    }
    // The flavours every cone stacks are made now, at load, so that the
    // first customer's cone builds no models in its frame.
    ResetStack();
    if (res) res->effectFactory.Create(HashName("ear003_04_a"), false, &effectC);
    effectC.SetPosition(&kEffectSpot);
}

void GelatoConeiceManager::Release() {
    for (Entry& e : stack) {
        e.normal.Release();
        e.big.Release();
    }
    cone.Release();
    effectA.Release();
    effectB.Release();
    effectC.Release();
}

// Puts flavours in a fixed cycle of eight, so place 9 has flavour 1 again, and empties the queue.
// It leaves count and state alone.
void GelatoConeiceManager::ResetStack() {
    for (int i = 0; i < kStack; ++i) {
        stack[i].normal.Create(i % 8, false);
        stack[i].big.Create(i % 8, true);
    }
    // Kind 0 marks an empty slot, which is how Update knows that nothing is waiting.
    for (ScoopRecord& r : queue) r = ScoopRecord{0, 0.0f, 0, 0.0f};
    readPos = writePos = 0;
}

// Adds a record at the write end of the ring. Kind must not be 0, or the record reads as empty.
// Fullness is not checked, so callers must leave room: a full ring would have its oldest unread
// record overwritten.
void GelatoConeiceManager::Enqueue(const ScoopRecord& record) {
    queue[writePos] = record;
    writePos = (writePos + 1) % kQueueSlots;
}

float GelatoConeiceManager::ScreenToWorldX(float screenX) const {
    if (!resource) return screenX;
    Matrix4 inverse;
    Matrix::Invert(&inverse, &resource->camera.view);
    // Screen x 240 is the middle and gives 0; 340 gives 1.5. The inverse view matrix then takes
    // this camera-space point to the world, and only its x is used.
    const Vector3 p = {(screenX - 240.0f) * 0.015f, 0.0f, -10.0f};
    return Matrix::TransformVector(&inverse, &p).x;
}

void GelatoConeiceManager::MoveIn(bool fromLeft, float screenX) {
    state = kMovingIn;
    time = 0.0f;
    moveTarget = kConeHome;
    // From the left the cone takes a second to reach the serving spot. Otherwise it makes a quick
    // 0.2 second slide to stand under the scoop.
    if (fromLeft) {
        moveTarget.x = 20.2f;
        moveDuration = 1.0f;
    } else {
        moveTarget.x = ScreenToWorldX(screenX);
        moveDuration = 0.2f;
    }
    // Starting from the present position avoids a jump when the cone is not at home.
    moveStart = conePosition;
}

// Only starts the exit; the stack is emptied in Update once the move is over.
void GelatoConeiceManager::MoveOut() {
    state = kMovingOut;
    time = 0.0f;
    moveTarget = Vector3{24.2f, 14.2f, 28.0f};
    moveStart = conePosition;
    moveDuration = 1.0f;
}

int GelatoConeiceManager::ScoopsPerOrder() const {
    return resource ? resource->params.GetScoops(resource->special != 0) : 0;
}
bool GelatoConeiceManager::IsSpecial() const { return resource && resource->special; }

// Lowers the cone as the stack grows, from the sixth scoop on. With seven settled scoops, the
// sixth normal and the seventh big, the result is (0.4 + 0.6) * -1.25 = -1.25.
float GelatoConeiceManager::ComputeSink() const {
    float sink = 0.0f;
    for (int i = 5; i < count && i < kStack; ++i) {
        // A scoop still in the air does not count, so the cone sinks only after it has settled.
        // The exact test works because Update clamps the drop to 0.
        if (stack[i].drop != 0.0f) break;
        sink += Height(stack[i].isBig != 0);
    }
    return sink * -1.25f;
}

void GelatoConeiceManager::MoveCone() {
    // Capped at 1 so that a long frame cannot carry the cone past its target. A duration of 0 goes
    // straight there.
    const float u = std::min(moveDuration > 0.0f ? time / moveDuration : 1.0f, 1.0f);
    conePosition.x = moveStart.x + (moveTarget.x - moveStart.x) * u;
    conePosition.y = moveStart.y + (moveTarget.y - moveStart.y) * u;
    conePosition.z = moveStart.z + (moveTarget.z - moveStart.z) * u;
}

void GelatoConeiceManager::Update(float dt) {
    if (resource) resource->disher.Update(dt);
    // Closes a share of the remaining distance each frame: 10 percent at dt = 0.03. The cap at 1
    // stops a frame longer than 0.3 seconds from overshooting.
    stackOffset.y += (ComputeSink() - stackOffset.y) * std::min(dt / 0.3f, 1.0f);
    const Vector3 coneAt = {conePosition.x + stackOffset.x, conePosition.y + stackOffset.y,
                            conePosition.z + stackOffset.z};
    cone.model.SetPosition(&coneAt);
    cone.model.Update(dt);
    for (Entry& e : stack) {
        e.normal.model.Update(dt);
        e.big.model.Update(dt);
    }
    effectA.Update(dt);
    effectB.Update(dt);
    effectC.Update(dt);
    time += dt;
    ScoopRecord& next = queue[readPos];
    switch (state) {
        case kMovingIn:
            MoveCone();
            // A slide begun in kIdle leaves its record in the queue, so the cone goes on to wait
            // for the tool. With an empty slot it rests.
            if (time >= moveDuration) state = next.kind != 0 ? kWaitTool : kIdle;
            break;
        case kIdle:
            if (next.kind == 0) break;
            // The flavour comes from the next free place, so the tool carries the same one that
            // will land there.
            if (resource && count < kStack) resource->disher.Scoop(stack[count].normal.flavour, next.big != 0);
            // A miss is dropped with the cone where it stands; other kinds first bring the cone
            // under the scoop.
            if (next.kind == 1)
                state = kWaitTool;
            else
                MoveIn(false, next.screenX);  // the cone slides under the scoop, then waits
            break;
        case kWaitTool: {
            if (resource && resource->disher.IsScooping()) break;
            const ScoopRecord record = next;
            // Set before Land, which raises count and would make this the wrong place. A recorded
            // offset of 30 becomes -0.3 in the world.
            if (count < kStack) stack[count].sideOffset = record.sideOffset * -0.01f;
            Land(record.kind == 1 ? kFallMiss : record.kind == 2 ? kFallGood : record.kind == 3 ? kFallGreat
                                                                                               : kFallPerfect,
                 record);
            // Frees the slot, so the same record is not taken again when the ring comes round.
            next.kind = 0;
            readPos = (readPos + 1) % kQueueSlots;
            break;
        }
        case kMovingOut:
            if (time < moveDuration) {
                MoveCone();
                break;
            }
            state = kAway;
            // The cone returns to its starting point and the places to their starting height,
            // ready for the next MoveIn.
            conePosition = kConeHome;
            for (Entry& e : stack) {
                e.sideOffset = 0.0f;
                e.drop = kStartDrop;
            }
            count = 0;
            break;
        case kFallPerfect:
        case kFallGreat:
        case kFallGood: {
            bool settled = true;
            for (int i = 0; i < count && i < kStack; ++i) {
                // Settled scoops stay at 0 while the new one falls. From a height of 4 at speed 20
                // that takes about 0.2 seconds.
                stack[i].drop = std::max(stack[i].drop - kFallSpeed * dt, 0.0f);
                settled = settled && stack[i].drop == 0.0f;
            }
            if (!settled) break;
            // Must run before the state changes, because the effects are chosen by the fall state.
            if (count > 0) PlayLandingEffects();
            state = kIdle;
            break;
        }
        case kFallMiss: {
            if (count < 1) {
                state = kIdle;
                break;
            }
            Entry& top = stack[count - 1];
            top.drop -= kFallSpeed * dt;
            // A missed scoop goes on past the stack to -5, about 0.45 seconds in all. Its place
            // then gets the starting height back and leaves the count, ready for the next scoop.
            if (top.drop <= kMissFloor) {
                state = kIdle;
                top.drop = kStartDrop;
                --count;
                if (resource) resource->audio.PlaySe(kCueDrop, -1, 0.0f);
            }
            break;
        }
        default:
            break;
    }
}

// The stack holds 20 scoops: a scoop past it lands on nothing and only plays
// its sounds.
void GelatoConeiceManager::Land(int s, const ScoopRecord& record) {
    state = s;
    if (count < kStack) {
        stack[count].isBig = record.big;
        ++count;
    }
    if (!resource) return;
    // These sounds play as the fall begins; the settling sounds come later, from
    // PlayLandingEffects.
    resource->audio.PlaySe(kCueLand, 3, 0.0f);
    if (s == kFallMiss)
        resource->audio.PlaySe(kCueMissVoice, 0, 0.0f);
    else if (count >= ScoopsPerOrder())
        resource->audio.PlaySe(IsSpecial() ? kCueSpecialFullVoice : kCueFullVoice, 0, 0.0f);
}

// Finds where the top scoop sits. Side offsets add up, so each scoop is placed relative to the one
// below. Three settled normal scoops without offsets put the top 0.8 above the cone.
Vector3 GelatoConeiceManager::TopPosition() const {
    Vector3 p = {conePosition.x + stackOffset.x, conePosition.y + stackOffset.y, conePosition.z + stackOffset.z};
    for (int i = 0; i < count && i < kStack; ++i) {
        p.x += stack[i].sideOffset;
        p.y += stack[i].drop;
        // The top scoop's own height is left out, since the result is its base.
        if (i + 1 < count) p.y += Height(stack[i].isBig != 0);
    }
    return p;
}

// Needs count of at least 1, or the index of the top scoop would be -1; Update checks this before
// calling.
void GelatoConeiceManager::PlayLandingEffects() {
    if (!resource) return;
    const Entry& top = stack[std::min(count, kStack) - 1];
    const int n = ScoopsPerOrder();
    const bool special = IsSpecial();
    ArbeitAudio& audio = resource->audio;
    if (count >= n) audio.PlaySe(special ? kCueSpecialFull : kCueConeFull, -1, 0.0f);
    if (top.isBig) {
        resource->camera.Shake();
        audio.PlaySe(kCueBigSettle, -1, 0.0f);
        if (count < n && !special) audio.PlaySe(kCueBigVoice, 0, 0.0f);
    } else {
        audio.PlaySe(kCueSettle, -1, 0.0f);
    }
    ArbeitEffectModelFactory& fx = resource->effectFactory;
    const Vector3 at = TopPosition();
    const int kind = state;
    // A good landing gets its own effect whatever the count. Better ones step up with the order:
    // for 8 scoops, one effect up to 2, another up to 4, then a third, with an extra one at 8.
    if (kind == kFallGood) {
        fx.Create(HashName(top.isBig ? "ear003_06_a" : "ear003_01_a"), true, &effectA);
    } else if (count <= n / 4) {
        fx.Create(HashName(top.isBig ? "ear003_07_a" : "ear003_02_a"), true, &effectB);
        effectB.SetPosition(&at);
    } else if (count <= n / 2) {
        fx.Create(HashName(top.isBig ? "ear003_07_a" : "ear003_03_a"), true, &effectB);
        effectB.SetPosition(&at);
    } else {
        fx.Create(HashName("ear003_03_a"), true, &effectA);
        if (count >= n) {
            fx.Create(HashName(special ? "ear003_05_a" : "ear003_08_a"), true, &effectB);
            effectB.SetPosition(&kEffectSpot);
        }
    }
    // Done for all branches, so effectA follows the top even when only effectB was made here.
    effectA.SetPosition(&at);
}

void GelatoConeiceManager::Draw() {
    Vector3 p = {conePosition.x + stackOffset.x, conePosition.y + stackOffset.y, conePosition.z + stackOffset.z};
    for (Entry& e : stack) {
        p.x += e.sideOffset;
        // A falling scoop lifts itself and the places above it, not those below. Unused places are
        // positioned too but are not drawn.
        p.y += e.drop;
        e.normal.model.SetPosition(&p);
        e.big.model.SetPosition(&p);
        p.y += Height(e.isBig != 0);
    }
    effectC.Draw();
    effectB.Draw();
    if (cone.shown) cone.model.Draw();
    for (int i = 0; i < count && i < kStack; ++i) {
        // Each place holds both sizes, and the one that landed is drawn.
        GelatoItemModelIce& m = stack[i].isBig ? stack[i].big : stack[i].normal;
        if (m.shown) m.model.Draw();
    }
    // While the order is unfinished, effectA follows the top as the cone slides or sinks. Once it
    // is full the effect keeps its last position.
    if (count >= 1 && count <= ScoopsPerOrder() - 1) {
        const Vector3 top = TopPosition();
        effectA.SetPosition(&top);
    }
    effectA.Draw();
    if (resource) resource->disher.Draw();
}
