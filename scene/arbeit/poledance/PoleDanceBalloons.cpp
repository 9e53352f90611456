/*
 * Runs the two balloons of the pole dance: a request balloon that times a customer's patience and
 * then shows a grade or a miss for a moment, and a speech balloon that opens, holds and closes by
 * itself. Both are small state machines with a timer that Show restarts and Update advances. The
 * request balloon needs Create first, then SetSeat for its place and Show to start the countdown;
 * ShowHit grades by the time run since Show.
 */
#include "scene/arbeit/poledance/PoleDanceBalloons.h"

#include <algorithm>

#include "host/NameHash.h"
#include "scene/arbeit/poledance/PoleDanceResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kPoleDanceBalloonsCircle = 0x2000;
const int kCreated[4] = {142, 147, 146, 144};
const int kSelected[4] = {142, 147, -1, 144};
const int kUnselected[4] = {143, 148, -1, 145};
// World places of the effects by seat, 2.6 apart. Here x falls as the seat rises, while ScreenAt's
// x grows by 80: seat 2 is 0.34 here and 230 there.
const Vector3 kEffectAt[5] = {
    {5.54f, 19.24f, -2.8f}, {2.94f, 19.24f, -2.8f}, {0.34f, 19.24f, -2.8f}, {-2.26f, 19.24f, -2.8f},
    {-4.86f, 19.24f, -2.8f}};
Vector3 ScreenAt(int seat) { return Vector3{70.0f + 80.0f * float(seat), 80.0f, -1.0f}; }
}  // namespace

void PoleDanceCommandBalloon::Create(PoleDanceResource* res) {
    resource = res;
    for (int i = 0; i < 4; ++i) {
        sprites[i] = new ArbeitSprite(res);
        if (sprites[i]) sprites[i]->SetAnimation(kCreated[i]);
    }
    mark.Create(res);
    // Draw leaves the third sprite out; it is there to lend its part 12 to the ring.
    ring.AttachPart(sprites[2] ? sprites[2]->GetPart(12) : nullptr);
}

void PoleDanceCommandBalloon::Destroy() {
    for (ArbeitSprite*& s : sprites) {
        delete s;
        s = nullptr;
    }
    ring.Release();
    effect.Release();
    mark.Destroy();
}

void PoleDanceCommandBalloon::SetSeat(int s) {
    // The clamp keeps PlaceEffect, which indexes kEffectAt with this seat, within the five
    // entries.
    seat = std::min(std::max(s, 0), 4);
    const Vector3 at = ScreenAt(seat);
    ring.SetPosition(int(at.x), int(at.y));
    for (ArbeitSprite* sp : sprites)
        if (sp) sp->SetPosition(&at);
    mark.SetPosition(&at);
}

void PoleDanceCommandBalloon::Show(int button, float p) {
    state = kWaiting;
    timer = 0.0f;
    patience = p;
    const uint32_t colours[4] = {0xFF00FFFF, 0xFFFF0000, 0xFFFFFF00, 0xFFFFFF00};
    const float until[4] = {0.5f * p, 0.75f * p, p, p};
    ring.SetSegments(4, colours, until);
    ring.Start(p);
    ring.SetVisible(true);
    if (ArbeitSprite* icon = sprites[1]) {
        // The four icon parts are hidden first, since the last request may have left another one
        // showing.
        for (int part : {16, 22, 29, 36}) icon->SetPartHidden(part, true);
        icon->ShowPart(uint32_t(button) == kPoleDanceBalloonsCircle ? kCircleIcon : kOtherIcon);
    }
    effect.Release();
}

// Both limits are strict. With a patience of 8, an elapsed 1 leaves 7 and gives 2, an elapsed 2
// leaves exactly 6 and gives 1, and an elapsed 4 leaves exactly 4 and gives 0.
int PoleDanceCommandBalloon::GradeFor(float p, float elapsed) {
    const float left = p - elapsed;
    int grade = 0;
    if (left > 0.5f * p) {
        grade = 1;
        if (left > 0.75f * p) grade = 2;
    }
    return grade;
}

