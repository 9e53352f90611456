#include "host/LayoutSprite.h"

#include "host/Trace.h"
#include "hostcore/control/LayoutSpriteControl.h"

// What the control reads of a sprite.
struct LayoutSpriteAccess {
    static LayoutSpriteControl::SpriteView View(const LayoutSprite* s) {
        LayoutSpriteControl::SpriteView v;
        v.bound = s->bound_;
        v.hidden = s->hidden_;
        v.playing = s->playing_;
        v.time = s->time_;
        v.node = s->node_;
        v.animKey = s->animKey_;
        v.position = s->position_;
        for (const auto& p : s->partHidden_) (p.second ? v.hiddenParts : v.shownParts).push_back(p.first);
        v.partScale = s->partScale_;
        v.partColour = s->partColour_;
        return v;
    }
};

LayoutSprite::LayoutSprite(int id) { (void)id; }
LayoutSprite::~LayoutSprite() {}
void LayoutSprite::SetAnimation(int row) { (void)row; }
int LayoutSprite::GetAnimation() { return -1; }
int LayoutSprite::Create(const CseRef& cse, uint16_t node, uint32_t animKey) {
    bound_ = false;
    if (cse) {
        bound_ = true;
        node_ = node;
        animKey_ = animKey;
        hidden_ = false;
        playing_ = false;
        time_ = 0.0f;
    }
    return HOST_RETURN(bound_ ? 1 : 0, static_cast<const void*>(this), node, animKey);
}
void LayoutSprite::FinishCreate() { HOST_CALL(static_cast<const void*>(this)); }
// Playing shows a sprite that was hidden (banners and balloons wait hidden).
void LayoutSprite::Play() {
    playing_ = bound_;
    if (bound_) hidden_ = false;
}
void LayoutSprite::Pause() { playing_ = false; }
void LayoutSprite::Rewind() { time_ = 0.0f; }
void LayoutSprite::SetAnimTime(float seconds) { time_ = seconds; }
bool LayoutSprite::IsPlaying() { return playing_; }
void LayoutSprite::SetHidden(bool hidden) { hidden_ = hidden; }
void LayoutSprite::SetPartHidden(int part, bool hidden) { partHidden_[part] = hidden; }
void LayoutSprite::SetPosition(const Vector3* position) {
    if (position) position_ = *position;
}
void LayoutSprite::GetPosition(Vector3* out) {
    if (out) *out = position_;
}
void LayoutSprite::SetPartScale(int part, float scale) { partScale_[part] = scale; }
void LayoutSprite::SetPartColor(int part, const uint8_t rgba[4]) {
    partColour_[part] = uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
}
void LayoutSprite::Update(float dt) {
    if (!playing_) return;
    time_ += dt;
    if (time_ >= LayoutSpriteControl::kSpriteAnimSeconds) {
        time_ = LayoutSpriteControl::kSpriteAnimSeconds;
        playing_ = false;
    }
}
void LayoutSprite::Draw() {
    if (bound_ && !hidden_) HOST_CALL(static_cast<const void*>(this), node_, animKey_);
}

LayoutSpriteControl::SpriteView LayoutSpriteControl::View(const LayoutSprite* s) { return LayoutSpriteAccess::View(s); }
