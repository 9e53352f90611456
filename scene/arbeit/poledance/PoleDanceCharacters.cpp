/*
 * Animates the people of the pole dance and runs the rules of the counter. The waiter walks
 * towards a target seat, the dancer and the audience play motions, and a customer steps through
 * arriving, waiting, then served or leaving, and back to free. The manager seats customers at
 * intervals set by the level, passes a button press to the customer in that seat, and turns the
 * outcome into tips, life money and listener calls. Time-outs come back to it through the callback
 * it hands over in Create. Arrive, LeaveAngry and ReturnToIdle do nothing from a state they don't
 * expect.
 */
#include "scene/arbeit/poledance/PoleDanceCharacters.h"

#include <algorithm>
#include <cmath>

#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "host/ScreenEffect.h"
#include "host/Trace.h"
#include "scene/arbeit/poledance/PoleDanceResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kPoleDanceCharactersPi = 3.14159265f;
constexpr int kPoleDanceCharactersCircle = 0x2000, kPoleDanceCharactersCross = 0x4000;
const ColorArgb kBillboard = ColorFromArgb(0xFF0030FF);

struct FigureEntry {
    int type;
    int option;
};
// Indexed by slot, not by seat: the manager deals the slots out at random, so which figure sits
// where varies.
const FigureEntry kCustomerFigures[5] = {{24, 2}, {21, 0}, {20, 2}, {19, 2}, {17, 0}};
const FigureEntry kRow0Figures[7] = {{25, 2}, {27, 0}, {23, 1}, {18, 0}, {20, 0}, {16, 0}, {21, 1}};
const FigureEntry kRow1Figures[5] = {{22, 0}, {17, 1}, {19, 0}, {14, 0}, {18, 2}};
struct PoleDanceCharactersPlace {
    int kind;
    Vector3 at;
};
const PoleDanceCharactersPlace kRow0Places[7] = {{0, {24, 0, 30}}, {0, {12, 0, 30}}, {0, {6, 0, 30}},   {0, {0, 0, 30}},
                              {0, {-6, 0, 30}}, {0, {-12, 0, 30}}, {0, {-24, 0, 30}}};
const PoleDanceCharactersPlace kRow1Places[5] = {{1, {24, 0, 38}}, {2, {12, 0, 38}}, {1, {0, 0, 38}}, {2, {-12, 0, 38}}, {1, {-24, 0, 38}}};
const char* const kKindMotion[3] = {"NC_Y2101", "NC_Y2102", "NC_Y2333"};
const Vector3 kShowPlaces[5] = {{12, 0, 99}, {4.3f, 0.6f, 12.8f}, {-2.8f, -2, 15.9f}, {-9.2f, -0.5f, 12.8f}, {-12, 0, 99}};

float MotionLength(PoleDanceResource* res, const char* name) {
    const MotionRef m = PoleDanceMotion(res, name);
    return m ? float(m->GetFrameCount()) : 0.0f;
}
}  // namespace

MotionRef PoleDanceMotion(PoleDanceResource* res, const char* name) {
    MotionRef motion;
    MotionLibrary::Find(res ? res->GetMotionLibrary() : nullptr, &motion, HashName(name));
    return motion;
}

// The waiter.

void PoleDancePlayerCharacter::Create(PoleDanceResource* res) {
    resource = res;
    figure.Create(res, 0);
    const Vector3 at{0.0f, 0.0f, 12.0f}, turn{0.0f, 0.0f, 0.0f};
    figure.SetPosition(&at);
    figure.SetRotation(&turn);
    figure.SetLoopMotion(PoleDanceMotion(res, "MB_Y2101"), 0.0f);
}

void PoleDancePlayerCharacter::Release() {
    hitEffect.Release();
    figure.ReleaseFigure();
}

void PoleDancePlayerCharacter::SetTarget(int seat) { target = std::min(std::max(seat, 0), 4); }

// The inverse of SetSeatValue. Seats lie 6 apart from x 12 down to -12, so x 0 is seat 2, and x 3,
// partway through a walk, is 1.5.
float PoleDancePlayerCharacter::GetSeatValue() {
    Vector3 at;
    figure.GetPosition(&at);
    return (12.0f - at.x) / 6.0f;
}

