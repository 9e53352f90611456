#include "host/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "host/Console.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/LayoutSpriteControl.h"
#include "hostcore/control/LayoutTrailControl.h"

struct LayoutAccess {
    // The pack and the images are the overlay's memory.
    static void Forget(LayoutTextureManager* m) {
        ++LayoutTextureManager::changes_;
        m->pack_ = nullptr;
        m->entries_.clear();
        m->pending_.clear();
        m->byKey_.clear();
        m->byName_.clear();
        m->found_.clear();
        m->lastFound_ = nullptr;
    }
    static void ListImages(const LayoutTextureManager* m, std::vector<const void*>* out) {
        for (const auto& e : m->entries_)
            if (e->image_ && e->copy_.empty()) out->push_back(e->image_);  // a copy is hostcore's own
    }
};

namespace {
constexpr float kCseDefaultLength = 15.0f;

struct LayoutRegistry {
    std::vector<LayoutObject*> live;
    std::vector<LayoutTextureManager*> textures;
    float defaultLength = 30.0f;
    // (key, anim) -> length; anim -1 covers every animation of the key.
    std::map<std::pair<uint32_t, int>, float> lengths;
    std::vector<CSE*> cses;
    float cseDefaultLength = kCseDefaultLength;
    std::map<uint32_t, float> cseLengths;  // by animation key
};

LayoutRegistry& Registry() {
    static LayoutRegistry registry;
    return registry;
}

const std::string kNoText;

// Bumped whenever a CSE animation length may have changed, so that nodes
// can keep theirs (never 0: a node's 0 means "not asked yet").
uint32_t g_cseLengthsVersion = 1;
// Counts what can give a settled CSE something to step again: a node made,
// started, paused or set to a frame, or a length changed.
uint64_t g_cseNodeChanges = 1;
void CseLengthsChanged() {
    if (++g_cseLengthsVersion == 0) g_cseLengthsVersion = 1;
    ++g_cseNodeChanges;
}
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
    ++changes_;
    auto& textures = Registry().textures;
    textures.erase(std::remove(textures.begin(), textures.end(), this), textures.end());
    HostTrace::ObjectReleased(this);
}

uint64_t LayoutTextureManager::changes_ = 1;
LayoutTextureManager::Miss LayoutTextureManager::miss_ = {nullptr, 0, 0};

bool TextureEntry::LoadImage(const void* data, uint32_t size) {
    HOST_CALL(key_, size);
    if (!data || size == 0) return false;
    ++LayoutTextureManager::changes_;
    image_ = data;
    imageSize_ = size;
    return true;
}

bool TextureEntry::LoadImageVariant(const void* data, uint32_t size) {
    HOST_CALL(key_, size);
    if (!data || size == 0) return false;
    ++LayoutTextureManager::changes_;
    copy_.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    image_ = copy_.data();
    imageSize_ = size;
    return true;
}

namespace {
constexpr size_t kRequestBatch = 32;
}  // namespace

TextureEntry* LayoutTextureManager::FindName(uint32_t hash, const char* name) const {
    const auto range = byName_.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->Name() == name) return it->second;
    return nullptr;
}

// Only the first entry of a name is indexed: it is the one a name finds.
void LayoutTextureManager::IndexName(uint32_t hash, TextureEntry* entry) {
    if (!FindName(hash, entry->Name().c_str())) byName_.emplace(hash, entry);
}

TextureEntry* LayoutTextureManager::AddByName(const char* name, uint32_t key) {
    const char* text = name ? name : "";
    HOST_CALL(static_cast<const void*>(this), text, key);
    ++changes_;
    entries_.emplace_back(new TextureEntry(text, key));
    IndexName(HashName(text), entries_.back().get());
    return entries_.back().get();
}

TextureEntry* LayoutTextureManager::AddFromMemory(const void* data, uint32_t size, uint32_t key) {
    HOST_CALL(static_cast<const void*>(this), key, size);
    ++changes_;
    entries_.emplace_back(new TextureEntry(std::string(), key));
    byKey_.emplace(key, entries_.back().get());
    IndexName(HashName(""), entries_.back().get());
    entries_.back()->LoadImage(data, size);
    return entries_.back().get();
}

