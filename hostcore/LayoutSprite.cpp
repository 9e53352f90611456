#include "host/LayoutSprite.h"

#include <algorithm>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <cstring>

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
        for (size_t i = 0; i < s->flagCount_; ++i)
            if (const uint8_t state = s->flags_[i])
                (state == 2 ? v.hiddenParts : v.shownParts).push_back(s->partBase_ + int(i));
        if (s->extras_)
            for (const auto& p : s->extras_->farParts) (p.second ? v.hiddenParts : v.shownParts).push_back(p.first);
        std::sort(v.hiddenParts.begin(), v.hiddenParts.end());
        std::sort(v.shownParts.begin(), v.shownParts.end());
        if (s->extras_) {
            v.partScale = s->extras_->partScale;
            v.partColour = s->extras_->partColour;
        }
        for (uint32_t i = 0; i < s->placeCount_; ++i) {
            const LayoutSprite::TextPlace& t = s->places_[i];
            v.partText[t.part] = std::string(s->chars_ + t.at, t.len);
        }
        return v;
    }
    static void SetPartSize(LayoutSprite* s, int part, float width, float height) {
        s->Extra().partSize[part] = std::make_pair(width, height);
    }
};

LayoutSprite::LayoutSprite(int id) { (void)id; }
LayoutSprite::~LayoutSprite() {}
LayoutSprite::Extras& LayoutSprite::Extra() {
    if (!extras_) extras_.reset(new Extras);
    return *extras_;
}
void LayoutSprite::SetAnimation(int row) { (void)row; }
int LayoutSprite::GetAnimation() { return -1; }
int LayoutSprite::Create(const CseRef& cse, uint16_t node, uint32_t animKey) {
    bound_ = false;
    if (cse) {
        bound_ = true;
        node_ = node;
        animKey_ = animKey;
        length_ = cse->SpriteAnimSeconds(animKey);
        cse_.Get() = cse;
        hidden_ = false;
        playing_ = false;
        time_ = 0.0f;
    }
    return HOST_RETURN(bound_ ? 1 : 0, static_cast<const void*>(this), node, animKey);
}
void LayoutSprite::FinishCreate() { HOST_CALL(static_cast<const void*>(this)); }
void LayoutSprite::Play() {
    HOST_CALL(static_cast<const void*>(this), bound_);
    playing_ = bound_;
    if (bound_) hidden_ = false;
}
void LayoutSprite::Pause() { playing_ = false; }
void LayoutSprite::Rewind() { time_ = 0.0f; }
void LayoutSprite::SetAnimTime(float seconds) { time_ = seconds; }
bool LayoutSprite::IsPlaying() { return playing_; }
void LayoutSprite::SetHidden(bool hidden) { hidden_ = hidden; }
bool LayoutSprite::IsHiddenNow() const {
    HOST_CALL(static_cast<const void*>(this), hidden_);
    return hidden_;
}
namespace {
// Flags cover at most this many part ids; a part further out goes to the
// sprite's side list (no layout has parts that far apart).
constexpr int64_t kPartSpan = 1 << 16;
// Part flags open and widen in blocks of the sprite's own flags' size.
constexpr int64_t kFlagBlock = 256;
// The first id of the block that holds `part`.
inline int64_t PartBlock(int part) {
    return (part >= 0 ? int64_t(part) : int64_t(part) - (kFlagBlock - 1)) / kFlagBlock * kFlagBlock;
}
}  // namespace

// The first switch opens the sprite's own flags on the block of ids that holds
// `part` (no part is kept aside before the flags exist). Kept out of line so
// that a switch stays a leaf.
// The flags are cleared in 16-byte stores: a string instruction would count
// each of its 32 steps (GCC's loop patterns; clang has no such attribute).
#if defined(__clang__)
#define LAYOUT_SPRITE_OPEN_FLAGS_ATTRS noinline
#else
#define LAYOUT_SPRITE_OPEN_FLAGS_ATTRS noinline, optimize("no-tree-loop-distribute-patterns")
#endif
__attribute__((LAYOUT_SPRITE_OPEN_FLAGS_ATTRS)) void LayoutSprite::OpenFlags(int part, bool hidden) {
    static_assert(kNearParts == kFlagBlock && kNearParts % 16 == 0, "the sprite's own flags are whole blocks");
    typedef uint8_t Flags16 __attribute__((vector_size(16), aligned(1), may_alias));
    const int64_t low = PartBlock(part);
    for (int i = 0; i < kNearParts; i += 16) *reinterpret_cast<Flags16*>(nearFlags_ + i) = Flags16{};
    partBase_ = int(low);
    flagCount_ = kNearParts;
    nearFlags_[size_t(part - low)] = hidden ? 2 : 1;
}
#undef LAYOUT_SPRITE_OPEN_FLAGS_ATTRS
// A part outside the flags widens them in whole blocks of ids: a layout's
// parts lie within a few hundred ids of each other, so the flags soon hold
// every part a sprite switches.
__attribute__((noinline)) void LayoutSprite::SetFarPart(int part, bool hidden) {
    if (flagCount_ == 0) return OpenFlags(part, hidden);
    constexpr int64_t kBlock = kNearParts;
    const int64_t block = PartBlock(part);
    const int64_t size = int64_t(flagCount_);
    int64_t low = partBase_, high = partBase_ + size;  // [low, high)
    if (part < low) low = std::min(block, low - size);
    if (part >= high) high = std::max(block + kBlock, high + size);
    low = std::max<int64_t>(low, INT32_MIN);
    high = std::min<int64_t>(high, int64_t(INT32_MAX) + 1);
    if (high - low > kPartSpan) {
        // Trim the slack first; a part still out of reach is kept aside.
        low = std::min<int64_t>(part, partBase_);
        high = std::max<int64_t>(int64_t(part) + 1, partBase_ + size);
        if (high - low > kPartSpan) {
            Extra().farParts[part] = hidden;
            return;
        }
    }
    std::vector<uint8_t> wider(size_t(high - low), 0);
    std::copy(flags_, flags_ + size, wider.begin() + (partBase_ - low));
    wideFlags_.swap(wider);
    flags_ = wideFlags_.data();
    flagCount_ = uint32_t(wideFlags_.size());
    partBase_ = int(low);
    wideFlags_[size_t(part - low)] = hidden ? 2 : 1;
    // A part kept aside that the flags now reach moves in (one place per part).
    if (!extras_) return;
    auto& far = extras_->farParts;
    for (auto it = far.lower_bound(int(low)); it != far.end() && it->first < high;) {
        if (it->first != part) wideFlags_[size_t(it->first - low)] = it->second ? 2 : 1;
        it = far.erase(it);
    }
}

