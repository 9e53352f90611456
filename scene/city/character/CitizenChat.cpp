/*
 * Runs two kinds of speech balloon behind one interface: one made of host windows that drift and
 * fade, one made of a layout node that plays animations. A balloon is prepared by Create, opened
 * by Start with a copy of the parameters, advanced by Update, drawn by Draw and cleared by Reset
 * before its next use. Both kinds step through the shared state field; the window balloon ends in
 * kIdle and the layout balloon in kFinished, and the chat manager frees the slot on either. The
 * copied parameters hold bare node pointers, so the nodes must outlive the showing.
 */
#include "scene/city/character/CitizenChat.h"

#include <cmath>

#include "host/CommonResources.h"
#include "host/Layout.h"
#include "host/Random.h"
#include "host/UiWindow.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {

// Measures in three dimensions from the speaker position stored at Start, not from where the
// speaker is now. The comparison is strict, so a range of 0 holds nobody.
bool CitizenChatBase::InRange(const Vector3& position) const {
    Vector3 at;
    GetPosition(&at);
    const float dx = position.x - at.x, dy = position.y - at.y, dz = position.z - at.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < GetRange();
}

// Stops at exactly 0, which the chat manager reads as the delay being over.
void CitizenChatBase::TickDelay(float dt) {
    followDelay -= dt;
    if (followDelay < 0.0f) followDelay = 0.0f;
}

CitizenChat::CitizenChat() : text_(new ChatText) { alpha_ = 255; }

CitizenChat::~CitizenChat() {
    // The layout manager may hold window A a little longer: it must not
    // reach the plane released here.
    if (windowA_) windowA_->SetChild(nullptr), windowA_->Hide(false);
    windowA_.reset();
    windowB_.reset();
    planeA_.reset();
    planeB_.reset();
    delete text_;
}

void CitizenChat::Create() {
    text_->Setup(2);
    text_->SetStyle(3);
    // The text is set up on each call because Destroy releases it; the windows and planes are
    // built once and last until the destructor.
    if (windowA_) return;
    // The balloon's frame, fetched once for each plane.
    TextureLibrary* library = GetTextureLibrary();
    const uint32_t textureA = library->Get(kTexture);
    const uint32_t textureB = library->Get(kTexture);
    windowA_.reset(new NullWindow);
    windowB_.reset(new NullWindow);
    planeA_.reset(new TexturePlane(textureA));
    planeB_.reset(new TexturePlane(textureB));
    for (TexturePlane* p : {planeA_.get(), planeB_.get()}) p->SetRect(0, 0, kWidth, kHeight);
    for (NullWindow* w : {windowA_.get(), windowB_.get()}) {
        w->SetX(0), w->SetY(0);
        w->SetWidth(kWidth), w->SetHeight(kHeight);
    }
    windowA_->Hide(true);
    windowA_->SetChild(planeB_.get());
    GetLayoutManager()->Register(windowA_);
    // Window B gets no child: it moves along with window A and lends Draw the rectangle for the
    // text.
    GetLayoutManager()->Register(windowB_);
}

void CitizenChat::Destroy() { text_->Release(); }

bool CitizenChat::Start(const BalloonParams& params) {
    if (!params.text) return false;
    params_ = params;
    timer = 0.0f;
    state = kStarted;
    alpha_ = 0;
    text_->SetText(params.text, 1, 4);
    // 0.15 to 0.21 pixels a tick, away from the nearer screen edge.
    const float speed = 0.15f * float(GetRandom()->Raw() % 5u + 10u) / 10.0f;
    // With Raw() % 5 = 2 the speed is 0.15 * 12 / 10 = 0.18. An anchor left of 200 drifts left and
    // any other drifts right, towards the edge where the closing fade begins.
    velocity_ = Vector3{params.anchor[0] < 200.0f ? -speed : speed, 0.0f, 0.0f};
    if (windowA_) {
        windowA_->SetX(params.anchor[0]), windowA_->SetY(params.anchor[1]);
        windowA_->SetWidth(kWidth), windowA_->SetHeight(kHeight);
        windowB_->SetX(params.anchor[0]), windowB_->SetY(params.anchor[1]);
        windowA_->SetChild(params.mode == 1                         ? planeA_.get()
                           : (params.mode == 0 || params.mode == 3) ? planeB_.get()
                                                                    : nullptr);
    }
    return true;
}