TextureEntry* LayoutTextureManager::Request(const char* name) {
    const char* text = name ? name : "";
    const uint32_t key = HashName(text);
    if (TextureEntry* found = FindName(key, text)) return found;
    ++changes_;
    if (entries_.capacity() < kRequestBatch) {
        // A layout or a stage asks for its textures in one go: room for a
        // batch at the first request, rather than growing at every doubling.
        entries_.reserve(kRequestBatch);
        pending_.reserve(kRequestBatch);
        byName_.reserve(kRequestBatch);
        byKey_.reserve(kRequestBatch);
    }
    entries_.emplace_back(new TextureEntry(text, key));
    TextureEntry* entry = entries_.back().get();
    byName_.emplace(key, entry);
    byKey_.emplace(key, entry);
    pending_.push_back(entry);
    return entry;
}

TextureEntry* LayoutTextureManager::NextPending() {
    while (!pending_.empty()) {
        TextureEntry* e = pending_.front();
        pending_.erase(pending_.begin());
        if (!e->HasImage()) return e;
    }
    return nullptr;
}

const TextureEntry* LayoutTextureManager::FindEntry(uint32_t key) const {
    const auto it = byKey_.find(key);
    if (it != byKey_.end()) return it->second;
    // An entry made some other way than the two above is still found.
    for (const auto& e : entries_)
        if (e->Key() == key) return e.get();
    return nullptr;
}

int Layout_LoadPendingTextures(LayoutTextureManager* manager, const PackReader* texturePack) {
    if (!manager) return 0;
    int missing = 0;
    while (TextureEntry* e = manager->NextPending()) {
        const uint32_t key = HashName(e->Name().c_str());
        const void* data = texturePack ? texturePack->EntryData(key) : nullptr;
        if (!e->LoadImage(data, texturePack ? texturePack->EntrySize(key) : 0)) {
            HostPrintf("texture \"%s\" of a layout is not in its texture pack\n", e->Name().c_str());
            ++missing;
        }
    }
    HOST_CALL(static_cast<const void*>(manager), missing);
    return missing;
}

namespace {
// Kept apart from the registry, which the manager's destructor reaches.
LayoutTexturesPtr& SharedTextures() {
    static LayoutTexturesPtr* shared = new LayoutTexturesPtr();
    return *shared;
}
}  // namespace

LayoutTexturesPtr GetTextureManager() {
    if (!SharedTextures()) SharedTextures().reset(new LayoutTextureManager(nullptr));
    return SharedTextures();
}
void LayoutTextureManager::Prepare(const LayoutTexturesPtr& manager, const char* name) {
    HOST_CALL(static_cast<const void*>(manager.get()), name ? name : "");
}
void LayoutTextureManager::Clear(const LayoutTexturesPtr& manager) {
    HOST_CALL(static_cast<const void*>(manager.get()));
    if (manager) LayoutAccess::Forget(manager.get());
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
    Registry().cseLengths.clear();
    Registry().cseDefaultLength = kCseDefaultLength;
    CseLengthsChanged();
}

void SetCseAnimationLength(uint32_t animKey, float frames) {
    Registry().cseLengths[animKey] = frames;
    CseLengthsChanged();
}
void SetCseDefaultAnimationLength(float frames) {
    Registry().cseDefaultLength = frames;
    CseLengthsChanged();
}
std::vector<CSE*> LiveCses() { return Registry().cses; }
}  // namespace LayoutControl

namespace {
// Layouts and texture managers are held by whoever made them; the module
// only forgets the packs an unloaded overlay lent them.
void ForgetPacks() {
    for (LayoutTextureManager* m : Registry().textures) LayoutAccess::Forget(m);
}
void ListPacks(std::vector<const void*>* out) {
    for (const LayoutTextureManager* m : Registry().textures) {
        if (m->Pack()) out->push_back(m->Pack());
        LayoutAccess::ListImages(m, out);
    }
}
void ResetLayout() {
    LayoutControl::Reset();
    SharedTextures().reset();
    ForgetPacks();
}
StandIn::Module g_layoutModule("Layout", &ResetLayout, &ForgetPacks, &ListPacks);
}  // namespace

// --- menu-screen layouts ---

