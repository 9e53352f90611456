/*
 * Runs a two-digit counter through appearing, holding and leaving. Show sets the digits and starts
 * the cycle; Update moves it on, by the end of the animation for the first and last steps and by
 * the timer for the hold. Create must come first, because without a sprite Update and Draw do
 * nothing.
 */
#include "scene/arbeit/burger/BurgerOrderBalloon.h"

#include <algorithm>

#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum BurgerOrderBalloonAnimation { kAppear = 151, kHold = 152, kBurgerOrderBalloonLeave = 153 };
constexpr float kHoldSeconds = 2.0f;

// One digit group: only the part of `digit` shown, or none for -1.
void ShowDigit(ArbeitSprite* sprite, int firstPart, int digit) {
    // Hides the other nine digits too, so nothing stays from the last number; -1 matches none and
    // blanks the group.
    for (int d = 0; d < 10; ++d) sprite->SetPartHidden(firstPart + d, d != digit);
}
}  // namespace

BurgerOrderBalloon::BurgerOrderBalloon() : state(kHidden), sprite(nullptr), timer(0.0f) {}
BurgerOrderBalloon::~BurgerOrderBalloon() { Destroy(); }

void BurgerOrderBalloon::Create(BurgerResource* res) {
    sprite = new ArbeitSprite(res);
    if (!sprite) return;
    sprite->SetAnimation(kAppear);
    sprite->SetHidden(true);
    const Vector3 at = {140.0f, 152.0f, 1.0f};
    sprite->SetPosition(&at);
}

void BurgerOrderBalloon::Destroy() {
    delete sprite;
    // Cleared because the destructor calls Destroy again.
    sprite = nullptr;
}

void BurgerOrderBalloon::Show(int count) {
    state = kAppearing;
    if (!sprite) return;
    sprite->SetAnimation(kAppear);
    // Two digit groups can show 99 at most, so 120 shows as 99 and a negative count as 0.
    const int n = std::min(std::max(count, 0), 99);
    // A leading zero hides its group: no tens below 10, no digit at all for 0.
    ShowDigit(sprite, kTensPart, n >= 10 ? n / 10 : -1);
    // 42 shows parts 489 and 498; 7 shows only part 503.
    ShowDigit(sprite, kOnesPart, n > 0 ? n % 10 : -1);
    sprite->Play();
    sprite->Rewind();
}

void BurgerOrderBalloon::Update(float dt) {
    if (!sprite) return;
    sprite->Update(dt);
    timer += dt;
    switch (state) {
        case kAppearing:
            if (!sprite->IsPlaying()) {
                state = kHolding;
                // The timer runs in the other states too, so it restarts here to measure the hold
                // alone.
                timer = 0.0f;
                sprite->SetAnimation(kHold);
                sprite->Play();
            }
            break;
        case kHolding:
            if (timer >= kHoldSeconds) {
                state = kLeaving;
                sprite->SetAnimation(kBurgerOrderBalloonLeave);
                sprite->Play();
            }
            break;
        case kLeaving:
            if (!sprite->IsPlaying()) {
                state = kHidden;
                sprite->SetHidden(true);
            }
            break;
        default:
            break;
    }
}

void BurgerOrderBalloon::Draw() {
    if (sprite) sprite->Draw();
}