void PoleDancePlayerCharacter::SetSeatValue(float seat) {
    Vector3 at;
    figure.GetPosition(&at);
    at.x = 12.0f - 6.0f * seat;
    figure.SetPosition(&at);
}

void PoleDancePlayerCharacter::HitReaction() {
    if (resource) resource->effectFactory.Create(HashName("ear001_01_a"), true, &hitEffect);
    Vector3 at;
    figure.GetPosition(&at);
    at.y += 14.0f;
    const Vector3 turn{0.0f, 0.0f, 0.0f};
    hitEffect.SetPosition(&at);
    hitEffect.SetRotation(&turn);
    figure.PlayMotion(PoleDanceMotion(resource, "MB_H0604"), 0.1f);
}

void PoleDancePlayerCharacter::ServeMotion() { figure.PlayMotion(PoleDanceMotion(resource, "MB_Y2104"), 0.1f); }

void PoleDancePlayerCharacter::Update(float dt) {
    hitEffect.Update(dt);
    const float t = float(target);
    // The max and min stop a long frame from overshooting, so the seat lands exactly on the
    // target. The branch that ends the walk then runs on the following Update.
    if (walking) {
        float seat = GetSeatValue();
        if (seat > t) {
            seat = std::max(seat - kWalkSpeed * dt, t);
            SetSeatValue(seat);
        } else if (seat < t) {
            seat = std::min(seat + kWalkSpeed * dt, t);
            SetSeatValue(seat);
        } else {
            walking = 0;
            figure.SetLoopMotion(PoleDanceMotion(resource, "MB_Y2101"), 0.3f);
            SetSeatValue(seat);
        }
    }
    // The exact comparison works because whole seats map to x values that a float holds without
    // error, and back. This just sets the flag and the motion; the first step comes with the next
    // Update.
    if (!walking && t != GetSeatValue()) {
        walking = 1;
        figure.SetLoopMotion(PoleDanceMotion(resource, t < GetSeatValue() ? "MB_Y2106" : "MB_Y2105"), 0.3f);
    }
    figure.Update(dt);
}

void PoleDancePlayerCharacter::Draw() {
    Vector3 at;
    figure.GetPosition(&at);
    if (resource) resource->BeginCharacterLight(&at);
    figure.Draw();
    if (resource) resource->EndCharacterLight();
    hitEffect.Draw();
}

// The dancer.

void PoleDanceDancerCharacter::Create(PoleDanceResource* res) {
    resource = res;
    figure.Create(res, 13);
    const Vector3 zero{0.0f, 0.0f, 0.0f};
    figure.SetPosition(&zero);
    figure.SetRotation(&zero);
}

void PoleDanceDancerCharacter::SetLoopMotion(const char* name, float blend) {
    figure.SetLoopMotion(PoleDanceMotion(resource, name), blend);
}

void PoleDanceDancerCharacter::PlayMotion(const char* name, float blend) {
    figure.PlayMotion(PoleDanceMotion(resource, name), blend);
}

void PoleDanceDancerCharacter::Draw() {
    Vector3 at;
    figure.GetPosition(&at);
    if (resource) resource->BeginCharacterLight(&at);
    // The mask brackets the dancer's figure alone; whatever is drawn between these calls would
    // join it.
    GetScreenEffect()->BeginMask();
    figure.Draw();
    GetScreenEffect()->EndMask();
    if (resource) resource->EndCharacterLight();
}

// The background audience.

void PoleDanceOtherCharacter::Create(PoleDanceResource* res, int row, int place, int entry) {
    resource = res;
    // The clamps keep place and entry inside the tables, which hold seven for row 0 and five for
    // the other row.
    const FigureEntry& f = row == 0 ? kRow0Figures[std::min(std::max(entry, 0), 6)]
                                    : kRow1Figures[std::min(std::max(entry, 0), 4)];
    const PoleDanceCharactersPlace& p = row == 0 ? kRow0Places[std::min(std::max(place, 0), 6)]
                              : kRow1Places[std::min(std::max(place, 0), 4)];
    figure.Create(res, f.type);
    const Vector3 zero{0.0f, 0.0f, 0.0f}, turn{0.0f, kPoleDanceCharactersPi, 0.0f};
    figure.SetPosition(&zero);
    figure.SetRotation(&turn);
    figure.SetPosition(&p.at);
    figure.SetFigureOption(f.option);
    figure.SetLoopMotion(PoleDanceMotion(res, kKindMotion[p.kind]), 0.0f);
    // Runs the loop ahead by 1.2 per entry, so that neighbours sharing a motion don't move in
    // step; entry 3 starts 3.6 in.
    figure.Update(float(entry) * 1.2f);
}