// Open addressing over the numbers; the nodes themselves in blocks, so that
// a new one is neither an allocation of its own nor a shift of the others.
class CSE::NodeTable {
public:
    CSENode* Find(int n) {
        size_t i = Home(n);
        for (; slots_[i].node; i = (i + 1) & mask_)
            if (slots_[i].number == n) return slots_[i].node;
        nodes_.emplace_back();
        ++g_cseNodeChanges;
        slots_[i] = Slot{n, &nodes_.back()};
        if (nodes_.size() * 2 > slots_.size()) Grow();
        return &nodes_.back();
    }
    size_t Count() const { return nodes_.size(); }
    // True when every node is settled after the step.
    bool Step(float seconds);
    // Both tables of a layout; out of line, so that a settled layout's
    // update sets up no frame.
    static bool StepBoth(NodeTable* byIndex, NodeTable* byId, float seconds);

private:
    struct Slot {
        int number = 0;
        CSENode* node = nullptr;
    };
    size_t Home(int n) const { return size_t(uint32_t(n) * 0x9E3779B9u) >> shift_; }
    __attribute__((noinline)) void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        --shift_;
        for (const Slot& slot : old) {
            if (!slot.node) continue;
            size_t i = Home(slot.number);
            while (slots_[i].node) i = (i + 1) & mask_;
            slots_[i] = slot;
        }
    }
    std::vector<Slot> slots_ = std::vector<Slot>(64);
    size_t mask_ = 63;
    unsigned shift_ = 32 - 6;
    std::deque<CSENode> nodes_;
};

inline float CSENode::Length() const {
    if (lengthVersion_ == g_cseLengthsVersion) return length_;
    const LayoutRegistry& r = Registry();
    auto it = r.cseLengths.find(anim_);
    length_ = it == r.cseLengths.end() ? r.cseDefaultLength : it->second;
    lengthVersion_ = g_cseLengthsVersion;
    return length_;
}

void CSENode::PlayAnimation(uint32_t key, float frame) {
    HOST_CALL(static_cast<const void*>(this), key, frame);
    if (key != anim_) lengthVersion_ = 0;
    ++g_cseNodeChanges;
    anim_ = key;
    frame_ = frame;
}
void CSENode::SetPaused(int paused) {
    HOST_CALL(static_cast<const void*>(this), paused);
    ++g_cseNodeChanges;
    paused_ = paused != 0;
}
void CSENode::SetFrame(float frame) {
    HOST_CALL(static_cast<const void*>(this), frame);
    ++g_cseNodeChanges;
    frame_ = frame;
}
bool CSENode::IsAnimationAtEnd() const { return frame_ >= Length(); }
void CSENode::SetPosition(float x, float y) {
    HOST_CALL(static_cast<const void*>(this), x, y);
    x_ = x;
    y_ = y;
}
void CSENode::SetVisible(int hide) {
    HOST_CALL(static_cast<const void*>(this), hide);
    visible_ = hide == 0;
}
void CSENode::SetText(const char* text) {
    HOST_CALL(static_cast<const void*>(this), text);
    text_ = text ? text : "";
}
CSENode* CSENode::FindChild(int id) {
    for (Child& c : children_)
        if (c.id == id) return c.node.get();
    ++g_cseNodeChanges;
    children_.push_back(Child{id, boost::shared_ptr<CSENode>(new CSENode)});
    return children_.back().node.get();
}
void CSENode::SetScale(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
}
void CSENode::SetColor(uint32_t argb) { colour_ = argb; }
void CSENode::Update(float seconds) { Step(seconds); }
inline bool CSENode::Step(float seconds) {
    bool settled = true;
    if (!children_.empty())
        for (Child& c : children_) settled &= c.node->Step(seconds);
    if (paused_) return settled;
    const float length = Length();
    // A node at its end stays there (the sum below would give it back).
    if (frame_ >= length && seconds >= 0.0f) return settled;
    frame_ = std::min(frame_ + seconds * 30.0f, std::max(frame_, length));
    return settled && frame_ >= length;
}
void CSENode::Draw() { HOST_CALL(static_cast<const void*>(this)); }

// Here, where a node's step can be inlined into the loop over a table.
bool CSE::NodeTable::Step(float seconds) {
    bool settled = true;
    for (CSENode& node : nodes_) settled &= node.Step(seconds);
    return settled;
}
__attribute__((noinline)) bool CSE::NodeTable::StepBoth(NodeTable* byIndex, NodeTable* byId, float seconds) {
    bool settled = true;
    if (byIndex) settled &= byIndex->Step(seconds);
    if (byId) settled &= byId->Step(seconds);
    return settled;
}