void PoleDanceCommandBalloon::PlaceEffect(const char* name) {
    if (resource) resource->effectFactory.Create(HashName(name), true, &effect);
    effect.SetPosition(&kEffectAt[seat]);
}

int PoleDanceCommandBalloon::ShowHit() {
    // The grade must be taken before the timer is cleared, as the timer is the elapsed patience.
    const int grade = GradeFor(patience, timer);
    state = kServed;
    timer = 0.0f;
    // The three hit effects by grade; no formatting on the serving frame.
    static const char* const kHitEffect[3] = {"ear001_10_a", "ear001_11_a", "ear001_12_a"};
    PlaceEffect(kHitEffect[grade]);
    // Mark 0 is the miss, so grades 0..2 move up to 1..3.
    mark.Show(grade + 1);
    return grade;
}

void PoleDanceCommandBalloon::ShowMiss() {
    state = kMissed;
    timer = 0.0f;
    PlaceEffect("ear001_13_a");
    mark.Show(0);
}

void PoleDanceCommandBalloon::Hide() {
    // A served or missed balloon is left alone, so its mark stays until Update's time limit hides
    // it.
    if (state == kWaiting) state = kHidden;
}

void PoleDanceCommandBalloon::SetSelected(bool on) {
    for (int i = 0; i < 4; ++i) {
        const int anim = on ? kSelected[i] : kUnselected[i];
        // Only a change rebinds: the balloon is told every frame.
        if (anim >= 0 && sprites[i] && sprites[i]->currentRow != anim) sprites[i]->SetAnimation(anim);
    }
}

void PoleDanceCommandBalloon::Update(float dt) {
    effect.Update(dt);
    for (ArbeitSprite* s : sprites)
        if (s) s->Update(dt);
    ring.Update(dt);
    mark.Update(dt);
    timer += dt;
    if ((state == kServed || state == kMissed) && timer > 1.0f) state = kHidden;
}

void PoleDanceCommandBalloon::Draw() {
    if (state == kWaiting) {
        if (sprites[0]) sprites[0]->Draw();
        ring.Draw();
        if (sprites[1]) sprites[1]->Draw();
        if (sprites[3]) sprites[3]->Draw();
    } else if (state == kServed || state == kMissed) {
        effect.Draw();
        mark.Draw();
    }
}

void PoleDanceCommentBalloon::Create(PoleDanceResource* res) {
    sprite = new ArbeitSprite(res);
    if (!sprite) return;
    sprite->SetAnimation(134);
    sprite->SetHidden(true);
}

void PoleDanceCommentBalloon::Destroy() {
    delete sprite;
    sprite = nullptr;
}

void PoleDanceCommentBalloon::Show(const char* text) {
    state = kOpening;
    timer = 0.0f;
    if (!sprite) return;
    sprite->SetAnimation(134);
    sprite->SetHidden(false);
    sprite->SetPartText(206, text);
    sprite->Play();
    sprite->Rewind();
}

void PoleDanceCommentBalloon::Update(float dt) {
    if (sprite) sprite->Update(dt);
    timer += dt;
    // Without a sprite, opening and closing count as ended at once, so the state still comes round
    // to kHidden.
    const bool stopped = !sprite || !sprite->IsPlaying();
    switch (state) {
        case kOpening:
            if (stopped) {
                state = kHolding;
                // Cleared so that the hold is measured from the end of the opening animation,
                // whatever its length.
                timer = 0.0f;
                if (sprite) sprite->SetAnimation(135), sprite->Play();
            }
            break;
        case kHolding:
            if (timer >= 1.0f) {
                state = kClosing;
                if (sprite) sprite->SetAnimation(136), sprite->Play();
            }
            break;
        case kClosing:
            if (stopped) {
                state = kHidden;
                if (sprite) sprite->SetHidden(true);
            }
            break;
        default:
            break;
    }
}

void PoleDanceCommentBalloon::Draw() {
    if (sprite) sprite->Draw();
}