void PoleDanceOtherCharacter::SetWaitMotion() { figure.SetLoopMotion(PoleDanceMotion(resource, "NC_Y2102"), 0.3f); }

void PoleDanceOtherCharacter::Draw() {
    Vector3 at;
    figure.GetPosition(&at);
    if (resource) resource->BeginCharacterLight(&at);
    figure.Draw();
    if (resource) resource->EndCharacterLight();
}

// A customer.

void PoleDanceCustomerCharacter::Create(PoleDanceResource* res, int slot, PoleDanceTimeoutFn fn, void* user) {
    resource = res;
    listener = fn;
    listenerUser = user;
    slot = std::min(std::max(slot, 0), 4);
    figure.Create(res, kCustomerFigures[slot].type);
    const Vector3 zero{0.0f, 0.0f, 0.0f}, turn{0.0f, kPoleDanceCharactersPi, 0.0f};
    figure.SetPosition(&zero);
    figure.SetRotation(&turn);
    figure.SetLoopMotion(PoleDanceMotion(res, "NC_Y2101"), 0.0f);
    figure.Update(float(slot) * 1.3f);
    figure.SetFigureOption(kCustomerFigures[slot].option);
    ArbeitEffectModel* boards[3] = {&leftArm, &rightArm, &head};
    const char* names[3] = {"ear001_02_a", "ear001_03_a", "ear001_03_a"};
    for (int i = 0; i < 3; ++i) {
        if (res) res->effectFactory.Create(HashName(names[i]), false, boards[i]);
        boards[i]->SetNodeColor(HashName("grid2_BillBoard"), kBillboard);
        boards[i]->SetColor(kBillboard);
    }
    balloon.Create(res);
}

void PoleDanceCustomerCharacter::Release() {
    figure.ReleaseFigure();
    servedEffect.Release();
    leftArm.Release();
    rightArm.Release();
    head.Release();
    balloon.Destroy();
}

void PoleDanceCustomerCharacter::SetSeat(int s, bool show) {
    seat = std::min(std::max(s, 0), 4);
    // In the normal row x follows the waiter's seat spacing, seat 1 being 6 for both, so the
    // waiter at z 12 stops straight in front of the customer at z 18.
    const Vector3 at = show ? kShowPlaces[seat] : Vector3{12.0f - 6.0f * float(seat), 0.0f, 18.0f};
    figure.SetPosition(&at);
    balloon.SetSeat(seat);
}

void PoleDanceCustomerCharacter::FadeBillboards() {
    for (ArbeitEffectModel* b : {&leftArm, &rightArm, &head}) b->FadeColor(kBillboard, 0.5f);
}

// Ignored unless the customer is free. The patience doesn't run yet: Update starts it when the
// arrival motion ends.
void PoleDanceCustomerCharacter::Arrive(int b, float p) {
    if (state != kFree) return;
    state = kArriving;
    patience = p;
    button = b;
    figure.PlayMotionUntil(PoleDanceMotion(resource, "NC_V2001"), 0.3f, 0.05f * MotionLength(resource, "NC_V2001"));
    FadeBillboards();
}

// Doesn't test the state, so the caller must know that the customer is waiting, as OnButton does.
// The grade comes from the balloon's own timer, so clearing the clock first doesn't spoil it; the
// clock now times the delay before the served effect.
int PoleDanceCustomerCharacter::Serve() {
    state = kServed;
    fill = false;
    clock = 0.0f;
    FadeBillboards();
    figure.PlayMotion(PoleDanceMotion(resource, "NC_Y2103"), 0.3f);
    return balloon.ShowHit();
}

