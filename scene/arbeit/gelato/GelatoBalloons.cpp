/*
 * Runs two sprite balloons as small state machines. Show and Hide only start an animation and set
 * the state; Update moves on when that animation ends, or when the comment has been held long
 * enough, and finally hides the sprite. Both balloons therefore need Update every frame, and both
 * do nothing visible until Create has made their sprite.
 */
#include "scene/arbeit/gelato/GelatoBalloons.h"

#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
void ShowSprite(ArbeitSprite* s) {
    // A reused sprite may be hidden and partway through, so it is shown and put back to its start.
    s->SetHidden(false);
    s->Rewind();
}
}  // namespace

GelatoOrderBalloon::GelatoOrderBalloon() : state(kHidden), sprite(nullptr) {}
GelatoOrderBalloon::~GelatoOrderBalloon() { Destroy(); }

// The balloon owns the sprite until Destroy. Creating again without Destroy would lose the first
// one.
void GelatoOrderBalloon::Create(ArbeitResource* res) {
    sprite = new ArbeitSprite(res);
    if (!sprite) return;
    sprite->SetAnimation(2);
    sprite->SetHidden(true);
    const Vector3 at = {155.0f, 222.0f, 1.0f};
    sprite->SetPosition(&at);
}

void GelatoOrderBalloon::Destroy() {
    delete sprite;
    sprite = nullptr;
}

void GelatoOrderBalloon::Show(int count) {
    state = kAppearing;
    if (!sprite) return;
    sprite->SetAnimation(2);
    // 42 gives tens 4 and ones 2. 105 gives tens 0, so it appears as a lone 5.
    const int tens = (count % 100) / 10;
    for (int i = 0; i < 10; ++i) {
        // Each digit has its own part, and one per place is left visible: 40 shows part 317 for
        // the 4 and part 326 for the 0.
        sprite->SetPartHidden(kTensPart + i, !(tens >= 1 && i == tens));
        sprite->SetPartHidden(kOnesPart + i, i != count % 10);
    }
    sprite->Play();
    ShowSprite(sprite);
}

void GelatoOrderBalloon::Hide() {
    // The sprite stays visible while animation 4 plays; Update hides it when that ends.
    state = kLeaving;
    if (!sprite) return;
    sprite->SetAnimation(4);
    sprite->Play();
}

void GelatoOrderBalloon::Update(float dt) {
    if (!sprite) return;
    sprite->Update(dt);
    if (state == kAppearing && !sprite->IsPlaying()) {
        state = kShown;
        sprite->SetAnimation(3);
        sprite->Play();
    } else if (state == kLeaving && !sprite->IsPlaying()) {
        state = kHidden;
        sprite->SetHidden(true);
    }
}

void GelatoOrderBalloon::Draw() {
    if (sprite) sprite->Draw();
}

GelatoCommentBalloon::GelatoCommentBalloon() : state(kHidden), mood(kMiss), sprite(nullptr), timer(0.0f) {}
GelatoCommentBalloon::~GelatoCommentBalloon() { Destroy(); }

void GelatoCommentBalloon::Create(ArbeitResource* res) {
    sprite = new ArbeitSprite(res);
    if (!sprite) return;
    sprite->SetAnimation(11);
    sprite->SetHidden(true);
    const Vector3 at = {180.0f, 56.0f, 1.0f};
    sprite->SetPosition(&at);
}

void GelatoCommentBalloon::Destroy() {
    delete sprite;
    sprite = nullptr;
}

void GelatoCommentBalloon::Show(const char* text) {
    state = kAppearing;
    if (!sprite) return;
    // Set mood before calling Show, because it picks both the animation and the part that takes
    // the text. 338 stays in use for kGreat.
    int part = 338;
    if (mood == kMiss) {
        sprite->SetAnimation(11);
        part = 92;
    } else if (mood == kGood) {
        sprite->SetAnimation(5);
        part = 6;
    } else {
        sprite->SetAnimation(8);
    }
    sprite->SetPartText(part, text);
    sprite->Play();
    ShowSprite(sprite);
}

void GelatoCommentBalloon::Update(float dt) {
    if (!sprite) return;
    sprite->Update(dt);
    timer += dt;
    // Mood is read again here for the hold and leave animations, so it should not change until the
    // balloon has gone. A miss runs 11, 12, 13; good runs 5, 6, 7; great runs 8, 9, 10.
    const int byMood = mood == kMiss ? 0 : mood == kGood ? 1 : 2;
    static const int kHold[3] = {12, 6, 9};
    static const int kLeave[3] = {13, 7, 10};
    if (state == kAppearing && !sprite->IsPlaying()) {
        state = kHolding;
        // The timer runs in all states, so it is cleared here to make the hold last a full second.
        timer = 0.0f;
        sprite->SetAnimation(kHold[byMood]);
        sprite->Play();
    } else if (state == kHolding && timer >= 1.0f) {
        state = kLeaving;
        sprite->SetAnimation(kLeave[byMood]);
        sprite->Play();
    } else if (state == kLeaving && !sprite->IsPlaying()) {
        state = kHidden;
        sprite->SetHidden(true);
    }
}

void GelatoCommentBalloon::Draw() {
    if (sprite) sprite->Draw();
}