CSE::CSE() {
    Registry().cses.push_back(this);
    HostTrace::ObjectCreated(this);
}
CSE::~CSE() {
    auto& cses = Registry().cses;
    cses.erase(std::remove(cses.begin(), cses.end(), this), cses.end());
    HostTrace::ObjectReleased(this);
}
void CSE::Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures) {
    HOST_CALL(static_cast<const void*>(this), size, static_cast<const void*>(textures ? textures->get() : nullptr));
    size_ = data ? size : 0;
    spriteSeconds_.clear();
    if (!data) return;
    // The leading text, bounded by the entry: "NAME;TEXTURE;TEXTURE".
    const char* text = static_cast<const char*>(data);
    uint32_t end = 0;
    while (end < size && text[end] != '\0') ++end;
    const std::string names(text, end);
    ReadSpriteLengths(names);
    if (!textures || !*textures) return;
    size_t at = names.find(';');
    while (at != std::string::npos) {
        const size_t next = names.find(';', at + 1);
        const std::string name = names.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (!name.empty()) (*textures)->Request(name.c_str());
        at = next;
    }
}
// "node ID NAME[:SECONDS]..." lines; a length that is not a positive number
// is ignored (the disc's text is not trusted).
void CSE::ReadSpriteLengths(const std::string& text) {
    // Most layouts give no lengths, and setting up the streams below costs
    // about 5,000 instructions a layout.
    if (text.find("node") == std::string::npos) return;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "node" || !(words >> word)) continue;
        while (words >> word) {
            const size_t colon = word.find(':');
            if (colon == std::string::npos || colon == 0) continue;
            const std::string number = word.substr(colon + 1);
            char* stop = nullptr;
            const float seconds = std::strtof(number.c_str(), &stop);
            if (number.empty() || *stop != '\0' || !(seconds > 0.0f) || !std::isfinite(seconds)) continue;
            spriteSeconds_[HashName(word.substr(0, colon).c_str())] = seconds;
        }
    }
}
float CSE::SpriteAnimSeconds(uint32_t key) const {
    auto it = spriteSeconds_.find(key);
    return it == spriteSeconds_.end() ? LayoutSpriteControl::kSpriteAnimSeconds : it->second;
}
CSENode* CSE::Find(std::unique_ptr<NodeTable>* table, int n) {
    if (!*table) table->reset(new NodeTable);
    return (*table)->Find(n);
}
CSENode* CSE::GetNodeAt(int index) { return Find(&byIndex_, index); }
int CSE::GetNodeCount() const { return byIndex_ ? int(byIndex_->Count()) : 0; }
CSENode* CSE::GetNodeById(int id) { return Find(&byId_, id); }
void CSE::PlayAnimation(int index, uint32_t key) { GetNodeAt(index)->PlayAnimation(key, 0.0f); }
void CSE::PlayAnimationById(int id, uint32_t key) { GetNodeById(id)->PlayAnimation(key, 0.0f); }
void CSE::Update(float seconds) {
    // Settled nodes stay as they are while nothing changes them (a screen
    // keeps most of its layouts standing still).
    if (settledAt_ == g_cseNodeChanges && seconds >= 0.0f) return;
    const bool settled = NodeTable::StepBoth(byIndex_.get(), byId_.get(), seconds);
    settledAt_ = settled && seconds >= 0.0f ? g_cseNodeChanges : 0;
}
void CSE::Draw() { HOST_CALL(static_cast<const void*>(this)); }

void LoadCseTexturePack(const void* pack, const TextureManagerRef& manager) {
    HOST_CALL(pack, static_cast<const void*>(manager.get()));
}

void LayoutManager::Update(float seconds) { HOST_CALL(seconds); }
void LayoutManager::Draw() { HOST_CALL(); }
void LayoutManager::Clear() { HOST_CALL(); }
LayoutManager* GetLayoutManager() {
    static LayoutManager manager;
    return &manager;
}

// --- layout trail ---