// The angry motion loops and has no end to wait for, so the cleared clock tells Update when to
// call ReturnToIdle. The state test makes a second call do nothing.
void PoleDanceCustomerCharacter::LeaveAngry() {
    if (state != kWaiting) return;
    state = kLeaving;
    fill = false;
    figure.SetLoopMotion(PoleDanceMotion(resource, "NC_Y2333"), 0.3f);
    clock = 0.0f;
    balloon.ShowMiss();
}

void PoleDanceCustomerCharacter::ReturnToIdle() {
    if (state != kWaiting && state != kLeaving) return;
    state = kReturning;
    figure.PlayMotionUntil(PoleDanceMotion(resource, "NC_Y2101"), 0.3f, 0.05f * MotionLength(resource, "NC_Y2101"));
    FadeBillboards();
}

// Frees the customer from whatever state it is in. Hide acts on a waiting balloon alone, so a mark
// still on show runs out its own time.
void PoleDanceCustomerCharacter::Reset() {
    state = kFree;
    figure.SetLoopMotion(PoleDanceMotion(resource, "NC_Y2101"), 0.3f);
    balloon.Hide();
}

void PoleDanceCustomerCharacter::Update(float dt) {
    clock += dt;
    for (ArbeitEffectModel* e : {&servedEffect, &leftArm, &rightArm, &head}) e->Update(dt);
    balloon.Update(dt);
    balloon.SetSelected(resource && seat == resource->player.GetSeat());
    switch (state) {
        case kFree:
            // A filled seat gets kNoButton and a patience of 999; as the waiting case also tests
            // fill, it doesn't time out even after that.
            if (fill) Arrive(kNoButton, 999.0f);
            break;
        case kArriving:
            if (OneShotEnded()) {
                state = kWaiting;
                figure.SetLoopMotion(PoleDanceMotion(resource, "NC_Y2102"), 0.3f);
                // The clock restarts here, so the time spent arriving isn't taken from the
                // patience. A balloon shown below starts its timer in the same step and keeps
                // pace.
                clock = 0.0f;
                if (patience <= 0.0f)
                    ReturnToIdle();
                else
                    balloon.Show(button, patience);
            }
            break;
        case kWaiting:
            // The manager's listener ends the wait through LeaveAngry, which changes the state, so
            // the call isn't repeated on the next frame. Without a listener the customer waits on.
            if (!fill && patience <= clock && listener) listener(this, listenerUser);
            break;
        case kReturning:
        case kServedEffect:
            if (OneShotEnded()) Reset();
            break;
        case kServed:
            // The effect comes a little into the serving motion, and the state change sees to it
            // that it is created once per service.
            if (clock > 0.1f) {
                state = kServedEffect;
                if (resource) resource->effectFactory.Create(HashName("ear001_01_a"), true, &servedEffect);
                Vector3 at;
                figure.GetPosition(&at);
                at.y += 14.0f;
                const Vector3 turn{0.0f, 0.0f, 0.0f};
                servedEffect.SetPosition(&at);
                servedEffect.SetRotation(&turn);
            }
            break;
        case kLeaving:
            if (clock >= 1.0f) ReturnToIdle();
            break;
        default:
            break;
    }
    figure.Update(dt);
}

void PoleDanceCustomerCharacter::Draw() {
    Vector3 at;
    figure.GetPosition(&at);
    if (resource) resource->BeginCharacterLight(&at);
    figure.Draw();
    if (resource) resource->EndCharacterLight();
    if (state == kWaiting) {
        struct Board {
            ArbeitEffectModel* effect;
            const char* node;
            float dz;
        };
        const Board boards[3] = {{&head, "head", -1.0f}, {&leftArm, "L_arm1", -2.0f}, {&rightArm, "R_arm1", -2.0f}};
        for (const Board& b : boards) {
            Matrix4 m;
            if (!figure.GetBoneMatrix(&m, HashName(b.node))) Matrix::SetIdentity(&m);
            // Elements 12 to 14 are the bone's translation, or zero after the identity fallback
            // for a missing bone. The negative offset moves the board to the waiter's side: an arm
            // at z 18 gets its board at 16.
            const Vector3 p{m.m[12], m.m[13], m.m[14] + b.dz};
            b.effect->SetPosition(&p);
            b.effect->Draw();
        }
    }
    servedEffect.Draw();
}

// The counter.

