/*
 * Looks up 2D data by key in four pack readers used as two pairs, 0 and 1 for the battle and 2 and
 * 3 for the lesson. The load functions attach readers to pack memory passed in by the caller, and
 * the layout creators hand the entry they find to Layout_Create. The free functions at the end
 * reach the same look-up through the current battle manager.
 */
#include "scene/battle/screen/BattleLayoutResources.h"

#include "host/PackReader.h"
#include "scene/battle/BattleManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
void Bind(PackReader* reader, const void* data, uint32_t size) {
    if (!reader) return;
    // Detaching first means a reload with a missing pack also drops the earlier one.
    reader->Detach();
    // A missing pack leaves the reader unbound: every look-up then finds nothing.
    if (data && size) reader->Attach(data, size);
}

// Searches readers first and first + 1 in that order. An entry with null data or size 0 counts as
// absent, so the second pack can still supply it.
const void* Find(PackReader* const* readers, int first, uint32_t key, uint32_t* size) {
    for (int i = first; i < first + 2; ++i) {
        PackReader* r = readers[i];
        if (!r || !r->IsAttached()) continue;
        const void* data = r->EntryData(key);
        uint32_t n = r->EntrySize(key);
        if (data && n) {
            if (size) *size = n;
            return data;
        }
    }
    // Written on failure too, so a caller's size variable always agrees with the null result.
    if (size) *size = 0;
    return nullptr;
}
}  // namespace

BattleLayoutResources::BattleLayoutResources() {
    for (PackReader*& r : readers_) r = SceneNew<PackReader>();
}

BattleLayoutResources::~BattleLayoutResources() {
    for (PackReader*& r : readers_) SceneDelete(r);
    textures_.reset();
}

void BattleLayoutResources::Load(const void* packA, uint32_t sizeA, const void* packB, uint32_t sizeB) {
    Bind(readers_[0], packA, sizeA);
    Bind(readers_[1], packB, sizeB);
    // Made from the first pack's reader alone, so that reader must be bound before this.
    textures_ = Layout_CreateTextureManager(readers_[0]);
}

void BattleLayoutResources::LoadLessonPacks(const void* packA, uint32_t sizeA, const void* packB, uint32_t sizeB) {
    Bind(readers_[2], packA, sizeA);
    Bind(readers_[3], packB, sizeB);
}

void BattleLayoutResources::Unload() {}

const void* BattleLayoutResources::GetEntry(uint32_t key, uint32_t* size) const { return Find(readers_, 0, key, size); }

const void* BattleLayoutResources::GetLessonEntry(uint32_t key, uint32_t* size) const {
    return Find(readers_, 2, key, size);
}

LayoutPtr BattleLayoutResources::CreateLayout(uint32_t key) const {
    uint32_t size = 0;
    const void* data = GetEntry(key, &size);
    return Layout_Create(key, data, size);
}

LayoutPtr BattleLayoutResources::CreateLessonLayout(uint32_t key) const {
    uint32_t size = 0;
    const void* data = GetLessonEntry(key, &size);
    return Layout_Create(key, data, size);
}

namespace BattleResources {
const void* GetEntry(uint32_t key) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->layoutResources) return nullptr;
    return m->layoutResources->GetEntry(key, nullptr);
}

uint32_t GetEntrySize(uint32_t key) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->layoutResources) return 0;
    uint32_t size = 0;
    m->layoutResources->GetEntry(key, &size);
    return size;
}
}  // namespace BattleResources