namespace {
// Trails are the scenes' objects: a reset only forgets which are alive.
std::vector<LayoutTrail*>& LiveTrails() {
    static std::vector<LayoutTrail*> live;
    return live;
}
void ResetTrails() { LiveTrails().clear(); }
StandIn::Module g_layoutTrailModule("LayoutTrail", &ResetTrails);
}  // namespace

LayoutTrail::LayoutTrail() { LiveTrails().push_back(this); }
LayoutTrail::~LayoutTrail() {
    auto& live = LiveTrails();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void LayoutTrail::Init(int capacity) {
    HOST_CALL(capacity);
    capacity_ = capacity > 0 ? capacity : 0;
    targets_.clear();
    next_ = 0;
    closed_ = false;
    shown_ = false;
}

void LayoutTrail::Add(const CSENode* node, int alpha, int delay, int frames, float dx, float dy) {
    if (closed_ || !node || capacity_ == 0) return;
    const Target t = {node->X() + dx, node->Y() + dy, alpha, delay > 0 ? delay : 0,
                      frames > 0 ? frames : kDefaultLegFrames};
    if (!IsBusy()) {
        // A new run goes on from where the trail stands; a hidden trail
        // appears on its first target, which it has then reached.
        targets_.clear();
        next_ = 0;
        waited_ = travelled_ = 0.0f;
        fromX_ = x_;
        fromY_ = y_;
        if (!shown_) {
            shown_ = true;
            x_ = fromX_ = t.x;
            y_ = fromY_ = t.y;
            if (alpha > 0) alpha_ = alpha;
            targets_.push_back(t);
            next_ = 1;
            return;
        }
    }
    if (int(targets_.size()) >= capacity_) return;
    targets_.push_back(t);
}

void LayoutTrail::AddTarget(const CSENode* node, int alpha, int delay, int frames, int flags) {
    HOST_CALL(static_cast<const void*>(node), alpha, delay, frames, flags);
    Add(node, alpha, delay, frames, 0.0f, 0.0f);
}
void LayoutTrail::AddTargetOffset(const CSENode* node, int alpha, int delay, int frames, float dx, float dy,
                                  int flags) {
    HOST_CALL(static_cast<const void*>(node), alpha, delay, frames, dx, dy, flags);
    Add(node, alpha, delay, frames, dx, dy);
}
void LayoutTrail::AddLastTarget(const CSENode* node, int delay, float dx, float dy, int flags) {
    HOST_CALL(static_cast<const void*>(node), delay, dx, dy, flags);
    Add(node, 0, delay, 0, dx, dy);
    closed_ = true;
}

bool LayoutTrail::IsBusy() const { return next_ < targets_.size(); }

void LayoutTrail::Update(float seconds) {
    while (IsBusy() && seconds > 0.0f) {
        const Target& t = targets_[next_];
        if (t.alpha > 0) alpha_ = t.alpha;
        const float delay = t.delay / 60.0f - waited_;
        if (delay > 0.0f) {
            const float wait = std::min(delay, seconds);
            waited_ += wait;
            seconds -= wait;
            continue;
        }
        const float leg = t.frames / 60.0f;
        const float step = std::min(leg - travelled_, seconds);
        travelled_ += step;
        seconds -= step;
        const float f = travelled_ / leg;
        x_ = fromX_ + (t.x - fromX_) * f;
        y_ = fromY_ + (t.y - fromY_) * f;
        if (travelled_ >= leg) {
            x_ = fromX_ = t.x;
            y_ = fromY_ = t.y;
            waited_ = travelled_ = 0.0f;
            ++next_;
        }
    }
}

void LayoutTrail::Finish(int hide) {
    HOST_CALL(hide);
    if (!targets_.empty()) {
        x_ = fromX_ = targets_.back().x;
        y_ = fromY_ = targets_.back().y;
    }
    next_ = targets_.size();
    closed_ = false;
    if (hide) shown_ = false;
}

void LayoutTrail::Release() {
    HOST_CALL();
    targets_.clear();
    next_ = 0;
    capacity_ = 0;
    closed_ = false;
    shown_ = false;
}

void LayoutTrail::Draw() {
    if (shown_) HOST_CALL(int(x_), int(y_), alpha_);
}

namespace LayoutTrailControl {
std::vector<LayoutTrail*> Live() { return LiveTrails(); }
}  // namespace LayoutTrailControl