void PoleDanceCustomerManager::Create(PoleDanceResource* res) {
    resource = res;
    // Redrawing a used slot gives each seat a different one. The customers keep this manager's
    // address for the callback, so it mustn't move while they are in use.
    bool used[kSeats] = {};
    for (int i = 0; i < kSeats; ++i) {
        int slot;
        do slot = RandomInt(kSeats);
        while (used[slot]);
        used[slot] = true;
        customers[i].Create(res, slot, &OnTimeout, this);
        customers[i].SetSeat(i, false);
    }
    for (int i = 0; i < kSeats; ++i) {
        tipPops[i].Create(res, 0);
        const Vector3 at{70.0f + 80.0f * float(i), 100.0f, 1.0f};
        tipPops[i].SetPosition(&at);
    }
    lifeUp.Create(res);
}

void PoleDanceCustomerManager::Destroy() {
    lifeUp.Destroy();
    for (PoleDanceCustomerCharacter& c : customers) c.Release();
    for (ArbeitAddMoneySprite& s : tipPops) s.Destroy();
}

void PoleDanceCustomerManager::Update(float dt) {
    for (PoleDanceCustomerCharacter& c : customers) c.Update(dt);
    for (ArbeitAddMoneySprite& s : tipPops) s.Update(dt);
    lifeUp.Update(dt);
    // Cleared at the end, so a flag raised by UpdateSpawning lasts until the next Update; a reader
    // must look between the two.
    levelUp = false;
}

int PoleDanceCustomerManager::CountFree() const {
    int n = 0;
    for (const PoleDanceCustomerCharacter& c : customers) n += c.IsFree() ? 1 : 0;
    return n;
}

// Adds up the rates until the sum passes r. With first rates of 50 and 30, r 49 gives type 1 and r
// 50 to 79 give type 2. What the eleven rates leave over falls to type 12.
int PoleDanceCustomerManager::DrawType(uint8_t mix, int r) const {
    int sum = 0;
    for (int i = 0; i <= 10; ++i) {
        sum += resource->params.GetTypeRate(mix, i);
        if (sum > r) return i + 1;
    }
    return 12;
}

void PoleDanceCustomerManager::UpdateSpawning(float dt) {
    PoleDanceResource* res = resource;
    const PoleDanceParameterFile& p = res->params;
    spawnClock += dt;
    // Handled before the spawn, so the new level's interval, customer limit and type mix already
    // apply on this frame.
    if (res->levelProgress >= p.GetLevelUpCount(res->level)) {
        res->SetLevelProgress(0);
        // The level stops at the difficulty's maximum; the level-up dance
        // still comes.
        res->level = uint8_t(std::min(int(res->level) + 1, int(p.GetMaxLevel(res->difficulty))));
        levelUp = true;
        HostTrace::Event("PoleDance::LevelUp", res->level);
    }
    if (spawnClock < p.GetSpawnInterval(res->level)) return;
    // Cleared even if nobody can be seated, so a full counter waits a whole interval before the
    // next try.
    spawnClock = 0.0f;
    int order[kSeats];
    for (int i = 0; i < kSeats; ++i) {
        bool taken;
        do {
            order[i] = int(GetRandom()->Raw() % kSeats);
            taken = false;
            for (int k = 0; k < i; ++k) taken = taken || order[k] == order[i];
        } while (taken);
    }
    for (int seat : order) {
        // Counted again for each seat, as Arrive takes one. With five seats, two of them free, a
        // limit of 3 is reached and the wave ends; below the limit one wave may seat several
        // customers.
        if (p.GetMaxCustomers(res->level) <= kSeats - CountFree()) break;
        PoleDanceCustomerCharacter& c = customers[seat];
        if (!c.IsFree()) continue;
        const int type = DrawType(p.GetTypeMix(res->level), int(GetRandom()->Raw() % 100u));
        const int r2 = int(GetRandom()->Raw() % 100u);
        // r2 runs from 0 to 99, so a rate of 30 gives CIRCLE for 0..29 and CROSS for the other 70
        // values.
        const int button = r2 < p.GetCircleRate(p.GetButtonRate(uint8_t(type)), 0) ? kPoleDanceCharactersCircle : kPoleDanceCharactersCross;
        c.Arrive(button, p.GetPatience(uint8_t(type)));
        HostTrace::Event("PoleDance::Seated", seat, type, button);
    }
}

