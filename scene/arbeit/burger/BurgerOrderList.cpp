/*
 * Opens and closes the order card and keeps its lines in step with the manager. Open and Close
 * only start an animation; Update settles the state when it ends, then redraws the lines from the
 * manager's current order. The card stores no order of its own, so catches show at the next
 * Update.
 */
#include "scene/arbeit/burger/BurgerOrderList.h"

#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum BurgerOrderListAnimation { kOpenAnimation = 163, kCloseAnimation = 164 };

// The parts of one card line; line 0 has no empty-line part.
struct LineParts {
    int empty;
    int firstDigit;
    int times;
    int firstIcon;
};
const LineParts kLines[3] = {{-1, 357, 367, 336}, {400, 369, 379, 343}, {402, 381, 391, 350}};
}  // namespace

BurgerOrderList::BurgerOrderList() : resource(nullptr), state(kClosed), sprite(nullptr) {}
BurgerOrderList::~BurgerOrderList() { Destroy(); }

void BurgerOrderList::Create(BurgerResource* res) {
    resource = res;
    sprite = new ArbeitSprite(res);
    if (sprite) sprite->SetAnimation(kOpenAnimation);
}

void BurgerOrderList::Destroy() {
    delete sprite;
    sprite = nullptr;
}

void BurgerOrderList::Open() {
    if (state != kClosed) return;
    state = kOpening;
    if (!sprite) return;
    sprite->SetAnimation(kOpenAnimation);
    sprite->Play();
}

void BurgerOrderList::Close() {
    // Only a fully open card closes: a call during the opening is ignored and must be repeated.
    if (state != kOpen) return;
    state = kClosing;
    if (!sprite) return;
    sprite->SetAnimation(kCloseAnimation);
    sprite->Play();
}

void BurgerOrderList::Update(float dt) {
    if (!sprite) return;
    sprite->Update(dt);
    // An animation that has ended settles the state one step, to open or closed.
    if (!sprite->IsPlaying()) {
        if (state == kOpening) state = kOpen;
        if (state == kClosing) state = kClosed;
    }
    RefreshLines();
}

// The count shown is what the order still needs, so it counts down with
// each catch; only the first three wanted kinds fit the card.
void BurgerOrderList::RefreshLines() {
    for (int line = 0; line < 3; ++line) {
        const LineParts& parts = kLines[line];
        // All parts of the line are hidden first, so the last icon and digit can't linger beside
        // the new ones.
        if (parts.empty >= 0) sprite->SetPartHidden(parts.empty, true);
        for (int d = 0; d < 10; ++d) sprite->SetPartHidden(parts.firstDigit + d, true);
        sprite->SetPartHidden(parts.times, true);
        for (int k = 0; k < 6; ++k) sprite->SetPartHidden(parts.firstIcon + k, true);
        int kind = 0, count = 0;
        if (resource && resource->manager.GetOrderLine(line, &kind, &count)) {
            sprite->SetPartHidden(parts.firstIcon + kind, false);
            sprite->SetPartHidden(parts.firstDigit + count, false);
            sprite->SetPartHidden(parts.times, false);
        } else if (parts.empty >= 0) {
            sprite->SetPartHidden(parts.empty, false);
        }
    }
}

void BurgerOrderList::Draw() {
    if (sprite) sprite->Draw();
}
