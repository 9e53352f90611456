#include "host/LayoutSprite.h"

#include <algorithm>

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
        v.partText = s->partText_;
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
void LayoutSprite::SetPartHidden(int part, bool hidden) {
    if (partHidden_.empty()) partHidden_.reserve(64);
    auto at = std::lower_bound(partHidden_.begin(), partHidden_.end(), part,
                               [](const std::pair<int, bool>& p, int key) { return p.first < key; });
    if (at != partHidden_.end() && at->first == part) {
        at->second = hidden;
        return;
    }
    partHidden_.insert(at, std::make_pair(part, hidden));
}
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
uint32_t LayoutSprite::GetPartArgb(int part) {
    auto it = partColour_.find(part);
    if (it == partColour_.end()) return 0xFFFFFFFFu;
    const uint32_t c = it->second;  // r | g << 8 | b << 16 | a << 24
    return (c & 0xFF000000u) | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}
void LayoutSprite::GetPartColor(int part, uint8_t rgba[4]) {
    auto it = partColour_.find(part);
    const uint32_t c = it == partColour_.end() ? 0xFFFFFFFFu : it->second;
    for (int i = 0; i < 4; ++i) rgba[i] = uint8_t(c >> (8 * i));
}
void LayoutSprite::SetPartText(int part, const char* text) {
    std::string& held = partText_[part];
    if (held != (text ? text : "")) held = text ? text : "";
}
void LayoutSprite::GetPartPosition(int part, Vector3* out) {
    (void)part;
    if (out) *out = position_;
}
void LayoutSprite::SetPartOffset(int part, const Vector3* offset) {
    if (offset) partOffset_[part] = *offset;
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