void CitizenChat::Update(const Vector3& player, int ticks, float dt) {
    if (!windowA_) return;
    windowA_->SetChild(planeB_.get());
    if (state == kIdle) {
        if (windowA_->IsShown()) windowA_->Hide(true);
    } else if (state == kStarted) {
        // One Update is spent leaving kStarted, a state in which Draw shows nothing.
        state = kOpening;
        return;
    }
    if (state >= kOpening && state <= kClosing) {
        if (!windowA_->IsShown()) windowA_->Show(true);
        for (NullWindow* w : {windowA_.get(), windowB_.get()}) w->Move(velocity_.x * float(ticks), velocity_.y * float(ticks));
        if (state == kOpening) {
            // From 0 this takes four calls: 64, 128, 192, then 256 cut to 255.
            const int raised = alpha_ + 64;
            alpha_ = raised > 255 ? 255 : raised;
            text_->SetAlpha(alpha_, raised < 255);
            if (alpha_ == 255) state = kShowing;
        } else if (state == kShowing) {
            timer += dt;
            if (timer > kShowSeconds || !InRange(player)) state = kClosing;
        } else {
            const float x = windowA_->X();
            // Closing keeps drifting until the window touches an edge, at x <= 0 or x >= 280. Only
            // then does it lose 32 a call, so from 255 it reaches 0 on the eighth.
            if (x <= 0.0f || x + kWidth >= kScreenWidth) {
                alpha_ -= 32;
                if (alpha_ < 0) {
                    alpha_ = 0;
                    state = kIdle;
                }
            }
        }
    }
    const uint32_t argb = uint32_t(alpha_) << 24 | 0xFFFFFFu;
    planeA_->SetColour(argb);
    planeB_->SetColour(argb);
    text_->SetColour(argb);
    TickDelay(dt);
}

// The windows are the layout manager's to draw; the balloon draws its text.
void CitizenChat::Draw() {
    if (state == kIdle || state == kStarted || !windowB_) return;
    text_->DrawIn(windowB_->GetRect());
}

// Clearing the parameters sets the key back to 0, so HasKey no longer matches this balloon.
void CitizenChat::Reset() {
    text_->Clear();
    if (windowA_) windowA_->Hide(true);
    state = kIdle;
    timer = 0.0f;
    alpha_ = 0;
    params_ = BalloonParams{};
    params_.scale = 0.0f;
    params_.anchor[2] = 0.0f;
}

bool CitizenChatCse::Start(const BalloonParams& params) {
    if (!params.text) return false;
    params_ = params;
    // There is no kStarted step here: the open animation starts at once.
    state = kOpening;
    if (params_.textNode) params_.textNode->SetText(params.text);
    if (params_.balloonNode) {
        params_.balloonNode->PlayAnimation(kOpen, 0.0f);
        // The balloon draws its node itself, not the layout's tree.
        params_.balloonNode->SetVisible(1);
    }
    if (params_.textNode) params_.textNode->SetVisible(1);
    timer = 0.0f;
    return true;
}

void CitizenChatCse::Update(const Vector3& player, int, float dt) {
    CSENode* node = params_.balloonNode;
    if (!node) return;
    if (state == kOpening) {
        if (node->IsAnimationFinished()) {
            node->PlayAnimation(kLoop, 0.0f);
            state = kShowing;
        }
    } else if (state == kShowing) {
        timer += dt;
        if (timer > kShowSeconds || !InRange(player)) {
            node->PlayAnimation(kClose, 0.0f);
            state = kClosing;
        }
    } else if (state == kClosing) {
        if (node->IsAnimationFinished()) state = kFinished;
    }
    // Advances the animation whose end the tests above look for on the next call.
    node->Update(dt);
    TickDelay(dt);
}

void CitizenChatCse::Draw() {
    if (state == kIdle || state == kStarted || !params_.balloonNode) return;
    params_.balloonNode->Draw();
}

void CitizenChatCse::Reset() {
    state = kIdle;
    timer = 0.0f;
    params_ = BalloonParams{};
    params_.scale = 0.0f;
    params_.anchor[2] = 0.0f;
}
}  // namespace city