CSENode* LayoutSprite::GetPart(int part) {
    const CseRef cse = cse_.Get().lock();
    if (!bound_ || !cse) return nullptr;
    return cse->GetNodeById(node_)->FindChild(part);
}
void LayoutSprite::SetPosition(const Vector3* position) {
    if (position) position_ = *position;
}
void LayoutSprite::GetPosition(Vector3* out) {
    if (out) *out = position_;
}
void LayoutSprite::SetPartScale(int part, float scale) { Extra().partScale[part] = scale; }
void LayoutSprite::SetPartColor(int part, const uint8_t rgba[4]) {
    Extra().partColour[part] =
        uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
}
// White for a part never coloured.
uint32_t LayoutSprite::PartColour(int part) const {
    if (!extras_) return 0xFFFFFFFFu;
    auto it = extras_->partColour.find(part);
    return it == extras_->partColour.end() ? 0xFFFFFFFFu : it->second;
}
uint32_t LayoutSprite::GetPartArgb(int part) {
    const uint32_t c = PartColour(part);
    return (c & 0xFF000000u) | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}
void LayoutSprite::GetPartColor(int part, uint8_t rgba[4]) {
    const uint32_t c = PartColour(part);
    for (int i = 0; i < 4; ++i) rgba[i] = uint8_t(c >> (8 * i));
}
LayoutSprite::WideTexts& LayoutSprite::Wide() {
    if (!wide_) wide_.reset(new WideTexts);
    return *wide_;
}
// Room for `len` more characters at the end.
void LayoutSprite::GrowTextChars(uint32_t len) {
    std::vector<char> wider(std::max<size_t>(size_t(charRoom_) * 2, size_t(charCount_) + len));
    std::copy(chars_, chars_ + charCount_, wider.begin());
    std::vector<char>& chars = Wide().chars;
    chars.swap(wider);
    chars_ = chars.data();
    charRoom_ = uint32_t(chars.size());
}
// A new part's place, its text at the end of the characters.
LayoutSprite::TextPlace* LayoutSprite::AddTextPlace(int part, uint32_t len) {
    if (placeCount_ == placeRoom_) {
        std::vector<TextPlace> wider(size_t(placeRoom_) * 2);
        std::copy(places_, places_ + placeCount_, wider.begin());
        std::vector<TextPlace>& places = Wide().places;
        places.swap(wider);
        places_ = places.data();
        placeRoom_ = uint32_t(places.size());
    }
    if (len > charRoom_ - charCount_) GrowTextChars(len);
    TextPlace* t = &places_[placeCount_++];
    *t = TextPlace{part, charCount_, 0, len};
    charCount_ += len;
    return t;
}
// A text that needs a new place or more room than it had: the places and
// the characters grow here, and a longer text than its room moves to the end.
__attribute__((noinline)) void LayoutSprite::PlaceText(int part, const char* text, uint32_t len) {
    TextPlace* t = places_;
    TextPlace* const end = places_ + placeCount_;
    while (t != end && t->part != part) ++t;
    if (t == end) {
        t = AddTextPlace(part, len);
    } else if (len > t->room) {
        if (len > charRoom_ - charCount_) GrowTextChars(len);
        t->at = charCount_;
        t->room = len;
        charCount_ += len;
    }
    t->len = len;
    CopyText(chars_ + t->at, text, len);
}

void LayoutSprite::SetPartText(int part, const char* text) {
    if (!text) text = "";
    PutText(part, text, uint32_t(std::strlen(text)));
}
void LayoutSprite::GetPartPosition(int part, Vector3* out) {
    (void)part;
    if (out) *out = position_;
}
void LayoutSprite::GetPartSize(int part, float* width, float* height) {
    std::pair<float, float> size(0.0f, 0.0f);
    if (extras_) {
        auto it = extras_->partSize.find(part);
        if (it != extras_->partSize.end()) size = it->second;
    }
    if (width) *width = size.first;
    if (height) *height = size.second;
}
void LayoutSprite::SetPartOffset(int part, const Vector3* offset) {
    if (offset) Extra().partOffset[part] = *offset;
}
void LayoutSprite::Draw() {
    if (bound_ && !hidden_) HOST_CALL(static_cast<const void*>(this), node_, animKey_);
}

LayoutSpriteControl::SpriteView LayoutSpriteControl::View(const LayoutSprite* s) { return LayoutSpriteAccess::View(s); }
void LayoutSpriteControl::SetPartSize(LayoutSprite* s, int part, float width, float height) {
    LayoutSpriteAccess::SetPartSize(s, part, width, height);
}
float LayoutSprite::GetAnimLength(int, int, int) { return length_; }
