/*
 * Places icon models from a table of 64-byte records. Load creates a fixed pool of nodes with
 * their models, and Refresh moves nodes between a free list and a placed list, one for each record
 * whose flags allow it. Update then sizes or hides the placed marks by currentVariant, and Draw
 * queues them. Flags are read only in Refresh, so a flag change shows after the next Refresh or
 * Load.
 */
#include "scene/city/ui/MapMarkManager.h"

#include "common/bytes/Bytes.h"
#include "host/DrawList.h"
#include "host/GameFlags.h"
#include "host/NameHash.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/world/CityTables.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
MapMarkManager::MapMarkManager()
    : records(nullptr),
      count(0),
      pool(nullptr),
      placed(nullptr),
      freeList(nullptr),
      currentVariant(0),
      player(nullptr),
      drawFlag(1) {}

MapMarkManager::~MapMarkManager() { Release(); }

void MapMarkManager::Load() {
    CityState* cs = CityState::Current();
    uint32_t size = 0;
    const void* entry = cs ? cs->FindPackEntry(HashName("map_mark_000.bin"), &size) : nullptr;
    // The count is checked against the entry: records past its end are not read.
    records = TableRecords(entry, size, kRecordSize, &count);
    if (pool) Release();
    player = cs ? cs->player : nullptr;
    pool = SceneNewArray<Node>(kPoolSize);
    // Both lists are empty at this point, so without a pool Refresh finds no free node and nothing
    // is drawn.
    if (!pool) return;
    for (int i = 0; i < kPoolSize; ++i) {
        Node& n = pool[i];
        n = Node{};
        // The first 5 nodes are kind 1 and the other 20 kind 2. A node keeps its kind and model
        // for the life of the pool, which is why Refresh has to search by kind.
        n.kind = i < kKindOneNodes ? 1 : 2;
        n.model = CCharacterItem::CreateIcon(i < kKindOneNodes ? kIconKindOne : kIconKindTwo);
        if (n.model) {
            n.model->mapMark = true;
            if (n.kind == 2 && player) n.model->follow = player->GetModel();
        }
        n.next = freeList;
        freeList = &n;
    }
    Refresh();
}

void MapMarkManager::Reload() {
    if (pool) Release();
    Load();
}

void MapMarkManager::Release() {
    // Models go before the array that holds their pointers. Both lists point into that array, so
    // they are emptied too.
    if (pool)
        for (int i = 0; i < kPoolSize; ++i) CCharacterItem::Delete(pool[i].model);
    SceneDeleteArray(pool, kPoolSize);
    placed = freeList = nullptr;
}

bool MapMarkManager::Allows(const uint8_t* r) const {
    const uint32_t required = ReadU32LE(r + 16), forbidding = ReadU32LE(r + 20);
    // In network mode both words must be exactly kNoFlag. A 0, which offline also means no
    // condition, is refused here: the pair 0 and 48 passes offline but not in network mode.
    if (CityState::IsNetworkMode() && (required != kNoFlag || forbidding != kNoFlag)) return false;
    if (forbidding != 0 && forbidding != kNoFlag && GameFlagTest(forbidding)) return false;
    if (required != 0 && required != kNoFlag && !GameFlagTest(required)) return false;
    return true;
}

void MapMarkManager::Refresh() {
    // All placed nodes go back first, so that a repeated Refresh does not place a record twice or
    // run the pool dry.
    while (placed) {
        Node* n = placed;
        placed = n->next;
        n->next = freeList;
        freeList = n;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = records + kRecordSize * i;
        if (!Allows(r)) continue;
        const int kind = ReadS32LE(r + 12);
        // Walking by the address of the link lets a node be taken out the same way from the head
        // or the middle of the list.
        Node** link = &freeList;
        while (*link && (*link)->kind != kind) link = &(*link)->next;
        // Records beyond the nodes of their kind are skipped, such as a sixth allowed one of kind
        // 1; later records of the other kind can still be placed.
        if (!*link) continue;
        Node* n = *link;
        *link = n->next;
        if (n->model) n->model->position = Vector3{ReadF32LE(r), ReadF32LE(r + 4), ReadF32LE(r + 8)};
        // Five pairs of key and size follow from byte 24. The last has its key at 56 and its size
        // at 60, which ends the record at 64.
        for (int k = 0; k < 5; ++k) {
            n->variantKey[k] = ReadU32LE(r + 24 + 8 * k);
            n->size[k] = ReadF32LE(r + 28 + 8 * k);
        }
        n->next = placed;
        placed = n;
    }
}

void MapMarkManager::Update(float dt) {
    for (Node* n = placed; n; n = n->next) {
        if (!n->model) continue;
        float size = n->size[0];
        bool shown = true;
        // A first key of 0 means the mark shows in every variant at size[0]. Otherwise the first
        // matching key supplies the size, so a match at index 1 uses size[1], and no match hides
        // the mark.
        if (n->variantKey[0] != 0) {
            shown = false;
            for (int k = 0; k < 5 && !shown; ++k)
                if (n->variantKey[k] == currentVariant) shown = true, size = n->size[k];
        }
        n->model->visible = shown;
        n->model->Update(dt);
        n->model->scale = Vector3{size, size, 1.0f};
    }
}

void MapMarkManager::Draw() {
    CityState* cs = CityState::Current();
    if (!drawFlag || !cs || !cs->drawList) return;
    // Hidden marks are queued as well; hiding them rests on the model's visible flag.
    for (Node* n = placed; n; n = n->next)
        if (n->model) cs->drawList->Add(n->model);
}

// Counts marks hidden by the variant and nodes without a model too.
int MapMarkManager::PlacedCount() const {
    int n = 0;
    for (const Node* p = placed; p; p = p->next) ++n;
    return n;
}
}  // namespace city