// A press at a seat whose customer isn't waiting costs nothing. A wrong button loses the customer
// at once, by the same path as a time-out but flagged as wrong for the listener.
void PoleDanceCustomerManager::OnButton(int seat, int button) {
    if (seat < 0 || seat >= kSeats) return;
    PoleDanceCustomerCharacter& c = customers[seat];
    if (!c.IsWaiting()) return;
    if (button != c.GetButton()) {
        resource->camera.Shake();
        resource->player.HitReaction();
        CustomerLeaves(seat, true);
        return;
    }
    resource->audio.PlaySe(20, -1, 0.0f);
    const int grade = c.Serve();
    resource->camera.Shake();
    resource->player.ServeMotion();
    const int tip = resource->params.GetTip(resource->level, grade);
    const uint8_t white[4] = {255, 255, 255, 255};
    // A negative tip is shown as 0, since it would turn into a huge number as unsigned; the life
    // money and the listener still get the signed value.
    tipPops[seat].Show(unsigned(tip < 0 ? 0 : tip), white, false);
    AddLifeMoney(seat, tip);
    if (listener) listener(this, listenerUser, kServedKind, tip, grade);
}

void PoleDanceCustomerManager::CustomerLeaves(int seat, bool wrong) {
    if (listener) listener(this, listenerUser, kLost, wrong ? 1 : 0, 0);
    resource->audio.PlaySe(22, -1, 0.0f);
    customers[seat].LeaveAngry();
}

// The callback carries the customer and not its index, so the seat is found by comparing
// addresses.
void PoleDanceCustomerManager::OnTimeout(PoleDanceCustomerCharacter* customer, void* user) {
    PoleDanceCustomerManager* m = static_cast<PoleDanceCustomerManager*>(user);
    for (int i = 0; i < kSeats; ++i)
        if (&m->customers[i] == customer) m->CustomerLeaves(i, false);
}

void PoleDanceCustomerManager::AddLifeMoney(int seat, int amount) {
    PoleDanceResource* res = resource;
    res->lifeMoney += amount;
    const int price = res->params.GetLifeMoney(res->difficulty);
    // A price of 0 or below (a zero-filled tuning) buys nothing: the loop
    // would never end.
    if (price <= 0) return;
    // Buys as many lives as the money covers: at a price of 100, 250 buys two and leaves 50. At
    // full life the price is still taken but no life is added.
    while (res->lifeMoney >= price) {
        res->lifeMoney -= price;
        if (res->life < PoleDanceResource::kMaxLife) {
            // The count before the raise is the index of the next icon: with 2 lives, kLife0 + 2.
            if (ArbeitSprite* icon = res->GetSprite(PoleDanceResource::kLife0 + res->life)) {
                icon->SetAnimation(140);
                icon->Play();
            }
            res->SetLife(res->life + 1);
            const Vector3 at{70.0f + 80.0f * float(seat), 100.0f, 1.0f};
            lifeUp.SetPosition(&at);
            lifeUp.Play();
        }
    }
}

void PoleDanceCustomerManager::DrawCustomers() {
    for (PoleDanceCustomerCharacter& c : customers) c.Draw();
}

// The customers' own Draw leaves their balloons out, so they are drawn here.
void PoleDanceCustomerManager::DrawHud() {
    for (PoleDanceCustomerCharacter& c : customers) c.DrawBalloon();
    for (ArbeitAddMoneySprite& s : tipPops) s.Draw();
    lifeUp.Draw();
}

// Seats nobody by itself: a free customer sees the flag in its next Update and arrives then.
void PoleDanceCustomerManager::FillSeats() {
    for (PoleDanceCustomerCharacter& c : customers) c.SetFillFlag();
}

void PoleDanceCustomerManager::ClearAll() {
    for (PoleDanceCustomerCharacter& c : customers) c.Reset();
}

// Keeps the seat numbers and changes just where the figures stand; SetSeat with false would put
// them back.
void PoleDanceCustomerManager::MoveToShowPositions() {
    for (int i = 0; i < kSeats; ++i) customers[i].SetSeat(i, true);
}
