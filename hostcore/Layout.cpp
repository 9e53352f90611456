#include "host/Layout.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "common/bytes/Bytes.h"
#include "common/text/Utf16.h"
#include "host/Console.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Trace.h"
#include "host/UiWindow.h"
#include "hostcore/LayoutFound.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/LayoutSpriteControl.h"
#include "hostcore/control/LayoutTrailControl.h"

struct LayoutAccess {
    // The entry filed under name key `key`, made without image when there
    // is none.
    static TextureEntry* KeyedEntry(LayoutTextureManager* m, uint32_t key) {
        if (TextureEntry* found = m->index_.FindKey(key)) return found;
        ++LayoutTextureManager::changes_;
        TextureEntry* entry = m->NewEntry("", 0, key);
        m->index_.AddKey(key, entry);
        m->IndexName(HashName(""), entry);
        return entry;
    }
    // The pack and the images are the overlay's memory.
    static void Forget(LayoutTextureManager* m) {
        ++LayoutTextureManager::changes_;
        m->pack_ = nullptr;
        m->blocks_.clear();
        m->names_.clear();
        m->nameFree_ = nullptr;
        m->nameLeft_ = 0;
        m->pending_.clear();
        m->pendingNext_ = 0;
        m->index_.Clear();
        m->found_->byKey.clear();
        m->lastFound_ = nullptr;
    }
    static void ListImages(const LayoutTextureManager* m, std::vector<const void*>* out) {
        for (const auto& block : m->blocks_)
            for (const TextureEntry& e : block)
                if (e.image_ && e.copy_.empty()) out->push_back(e.image_);  // a copy is hostcore's own
    }
    // The registered windows are the scenes' objects, each released by the
    // overlay's code: they go while the overlay is still loaded, never at
    // exit after it (untraced: the scene did not ask).
    static void DropWindows();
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
// can keep theirs (never 0: a node's 0 means "not asked yet", a layout's
// "no list made yet").
uint32_t g_cseLengthsVersion = 1;
// Whether any animation has a length of its own, and the default length:
// without the first, a node new to its animation needs no look-up.
bool g_cseOwnLengths = false;
float g_cseDefaultLength = kCseDefaultLength;
void CseLengthsChanged() {
    if (++g_cseLengthsVersion == 0) g_cseLengthsVersion = 1;
    g_cseOwnLengths = !Registry().cseLengths.empty();
    g_cseDefaultLength = Registry().cseDefaultLength;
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

LayoutTextureManager::LayoutTextureManager(const PackReader* pack) : pack_(pack), found_(new Found) {
    Registry().textures.push_back(this);
    HostTrace::ObjectCreated(this);
}

LayoutTextureManager::~LayoutTextureManager() {
    ++changes_;
    auto& textures = Registry().textures;
    textures.erase(std::remove(textures.begin(), textures.end(), this), textures.end());
    HostTrace::ObjectReleased(this);
    delete found_;
}

uint64_t LayoutTextureManager::changes_ = 1;
LayoutTextureManager::Miss LayoutTextureManager::miss_ = {nullptr, 0, 0};

bool TextureEntry::LoadImage(const void* data, uint32_t size) {
    HOST_CALL(key_, size);
    if (!data || size == 0) return false;
    ++LayoutTextureManager::changes_;
    palette_ = nullptr;
    image_ = data;
    imageSize_ = size;
    return true;
}

bool TextureEntry::LoadImageVariant(const void* data, uint32_t size) {
    HOST_CALL(key_, size);
    if (!data || size == 0) return false;
    ++LayoutTextureManager::changes_;
    palette_ = nullptr;
    copy_.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    image_ = copy_.data();
    imageSize_ = size;
    return true;
}

namespace {
constexpr uint32_t kPaletteHeader = 16;
}  // namespace

const uint8_t* TextureEntry::GetPalette() const {
    return GetPaletteSize() ? static_cast<const uint8_t*>(image_) + kPaletteHeader : nullptr;
}
uint32_t TextureEntry::GetPaletteSize() const {
    const uint8_t* p = static_cast<const uint8_t*>(image_);
    if (!p || imageSize_ < kPaletteHeader || std::memcmp(p, "TIM2", 4) != 0) return 0;
    const uint32_t bytes = ReadU32LE(p + 8);
    return bytes <= imageSize_ - kPaletteHeader ? bytes : 0;
}
int TextureEntry::GetPaletteFormat() const {
    return GetPaletteSize() ? int(ReadU32LE(static_cast<const uint8_t*>(image_) + 4)) : -1;
}
void TextureEntry::SetPalette(const uint8_t* entries) {
    HOST_CALL(key_, entries != nullptr);
    palette_ = entries;
}

namespace {
// Layouts and stages ask for their textures in one go (the gallery's three
// stages ask 79 names of one manager, 51 of them in one frame): room for a
// batch at the first request.
constexpr size_t kRequestBatch = 96;
constexpr size_t kNameBlock = 2048;
}  // namespace

void LayoutTextureManager::Index::Grow(size_t n) {
    size_t size = 16;
    while (size * 3 < n * 4) size *= 2;
    std::vector<TextureEntry*> entries(size, nullptr);
    std::vector<uint32_t> keys(size);
    std::vector<uint8_t> roles(size);
    entries_.swap(entries);
    keys_.swap(keys);
    roles_.swap(roles);
    const size_t mask = size - 1;
    for (size_t j = 0; j < entries.size(); ++j) {
        if (!entries[j]) continue;
        size_t i = Home(keys[j]) & mask;
        while (entries_[i]) i = (i + 1) & mask;
        entries_[i] = entries[j];
        keys_[i] = keys[j];
        roles_[i] = roles[j];
    }
}

TextureEntry* LayoutTextureManager::Index::FindKey(uint32_t key) const {
    if (entries_.empty()) return nullptr;
    const size_t mask = entries_.size() - 1;
    for (size_t i = Home(key) & mask; entries_[i]; i = (i + 1) & mask)
        if (keys_[i] == key && (roles_[i] & kByKey)) return entries_[i];
    return nullptr;
}

TextureEntry* LayoutTextureManager::Index::FindName(uint32_t hash, const char* name, size_t* slot, bool* keyTaken) {
    Reserve(count_ + 1);
    const size_t mask = entries_.size() - 1;
    bool taken = false;
    size_t i = Home(hash) & mask;
    for (; entries_[i]; i = (i + 1) & mask) {
        if (keys_[i] != hash) continue;
        if ((roles_[i] & kByName) && std::strcmp(entries_[i]->Name(), name) == 0) return entries_[i];
        taken = taken || (roles_[i] & kByKey);
    }
    *slot = i;
    *keyTaken = taken;
    return nullptr;
}

void LayoutTextureManager::Index::AddKey(uint32_t key, TextureEntry* entry) {
    Reserve(count_ + 1);
    const size_t mask = entries_.size() - 1;
    size_t i = Home(key) & mask;
    for (; entries_[i]; i = (i + 1) & mask)
        if (keys_[i] == key && (roles_[i] & kByKey)) return;
    Put(i, key, kByKey, entry);
}

void LayoutTextureManager::Index::Clear() {
    entries_.clear();
    keys_.clear();
    roles_.clear();
    count_ = 0;
}

const char* LayoutTextureManager::KeepName(const char* name, size_t length) {
    if (length == 0) return "";
    const size_t size = length + 1;
    if (size > nameLeft_) {
        const size_t block = std::max(size, kNameBlock);
        names_.emplace_back(new char[block]);
        nameFree_ = names_.back().get();
        nameLeft_ = block;
    }
    char* kept = nameFree_;
    std::memcpy(kept, name, size);
    nameFree_ += size;
    nameLeft_ -= size;
    return kept;
}

TextureEntry* LayoutTextureManager::NewEntry(const char* name, size_t length, uint32_t key) {
    if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
        // A full block is never grown (its entries would move): the next one
        // is twice its size.
        const size_t size = blocks_.empty() ? kRequestBatch : blocks_.back().capacity() * 2;
        blocks_.emplace_back();
        blocks_.back().reserve(size);
    }
    blocks_.back().emplace_back(KeepName(name, length), key);
    return &blocks_.back().back();
}

// Only the first entry of a name is indexed: it is the one a name finds.
void LayoutTextureManager::IndexName(uint32_t hash, TextureEntry* entry) {
    size_t slot;
    bool keyTaken;
    if (!index_.FindName(hash, entry->Name(), &slot, &keyTaken)) index_.Put(slot, hash, Index::kByName, entry);
}

TextureEntry* LayoutTextureManager::AddByName(const char* name, uint32_t key) {
    const char* text = name ? name : "";
    HOST_CALL(static_cast<const void*>(this), text, key);
    ++changes_;
    // A stage adds ~50 names over two frames: room made once, each name read
    // once. The entry is found by its name and by its key (a pack loaded
    // into the manager gives it its image).
    index_.Reserve(kRequestBatch);
    const size_t length = std::strlen(text);
    const uint32_t hash = HashNameBytes(text, length);
    TextureEntry* entry = NewEntry(text, length, key);
    size_t slot;
    bool keyTaken;
    if (hash != key) {
        IndexName(hash, entry);
        index_.AddKey(key, entry);
    } else if (!index_.FindName(hash, entry->Name(), &slot, &keyTaken)) {
        // The usual name key: one search files the entry both ways.
        index_.Put(slot, key, keyTaken ? Index::kByName : Index::kByName | Index::kByKey, entry);
    } else {
        index_.AddKey(key, entry);
    }
    return entry;
}

TextureEntry* LayoutTextureManager::AddFromMemory(const void* data, uint32_t size, uint32_t key) {
    HOST_CALL(static_cast<const void*>(this), key, size);
    ++changes_;
    TextureEntry* entry = NewEntry("", 0, key);
    index_.AddKey(key, entry);
    IndexName(HashName(""), entry);
    entry->LoadImage(data, size);
    return entry;
}

TextureEntry* LayoutTextureManager::Request(const char* name) {
    const char* text = name ? name : "";
    const size_t length = std::strlen(text);
    return Request(text, length, HashNameBytes(text, length));
}

TextureEntry* LayoutTextureManager::Request(const char* name, size_t length, uint32_t key) {
    const char* text = name ? name : "";
    if (pending_.capacity() < kRequestBatch) pending_.reserve(kRequestBatch);
    index_.Reserve(kRequestBatch);
    size_t slot;
    bool keyTaken;
    if (TextureEntry* found = index_.FindName(key, text, &slot, &keyTaken)) return found;
    ++changes_;
    TextureEntry* entry = NewEntry(text, length, key);
    index_.Put(slot, key, keyTaken ? Index::kByName : Index::kByName | Index::kByKey, entry);
    pending_.push_back(entry);
    return entry;
}

// Given out from the front by a cursor (a stage's ~50 requests would move the
// rest of the list at every one), emptied once all are out.
TextureEntry* LayoutTextureManager::NextPending() {
    while (pendingNext_ < pending_.size()) {
        TextureEntry* e = pending_[pendingNext_++];
        if (!e->HasImage()) return e;
    }
    pending_.clear();
    pendingNext_ = 0;
    return nullptr;
}

const TextureEntry* LayoutTextureManager::FindEntry(uint32_t key) const {
    if (const TextureEntry* found = index_.FindKey(key)) return found;
    // An entry made some other way than the two above is still found.
    for (const auto& block : blocks_)
        for (const TextureEntry& e : block)
            if (e.Key() == key) return &e;
    return nullptr;
}

int Layout_LoadPendingTextures(LayoutTextureManager* manager, const PackReader* texturePack) {
    if (!manager) return 0;
    int missing = 0;
    while (TextureEntry* e = manager->NextPending()) {
        const uint32_t key = HashName(e->Name());
        const void* data = texturePack ? texturePack->EntryData(key) : nullptr;
        if (!e->LoadImage(data, texturePack ? texturePack->EntrySize(key) : 0)) {
            HostError("texture \"%s\" of a layout is not in its texture pack", e->Name());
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
void LayoutTextureManager::SetPath(const char* path) {
    HOST_CALL(static_cast<const void*>(this), path ? path : "");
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

// Layouts number their parts from 0 up to a few thousand: those by a direct
// index (a screen hides a hundred parts in one frame), any other number by
// open addressing. The index is kept in pages of 64, made as numbers are
// first asked for: a layout's ids run into the hundreds with gaps, and one
// flat index up to the highest would be cleared afresh each time it grew.
// The nodes themselves in blocks, so that a new one is neither an
// allocation of its own nor a shift of the others.
namespace {
// Zeroes through the C library's vector loop: a constant size of a few
// hundred bytes is otherwise inlined as a string store that counts one
// instruction a word, and a page's opening frame clears a dozen such.
// (clang has no noipa: kept out of line there.)
#if defined(__clang__)
__attribute__((noinline)) void ClearWords(void* to, size_t bytes) { std::memset(to, 0, bytes); }
#else
__attribute__((noipa)) void ClearWords(void* to, size_t bytes) { std::memset(to, 0, bytes); }
#endif
}  // namespace

class CSE::NodeTable {
public:
    NodeTable() { ClearWords(pages_, sizeof pages_); }
    NodeTable(const NodeTable&) = delete;
    NodeTable& operator=(const NodeTable&) = delete;
    ~NodeTable() {
        ForEach([](CSENode* node) { node->~CSENode(); });
        // Only the pages made: a layout uses a few of its 64.
        for (uint64_t made = pagesMade_; made != 0; made &= made - 1) delete[] pages_[__builtin_ctzll(made)];
    }
    // The node of a small number already made, or null.
    static CSENode* Direct(const NodeTable* table, int n) {
        if (!table || uint32_t(n) >= kDirectLimit) return nullptr;
        CSENode* const* page = table->pages_[uint32_t(n) >> kPageBits];
        return page ? page[uint32_t(n) & kPageMask] : nullptr;
    }
    // The node of any number already made, or null.
    static CSENode* Made(const NodeTable* table, int n) {
        if (!table || uint32_t(n) < kDirectLimit) return Direct(table, n);
        if (table->slots_.empty()) return nullptr;
        for (size_t i = table->Home(n); table->slots_[i].node; i = (i + 1) & table->mask_)
            if (table->slots_[i].number == n) return table->slots_[i].node;
        return nullptr;
    }
    // Any other: found, or made (and the table with it). Out of line, so
    // that the usual find saves no registers; what is rare (a new table,
    // page or block, a number past the pages) further out, so that making
    // a node saves none either.
    static __attribute__((noinline)) CSENode* Find(std::unique_ptr<NodeTable>* table, int n, CSE* owner) {
        NodeTable* t = table->get();
        if (!t) t = NewTable(table, owner);
        if (uint32_t(n) >= kDirectLimit) return t->FindSparse(n, owner);
        CSENode** page = t->pages_[uint32_t(n) >> kPageBits];
        if (!page) page = t->NewPage(uint32_t(n) >> kPageBits);
        CSENode*& slot = page[uint32_t(n) & kPageMask];
        return slot ? slot : (slot = t->Make(owner));
    }
    size_t Count() const { return count_; }
    template <class F>
    void ForEach(F f) {
        // Block by block: no division per node.
        size_t left = count_;
        for (const std::unique_ptr<Block>& block : blocks_) {
            CSENode* nodes = reinterpret_cast<CSENode*>(block->bytes);
            const size_t n = std::min(left, kBlockNodes);
            for (size_t i = 0; i < n; ++i) f(nodes + i);
            left -= n;
            if (left == 0) break;
        }
    }
    // True when every node is settled after the step.
    bool Step(float seconds);
    // Every node of both tables of a layout, children under their parents.
    static bool StepBoth(NodeTable* byIndex, NodeTable* byId, float seconds);

private:
    static constexpr uint32_t kDirectLimit = 4096;
    static constexpr uint32_t kPageBits = 6;
    static constexpr uint32_t kPageMask = (1u << kPageBits) - 1;
    // Four nodes a block: a block stays in hostcore's small-block pool.
    static constexpr size_t kBlockNodes = 4;
    struct Slot {
        int number = 0;
        CSENode* node = nullptr;
    };
    struct Block {
        alignas(CSENode) unsigned char bytes[kBlockNodes * sizeof(CSENode)];
    };
    CSENode* At(size_t i) { return reinterpret_cast<CSENode*>(blocks_[i / kBlockNodes]->bytes) + i % kBlockNodes; }
    size_t Home(int n) const { return size_t(uint32_t(n) * 0x9E3779B9u) >> shift_; }
    static __attribute__((noinline)) NodeTable* NewTable(std::unique_ptr<NodeTable>* table, CSE* owner) {
        table->reset(new NodeTable);
        // A page's opening frame makes and wakes dozens of nodes.
        if (owner->moving_.capacity() == 0) owner->moving_.reserve(64);
        return table->get();
    }
    __attribute__((noinline)) CSENode** NewPage(uint32_t p) {
        CSENode** page = new CSENode*[kPageMask + 1];
        ClearWords(page, (kPageMask + 1) * sizeof(CSENode*));
        pages_[p] = page;
        pagesMade_ |= uint64_t(1) << p;
        return page;
    }
    __attribute__((noinline)) void NewBlock() {
        if (blocks_.empty()) blocks_.reserve(16);
        blocks_.emplace_back(new Block);
        free_ = reinterpret_cast<CSENode*>(blocks_.back()->bytes);
        freeLeft_ = kBlockNodes;
    }
    __attribute__((noinline)) CSENode* FindSparse(int n, CSE* owner) {
        if (slots_.empty()) slots_.resize(16);
        size_t i = Home(n);
        for (; slots_[i].node; i = (i + 1) & mask_)
            if (slots_[i].number == n) return slots_[i].node;
        CSENode* node = Make(owner);
        slots_[i] = Slot{n, node};
        if (++sparse_ * 2 > slots_.size()) Grow();
        return node;
    }
    CSENode* Make(CSE* owner) {
        if (freeLeft_ == 0) NewBlock();
        CSENode* node = new (free_) CSENode;
        ++free_;
        --freeLeft_;
        ++count_;
        node->owner_.cse = owner;
        node->Wake();
        return node;
    }
    void Grow() {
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
    CSENode** pages_[kDirectLimit >> kPageBits];
    uint64_t pagesMade_ = 0;  // bit p: pages_[p] was made
    static_assert((kDirectLimit >> kPageBits) <= 64, "one bit a page");
    std::vector<Slot> slots_;
    size_t sparse_ = 0;
    size_t mask_ = 15;
    unsigned shift_ = 32 - 4;
    std::vector<std::unique_ptr<Block>> blocks_;
    size_t count_ = 0;
    CSENode* free_ = nullptr;  // the newest block's next node
    size_t freeLeft_ = 0;      // and the nodes left in it
};

namespace {
// Out of line: nodes keep their length, and a look-up inlined into every
// frame's checks would cost them the saving of registers.
__attribute__((noinline)) float CseLengthOf(uint32_t anim) {
    const LayoutRegistry& r = Registry();
    auto it = r.cseLengths.find(anim);
    return it == r.cseLengths.end() ? r.cseDefaultLength : it->second;
}
}  // namespace
inline float CSENode::Length() const {
    if (lengthVersion_ == g_cseLengthsVersion) return length_;
    length_ = g_cseOwnLengths ? CseLengthOf(anim_) : g_cseDefaultLength;
    lengthVersion_ = g_cseLengthsVersion;
    return length_;
}

inline void CSENode::Wake() {
    if (owner_.listed || !owner_.cse) return;
    owner_.listed = true;
    owner_.cse->moving_.push_back(this);
    owner_.cse->standingAt_ = 0;
}
CSENode& CSENode::operator=(const CSENode& other) {
    if (this == &other) return *this;
    CSE* const cse = owner_.cse;
    if (cse) PassChildren(cse, nullptr);
    CSENodeState::operator=(other);
    if (!cse) return *this;
    PassChildren(nullptr, cse);
    // Nodes it let go may still be on the list, and its state is new.
    cse->rescan_ = true;
    cse->standingAt_ = 0;
    return *this;
}

struct CSENodeState::Child {
    int id;
    boost::shared_ptr<CSENode> node;
};
struct CSENodeState::ChildList::Items {
    std::vector<Child> list;
};
CSENodeState::ChildList::ChildList(const ChildList& other)
    : items_(other.items_ ? new Items(*other.items_) : nullptr) {}
CSENodeState::ChildList& CSENodeState::ChildList::operator=(const ChildList& other) {
    if (this == &other) return *this;
    if (!other.items_) {
        if (items_) items_->list.clear();
    } else if (items_) {
        *items_ = *other.items_;
    } else {
        items_ = new Items(*other.items_);
    }
    return *this;
}
CSENodeState::ChildList::~ChildList() { delete items_; }
inline bool CSENodeState::ChildList::empty() const { return !items_ || items_->list.empty(); }
inline CSENodeState::Child* CSENodeState::ChildList::begin() const { return items_ ? items_->list.data() : nullptr; }
inline CSENodeState::Child* CSENodeState::ChildList::end() const {
    return items_ ? items_->list.data() + items_->list.size() : nullptr;
}
inline CSENodeState::Child& CSENodeState::ChildList::back() const { return items_->list.back(); }
void CSENodeState::ChildList::push_back(Child child) {
    if (!items_) items_ = new Items;
    items_->list.push_back(std::move(child));
}

boost::shared_ptr<CSENode> CSENode::Clone() const {
    HOST_CALL(static_cast<const void*>(this));
    boost::shared_ptr<CSENode> copy(new CSENode(*this));
    for (Child& c : copy->children_)
        if (c.node) c.node = c.node->Clone();
    return copy;
}

void CSENode::PlayAnimation(uint32_t key, float frame) {
    HOST_CALL(static_cast<const void*>(this), key, frame);
    if (key != anim_) lengthVersion_ = 0;
    anim_ = key;
    frame_ = frame;
    Wake();
}
void CSENode::SetPaused(int paused) {
    HOST_CALL(static_cast<const void*>(this), paused);
    paused_ = paused != 0;
    Wake();
}
void CSENode::SetFrame(float frame) {
    HOST_CALL(static_cast<const void*>(this), frame);
    frame_ = frame;
    Wake();
}
bool CSENode::IsAnimationAtEnd() const { return frame_ >= Length(); }
float CSENode::GetEndFrame() const {
    HOST_CALL(static_cast<const void*>(this));
    return Length();
}
float CSENode::GetLastFrame() const {
    HOST_CALL(static_cast<const void*>(this));
    return Length();
}
void CSENode::SetPosition(float x, float y) {
    HOST_CALL(static_cast<const void*>(this), x, y);
    x_ = x;
    y_ = y;
}
void CSENode::SetVisible(int hide) {
    HOST_CALL(static_cast<const void*>(this), hide);
    visible_ = hide == 0;
}
void CSENodeText::Set(const char* text, size_t length) {
    char* to = short_;
    if (length >= kShort) {
        if (length >= longRoom_) {
            long_.reset(new char[length + 1]);
            longRoom_ = uint32_t(length + 1);
        }
        to = long_.get();
    }
    // memmove: a node may be given its own text.
    std::memmove(to, text, length);
    to[length] = '\0';
    length_ = uint32_t(length);
}
void CSENode::SetText(const char* text) {
    HOST_CALL(static_cast<const void*>(this), text);
    if (!text) text = "";
    text_.Set(text, std::strlen(text));
}
// The children made under a layout's nodes, by id, each with the node it was
// made under. An entry is dropped when its child leaves the layout (passed
// on with its parent's old children, or the layout going): a child the
// layout holds lives as long as the layout's node above it, so an entry is
// never stale. Small ids by page, as the layout's own nodes.
class CSE::ChildIds {
public:
    struct Entry {
        CSENode* node;
        const CSENode* parent;
    };
    ChildIds() { ClearWords(pages_, sizeof pages_); }
    ChildIds(const ChildIds&) = delete;
    ChildIds& operator=(const ChildIds&) = delete;
    ~ChildIds() {
        for (Entry* page : pages_) delete[] page;
    }
    // The entry of `id`, or null.
    static const Entry* Find(const ChildIds* ids, int id) {
        if (!ids) return nullptr;
        if (uint32_t(id) >= kDirectLimit) return ids->FindFar(id);
        const Entry* page = ids->pages_[uint32_t(id) >> kPageBits];
        const Entry* e = page ? page + (uint32_t(id) & kPageMask) : nullptr;
        return e && e->node ? e : nullptr;
    }
    void Set(int id, CSENode* node, const CSENode* parent) {
        if (uint32_t(id) >= kDirectLimit) {
            far_[id] = Entry{node, parent};
            return;
        }
        Entry*& page = pages_[uint32_t(id) >> kPageBits];
        if (!page) page = new Entry[kPageMask + 1]();
        page[uint32_t(id) & kPageMask] = Entry{node, parent};
    }
    // Drops `id`'s entry when it is `node`'s.
    void Forget(int id, const CSENode* node) {
        if (uint32_t(id) >= kDirectLimit) {
            const auto it = far_.find(id);
            if (it != far_.end() && it->second.node == node) far_.erase(it);
            return;
        }
        Entry* page = pages_[uint32_t(id) >> kPageBits];
        if (page && page[uint32_t(id) & kPageMask].node == node) page[uint32_t(id) & kPageMask] = Entry{};
    }
    // FindChild past its usual case (an own child the index knows).
    static CSENode* FindOrMake(CSENode* node, int id);

private:
    static constexpr uint32_t kDirectLimit = 4096;
    static constexpr uint32_t kPageBits = 6;
    static constexpr uint32_t kPageMask = (1u << kPageBits) - 1;
    __attribute__((noinline)) const Entry* FindFar(int id) const {
        const auto it = far_.find(id);
        return it == far_.end() ? nullptr : &it->second;
    }
    Entry* pages_[kDirectLimit >> kPageBits];
    std::map<int, Entry> far_;
};

void CSENode::SetText(const uint16_t* text, int flags) {
    std::string utf8;
    for (const uint16_t* p = text; p && *p; ++p) {
        char bytes[4];
        utf8.append(bytes, Utf16CharToUtf8(p, bytes));
    }
    HOST_CALL(static_cast<const void*>(this), std::string_view(utf8), flags);
    text_.Set(utf8.data(), utf8.size());
}
CSENode* CSENode::FindChild(int id) {
    // Usually an own child the layout knows: a screen asks for its parts
    // every frame.
    if (const CSE* cse = owner_.cse) {
        const CSE::ChildIds::Entry* e = CSE::ChildIds::Find(cse->childrenById_.get(), id);
        if (e && e->parent == this) return e->node;
        // Or, for a node with no children, the layout's node of that id.
        if (children_.empty()) {
            if (CSENode* node = CSE::NodeTable::Direct(cse->byId_.get(), id)) return node;
            if (e) return e->node;
        }
    }
    return CSE::ChildIds::FindOrMake(this, id);
}
// Out of line, so that the usual find above saves no registers.
__attribute__((noinline)) CSENode* CSE::ChildIds::FindOrMake(CSENode* node, int id) {
    // Own children the index does not know (given by another node's state,
    // or of a node of no layout).
    for (CSENodeState::Child& c : node->children_)
        if (c.id == id) return c.node.get();
    CSE* const cse = node->owner_.cse;
    // A layout's node of that id made before, wherever it was asked for.
    if (cse)
        if (CSENode* known = cse->FindMade(id)) return known;
    node->children_.push_back(CSENodeState::Child{id, boost::make_shared<CSENode>()});
    CSENode* child = node->children_.back().node.get();
    child->owner_.cse = cse;
    // The layout finds it by id from now on (GetNodeById and FindChild
    // under any of its nodes).
    if (cse) {
        if (!cse->childrenById_) cse->childrenById_.reset(new CSE::ChildIds);
        cse->childrenById_->Set(id, child, node);
    }
    child->Wake();
    return child;
}
void CSENode::SetScale(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
}
void CSENode::SetColor(uint32_t argb) { colour_ = argb; }
void CSENode::SetVertexColors(const uint32_t colours[4]) {
    HOST_CALL(static_cast<const void*>(this), colours[0], colours[1], colours[2], colours[3]);
}
void CSENode::WakeTree() {
    Wake();
    for (Child& c : children_) c.node->WakeTree();
}
void CSENode::PassChildren(const CSE* from, CSE* to) {
    for (Child& c : children_) {
        if (c.node->owner_.cse == from) {
            // No longer the layout's: its entry would outlive it.
            if (from && from->childrenById_) from->childrenById_->Forget(c.id, c.node.get());
            c.node->owner_ = Owner{to, false};
        }
        c.node->PassChildren(from, to);
    }
}
void CSENode::UnlistTree(const CSE* cse) {
    if (owner_.cse == cse) owner_.listed = false;
    for (Child& c : children_) c.node->UnlistTree(cse);
}
void CSENode::Update(float seconds) {
    // A step of no time changes nothing (a screen steps each node it starts
    // by 0 to show its first frame, children and all).
    if (seconds == 0.0f) return;
    Step(seconds);
    // Stepped backwards, a node at its end moves again.
    if (!(seconds >= 0.0f)) WakeTree();
}
inline bool CSENode::Advance(float seconds) {
    if (paused_) return true;
    const float length = Length();
    // A node at its end stays there (the sum below would give it back).
    if (frame_ >= length && seconds >= 0.0f) return true;
    frame_ = std::min(frame_ + seconds * 30.0f, std::max(frame_, length));
    return frame_ >= length;
}
inline bool CSENode::Step(float seconds) {
    bool settled = true;
    // A screen's parts are mostly leaves: stepped here, with no call each.
    if (!children_.empty())
        for (Child& c : children_) settled &= c.node->children_.empty() ? c.node->Advance(seconds) : c.node->Step(seconds);
    return Advance(seconds) && settled;
}
void CSENode::Draw() { HOST_CALL(static_cast<const void*>(this)); }

// Here, where a node's step can be inlined into the loop over a table.
bool CSE::NodeTable::Step(float seconds) {
    bool settled = true;
    for (size_t i = 0; i < count_; ++i) settled &= At(i)->Step(seconds);
    return settled;
}
__attribute__((noinline)) bool CSE::NodeTable::StepBoth(NodeTable* byIndex, NodeTable* byId, float seconds) {
    bool settled = true;
    if (byIndex) settled &= byIndex->Step(seconds);
    if (byId) settled &= byId->Step(seconds);
    return settled;
}

CSE::CSE() : lengthsSeen_(g_cseLengthsVersion) {
    Registry().cses.push_back(this);
    HostTrace::ObjectCreated(this);
}
CSE::~CSE() {
    // Recorded: a scene's release order of its layouts shows in the trace.
    HOST_CALL(static_cast<const void*>(this));
    for (NodeTable* table : {byIndex_.get(), byId_.get()})
        if (table) table->ForEach([this](CSENode* node) { node->PassChildren(this, nullptr); });
    auto& cses = Registry().cses;
    cses.erase(std::remove(cses.begin(), cses.end(), this), cses.end());
    HostTrace::ObjectReleased(this);
}
void CSE::Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures) {
    HOST_CALL(static_cast<const void*>(this), size, static_cast<const void*>(textures ? textures->get() : nullptr));
    size_ = data ? size : 0;
    spriteSeconds_.clear();
    images_.clear();
    pages_ = 1;
    if (!data) return;
    // The leading text, bounded by the entry: "NAME;TEXTURE;TEXTURE". Its
    // names are read in place: every page opens two or three layouts in one
    // frame.
    const char* const text = static_cast<const char*>(data);
    const char* const nul = static_cast<const char*>(std::memchr(text, '\0', size));
    const char* const end = nul ? nul : text + size;
    ReadSpriteLengths(std::string(text, end));
    if (!textures || !*textures) return;
    const char* at = static_cast<const char*>(std::memchr(text, ';', size_t(end - text)));
    while (at) {
        const char* from = at + 1;
        const char* next = static_cast<const char*>(std::memchr(from, ';', size_t(end - from)));
        const size_t length = size_t((next ? next : end) - from);
        if (length > 0) {
            // The manager keeps a copy of the name, which ends with a NUL.
            char name[128];
            if (length < sizeof name) {
                std::memcpy(name, from, length);
                name[length] = '\0';
                (*textures)->Request(name, length, HashNameBytes(name, length));
            } else {
                (*textures)->Request(std::string(from, length).c_str());
            }
        }
        at = next;
    }
}
namespace {
// The words of one line as a stream's `>>` splits them in the C locale.
bool IsLayoutSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
const char* SkipSpace(const char* p, const char* end) {
    while (p < end && IsLayoutSpace(*p)) ++p;
    return p;
}
const char* NextWord(const char* p, const char* end, const char** wordEnd) {
    p = SkipSpace(p, end);
    const char* q = p;
    while (q < end && !IsLayoutSpace(*q)) ++q;
    *wordEnd = q;
    return p;
}
}  // namespace

// "node ID NAME[:SECONDS]..." lines; a length that is not a positive number
// is ignored (the disc's text is not trusted). Read by hand: a string
// stream's set-up costs thousands of instructions, and every layout load
// reads this text.
void CSE::ReadSpriteLengths(const std::string& text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    std::string word;
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lineEnd) lineEnd = end;
        // Only a line whose first word is "node", "image" or "pages" is read
        // on: the name line and any other are passed over without walking
        // their words.
        const char* w = SkipSpace(p, lineEnd);
        const bool node = lineEnd - w >= 4 && std::memcmp(w, "node", 4) == 0 &&
                          (lineEnd - w == 4 || IsLayoutSpace(w[4]));
        const char* wordEnd = nullptr;
        if (!node && lineEnd - w > 6 && std::memcmp(w, "image", 5) == 0 && IsLayoutSpace(w[5]))
            ReadImage(w + 5, lineEnd);
        if (!node && lineEnd - w > 6 && std::memcmp(w, "pages", 5) == 0 && IsLayoutSpace(w[5]))
            ReadPages(w + 5, lineEnd);
        if (node) w = NextWord(w + 4, lineEnd, &wordEnd);  // the node's id
        if (node && w < wordEnd) {
            for (w = NextWord(wordEnd, lineEnd, &wordEnd); w < wordEnd; w = NextWord(wordEnd, lineEnd, &wordEnd)) {
                const char* colon = static_cast<const char*>(std::memchr(w, ':', size_t(wordEnd - w)));
                if (!colon || colon == w || colon + 1 == wordEnd) continue;
                word.assign(w, wordEnd);
                const size_t at = size_t(colon - w);
                char* stop = nullptr;
                const float seconds = std::strtof(word.c_str() + at + 1, &stop);
                if (*stop != '\0' || !(seconds > 0.0f) || !std::isfinite(seconds)) continue;
                word.resize(at);
                spriteSeconds_[HashName(word.c_str())] = seconds;
            }
        }
        if (lineEnd == end) break;
        p = lineEnd + 1;
    }
}
// "image ID W H": three whole numbers, the sizes 1..4096; any other line
// is passed over.
void CSE::ReadImage(const char* p, const char* end) {
    long v[3];
    for (long& n : v) {
        const char* wordEnd = nullptr;
        const char* w = NextWord(p, end, &wordEnd);
        const std::string word(w, wordEnd);
        char* stop = nullptr;
        n = std::strtol(word.c_str(), &stop, 10);
        if (word.empty() || *stop != '\0') return;
        p = wordEnd;
    }
    if (v[1] < 1 || v[1] > 4096 || v[2] < 1 || v[2] > 4096 || v[0] < INT_MIN || v[0] > INT_MAX) return;
    images_.push_back(NodeImage{int(v[0]), int(v[1]), int(v[2])});
}
// "pages N": a whole number 1..kMaxPages; anything else leaves one page.
void CSE::ReadPages(const char* p, const char* end) {
    const char* wordEnd = nullptr;
    const char* w = NextWord(p, end, &wordEnd);
    const std::string word(w, wordEnd);
    char* stop = nullptr;
    const long n = std::strtol(word.c_str(), &stop, 10);
    if (word.empty() || *stop != '\0' || n < 1 || n > kMaxPages) return;
    pages_ = int(n);
}
bool CSE::GetNodeImageSize(int id, int* width, int* height) const {
    for (const NodeImage& i : images_)
        if (i.id == id) return *width = i.width, *height = i.height, true;
    *width = *height = 0;
    return false;
}
float CSE::SpriteAnimSeconds(uint32_t key) const {
    auto it = spriteSeconds_.find(key);
    return it == spriteSeconds_.end() ? LayoutSpriteControl::kSpriteAnimSeconds : it->second;
}
CSENode* CSE::Find(std::unique_ptr<NodeTable>* table, int n) {
    if (CSENode* node = NodeTable::Direct(table->get(), n)) return node;
    return NodeTable::Find(table, n, this);
}
CSENode* CSE::GetNodeAt(int index) { return Find(&byIndex_, index); }
int CSE::GetNodeCount() const { return byIndex_ ? int(byIndex_->Count()) : 0; }
CSENode* CSE::GetNodeById(int id) {
    if (CSENode* node = FindMade(id)) return node;
    return NodeTable::Find(&byId_, id, this);
}
CSENode* CSE::FindMade(int id) {
    if (CSENode* node = NodeTable::Made(byId_.get(), id)) return node;
    const ChildIds::Entry* e = ChildIds::Find(childrenById_.get(), id);
    return e ? e->node : nullptr;
}
void CSE::PlayAnimation(int index, uint32_t key) { GetNodeAt(index)->PlayAnimation(key, 0.0f); }
void CSE::PlayAnimationById(int id, uint32_t key) { GetNodeById(id)->PlayAnimation(key, 0.0f); }
void CSE::WakeAll() {
    rescan_ = false;
    lengthsSeen_ = g_cseLengthsVersion;
    standingAt_ = 0;
    // The list is made again from the tree: a node that has left it may be
    // gone, so the old list is not read.
    for (NodeTable* table : {byIndex_.get(), byId_.get()})
        if (table) table->ForEach([this](CSENode* node) { node->UnlistTree(this); });
    moving_.clear();
    for (NodeTable* table : {byIndex_.get(), byId_.get()})
        if (table) table->ForEach([](CSENode* node) { node->WakeTree(); });
}
// Out of line, so that a standing layout's update sets up no frame.
__attribute__((noinline)) void CSE::StepMoving(float seconds) {
    // Each node steps by itself, so the order does not matter: one that comes
    // to stand is taken off by moving the last in its place.
    for (size_t i = 0; i < moving_.size();) {
        CSENode* node = moving_[i];
        if (!node->Advance(seconds)) {
            ++i;
            continue;
        }
        node->owner_.listed = false;
        moving_[i] = moving_.back();
        moving_.pop_back();
    }
}
void CSE::Update(float seconds) {
    if (standingAt_ == g_cseLengthsVersion && seconds >= 0.0f) return;
    // No time moves no node (a node's step adds none and one at its end
    // stays): a screen that refreshes every layout with 0 each frame does not
    // walk the moving ones. The list is brought up to date by the next step.
    if (seconds == 0.0f) return;
    if (!(seconds >= 0.0f)) {
        // Backwards (or not a number) even a node at its end moves: step the
        // whole tree, then look at every node again.
        NodeTable::StepBoth(byIndex_.get(), byId_.get(), seconds);
        WakeAll();
        return;
    }
    if (lengthsSeen_ != g_cseLengthsVersion || rescan_) WakeAll();
    if (!moving_.empty()) StepMoving(seconds);
    if (moving_.empty()) standingAt_ = g_cseLengthsVersion;
}
void CSE::Draw() { HOST_CALL(static_cast<const void*>(this)); }

void LoadCseTexturePack(const void* pack, const TextureManagerRef& manager, int flags) {
    HOST_CALL(pack, static_cast<const void*>(manager.get()), flags);
    // Only a pack holds textures by name key (the job and parlour archives'
    // texture entries on the sample disc are single pictures).
    if (!pack || !manager || ReadU32LE(static_cast<const uint8_t*>(pack)) != PackFormat::kMagic) return;
    const PackReader reader(pack);
    if (!reader.IsAttached()) return;
    // The scenes hand over a temporary unpack area: the manager keeps copies.
    // Every texture of the pack is found by its name key...
    for (uint32_t i = 0; i < reader.EntryCount(); ++i) {
        TextureEntry* entry = LayoutAccess::KeyedEntry(manager.get(), reader.EntryKeyAt(i));
        if (!entry->HasImage()) entry->LoadImageVariant(reader.EntryDataAt(i), reader.EntrySizeAt(i));
    }
    // ...and the textures the manager's layouts asked for by name get theirs
    // (a requested entry's key is its name's key). A texture the layout needs
    // and the pack lacks is a broken disc: one error tells of them all.
    const char* firstMissing = nullptr;
    int missing = 0;
    while (TextureEntry* e = manager->NextPending()) {
        const void* data = reader.EntryData(e->Key());
        if (data && e->LoadImageVariant(data, reader.EntrySize(e->Key()))) continue;
        if (!missing++) firstMissing = e->Name();
    }
    if (missing == 1)
        HostError("texture \"%s\" of a layout is not in its texture pack", firstMissing);
    else if (missing > 1)
        HostError("texture \"%s\" of a layout is not in its texture pack, nor are %d more", firstMissing, missing - 1);
}

struct LayoutManager::Windows {
    std::vector<boost::shared_ptr<NullWindow>> list;
};
LayoutManager::LayoutManager() : windows_(new Windows) {}
LayoutManager::~LayoutManager() { delete windows_; }
int LayoutManager::WindowCount() const { return int(windows_->list.size()); }

void LayoutManager::Update(float seconds) {
    HOST_CALL(seconds);
    DropOrphans();
}
void LayoutManager::Draw() {
    HOST_CALL();
    for (const boost::shared_ptr<NullWindow>& w : windows_->list) w->Draw();
}
void LayoutManager::Clear() {
    HOST_CALL();
    windows_->list.clear();
}
void LayoutManager::Register(const boost::shared_ptr<NullWindow>& window) {
    HOST_CALL(static_cast<const void*>(window.get()));
    if (window) windows_->list.push_back(window);
}
void LayoutManager::DropOrphans() {
    std::vector<boost::shared_ptr<NullWindow>>& list = windows_->list;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const boost::shared_ptr<NullWindow>& w) { return w.use_count() == 1; }),
               list.end());
}
LayoutManager* GetLayoutManager() {
    static LayoutManager manager;
    return &manager;
}

void LayoutAccess::DropWindows() { GetLayoutManager()->windows_->list.clear(); }
namespace {
StandIn::Module g_layoutManagerModule("LayoutManager", &LayoutAccess::DropWindows, nullptr, nullptr,
                                      &LayoutAccess::DropWindows);
}  // namespace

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
