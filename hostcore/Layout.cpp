#include "host/Layout.h"

#include <algorithm>
#include <map>
#include <utility>

#include "host/PackReader.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/LayoutControl.h"

struct LayoutAccess {
    static void Forget(LayoutTextureManager* m) { m->pack_ = nullptr; }
};

namespace {
struct LayoutRegistry {
    std::vector<LayoutObject*> live;
    std::vector<LayoutTextureManager*> textures;
    float defaultLength = 30.0f;
    // (key, anim) -> length; anim -1 covers every animation of the key.
    std::map<std::pair<uint32_t, int>, float> lengths;
};

LayoutRegistry& Registry() {
    static LayoutRegistry registry;
    return registry;
}

const std::string kNoText;
}  // namespace

LayoutObject::LayoutObject(uint32_t key, const void* data, uint32_t size)
    : key_(key),
      size_(data ? size : 0),
      visible_(true),
      x_(0.0f),
      y_(0.0f),
      anim_(-1),
      frame_(0.0f),
      playing_(false),
      loop_(false) {
    Registry().live.push_back(this);
    HostTrace::ObjectCreated(this);
}

LayoutObject::~LayoutObject() {
    auto& live = Registry().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    HostTrace::ObjectReleased(this);
}

void LayoutObject::SetVisible(bool visible) {
    HOST_CALL(static_cast<const void*>(this), visible);
    visible_ = visible;
}

void LayoutObject::SetPosition(float x, float y) {
    HOST_CALL(static_cast<const void*>(this), x, y);
    x_ = x;
    y_ = y;
}

LayoutObject::Part* LayoutObject::FindPart(int part) {
    for (Part& p : parts_)
        if (p.number == part) return &p;
    return nullptr;
}

const LayoutObject::Part* LayoutObject::FindPart(int part) const {
    for (const Part& p : parts_)
        if (p.number == part) return &p;
    return nullptr;
}

void LayoutObject::SetPartVisible(int part, bool visible) {
    HOST_CALL(static_cast<const void*>(this), part, visible);
    Part* p = FindPart(part);
    if (p) {
        p->visible = visible;
        return;
    }
    if (!visible) return;
    parts_.push_back(Part{part, true, std::string()});
}

bool LayoutObject::IsPartVisible(int part) const {
    const Part* p = FindPart(part);
    return p && p->visible;
}

void LayoutObject::HideAllParts() {
    HOST_CALL(static_cast<const void*>(this));
    for (Part& p : parts_) p.visible = false;
}

void LayoutObject::SetPartText(int part, const char* text) {
    HOST_CALL(static_cast<const void*>(this), part, text ? text : "");
    Part* p = FindPart(part);
    if (!p) {
        parts_.push_back(Part{part, false, std::string()});
        p = &parts_.back();
    }
    p->text = text ? text : "";
}

const std::string& LayoutObject::PartText(int part) const {
    const Part* p = FindPart(part);
    return p ? p->text : kNoText;
}

std::vector<int> LayoutObject::VisibleParts() const {
    std::vector<int> out;
    for (const Part& p : parts_)
        if (p.visible) out.push_back(p.number);
    std::sort(out.begin(), out.end());
    return out;
}

float LayoutObject::AnimationLength(int anim) const {
    const LayoutRegistry& r = Registry();
    auto it = r.lengths.find(std::make_pair(key_, anim));
    if (it != r.lengths.end()) return it->second;
    it = r.lengths.find(std::make_pair(key_, -1));
    if (it != r.lengths.end()) return it->second;
    return r.defaultLength;
}

void LayoutObject::PlayAnimation(int anim, float startFrame, bool loop) {
    HOST_CALL(static_cast<const void*>(this), anim, startFrame, loop);
    anim_ = anim;
    frame_ = startFrame;
    loop_ = loop;
    playing_ = frame_ < AnimationLength(anim);
    if (!playing_) frame_ = AnimationLength(anim);
}

void LayoutObject::StopAnimation(float frame) {
    HOST_CALL(static_cast<const void*>(this), anim_, frame);
    frame_ = frame;
    playing_ = false;
}

void LayoutObject::Update(float frames) {
    if (!playing_ || frames <= 0.0f) return;
    float length = AnimationLength(anim_);
    frame_ += frames;
    if (frame_ < length) return;
    if (loop_ && length > 0.0f) {
        while (frame_ >= length) frame_ -= length;
        return;
    }
    frame_ = length;
    playing_ = false;
}

void LayoutObject::Draw() {
    if (visible_) HOST_CALL(static_cast<const void*>(this), key_);
}

LayoutPtr Layout_Create(uint32_t key, const void* data, uint32_t size) {
    LayoutPtr layout(new LayoutObject(key, data, size));
    HOST_CALL(key, size, static_cast<const void*>(layout.get()));
    return layout;
}

LayoutTextureManager::LayoutTextureManager(const PackReader* pack) : pack_(pack) {
    Registry().textures.push_back(this);
    HostTrace::ObjectCreated(this);
}

LayoutTextureManager::~LayoutTextureManager() {
    auto& textures = Registry().textures;
    textures.erase(std::remove(textures.begin(), textures.end(), this), textures.end());
    HostTrace::ObjectReleased(this);
}

LayoutTexturesPtr Layout_CreateTextureManager(const PackReader* pack) {
    LayoutTexturesPtr manager(new LayoutTextureManager(pack));
    HOST_CALL(static_cast<const void*>(pack), static_cast<const void*>(manager.get()));
    return manager;
}

namespace LayoutControl {
void SetDefaultAnimationLength(float frames) { Registry().defaultLength = frames; }

void SetAnimationLength(uint32_t key, int anim, float frames) {
    Registry().lengths[std::make_pair(key, anim)] = frames;
}

std::vector<LayoutObject*> Find(uint32_t key) {
    std::vector<LayoutObject*> out;
    for (LayoutObject* l : Registry().live)
        if (l->Key() == key) out.push_back(l);
    return out;
}

LayoutObject* FindLast(uint32_t key) {
    const auto& live = Registry().live;
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if ((*it)->Key() == key) return *it;
    return nullptr;
}

size_t LiveCount() { return Registry().live.size(); }

size_t TextureManagerCount() { return Registry().textures.size(); }

void Reset() {
    Registry().lengths.clear();
    Registry().defaultLength = 30.0f;
}
}  // namespace LayoutControl

namespace {
// Layouts and texture managers are held by whoever made them; the module
// only forgets the packs an unloaded overlay lent them.
void ForgetPacks() {
    for (LayoutTextureManager* m : Registry().textures) LayoutAccess::Forget(m);
}
void ListPacks(std::vector<const void*>* out) {
    for (const LayoutTextureManager* m : Registry().textures)
        if (m->Pack()) out->push_back(m->Pack());
}
void ResetLayout() {
    LayoutControl::Reset();
    ForgetPacks();
}
StandIn::Module g_module("Layout", &ResetLayout, &ForgetPacks, &ListPacks);
}  // namespace
