/*
 * Holds the menu's packs, message file and setting tables in two arenas cut from one heap.
 * Allocate creates the arenas and the texture manager, after which the Load functions copy or
 * unpack files of the resource manager into them and attach a pack reader where the file is a
 * pack. Lookups by key then return pointers into that arena memory, which stay good until Release.
 * The setting tables and sprites need the setting pack loaded first, and RegisterTextures needs
 * the texture pack.
 */
#include "scene/common/menu/MenuResourceManager.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/ResourceManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kMenuHeap = 2;
// LoadMessages attaches and Release detaches under this same slot number.
constexpr uint32_t kMessageSlot = 1;
const char* const kSpriteTable = "texture.bin";

bool LoadFile(MemoryArena* arena, uint32_t key, void** slot, uint32_t* size, bool copy) {
    if (!slot) return false;
    // A filled slot counts as loaded, so a repeated call takes no more arena room.
    if (*slot) return true;
    ResourceManager* resources = GetResourceManager();
    const void* data = resources->GetData(key);
    const uint32_t bytes = resources->GetSize(key);
    if (!data) {
        HostPrintf("menu resources: file 0x%08X is not loaded\n", unsigned(key));
        return false;
    }
    // One the scene's pack holds is needed whole.
    if (bytes == 0) {
        const char* pack = resources->GetOrigin(key);
        HostError("menu resources: file 0x%08X of %s is empty", unsigned(key), pack ? pack : "the scene's pack");
        return false;
    }
    FileReader* reader = resources->GetFileReader();
    // A copy needs the file's stored size; otherwise the reader tells how many bytes the content
    // takes once read.
    const uint32_t n = copy ? bytes : reader->BufferSize(data, bytes);
    if (n == 0) {
        HostPrintf("menu resources: file 0x%08X cannot be read\n", unsigned(key));
        return false;
    }
    void* buffer = arena ? arena->Alloc(n, 4) : nullptr;
    if (!buffer) {
        HostPrintf("menu resources: no room for file 0x%08X (%u bytes)\n", unsigned(key), unsigned(n));
        return false;
    }
    // A plain file is copied by hostcore's reader, which then names it in the
    // faults of the pack it holds; a packed one is copied as it stands.
    if (copy && reader->BufferSize(data, bytes) != n)
        std::memcpy(buffer, data, n);
    else if (!reader->Read(data, bytes, buffer, n)) {
        // The arena keeps the bytes; the slot stays empty so nothing reads them.
        HostPrintf("menu resources: file 0x%08X cannot be read\n", unsigned(key));
        return false;
    }
    *slot = buffer;
    if (size) *size = n;
    return true;
}
}  // namespace

bool LoadResourceBuffer(MemoryArena* arena, uint32_t key, void** slot, uint32_t* size) {
    return LoadFile(arena, key, slot, size, false);
}
bool LoadResourceCopy(MemoryArena* arena, uint32_t key, void** slot, uint32_t* size) {
    return LoadFile(arena, key, slot, size, true);
}

MenuResourceManager::~MenuResourceManager() { Release(); }

void MenuResourceManager::DestroyInstance() {
    if (MenuResourceManager* m = Current()) m->Release();
    SceneSingleton<MenuResourceManager>::DestroyInstance();
}

// Each part is made only if it is absent, so a second call fills in what an earlier one failed to
// get. The arenas receive their memory here, which is why this has to come before the loads.
void MenuResourceManager::Allocate() {
    if (!blockA_) {
        blockA_ = AllocAligned(kArenaASize, 64, kMenuHeap);
        if (blockA_) arenaA.Init(blockA_, kArenaASize);
    }
    if (!blockB_) {
        blockB_ = AllocAligned(kArenaBSize, 16, kMenuHeap);
        if (blockB_) arenaB.Init(blockB_, kArenaBSize);
    }
    if (!textureManager) textureManager = Layout_CreateTextureManager(&textures_);
    if (!motions) motions = new MotionLibrary;
}

// The message table and the pack readers let go first, because they refer to bytes inside the
// blocks freed below. The pack and record pointers are only cleared, as they point into the arenas
// and own nothing. A second call finds no block left to free.
void MenuResourceManager::Release() {
    if (messageFile) MessageTable::DetachFile(kMessageSlot);
    textures_.Detach();
    layoutTextures_.Detach();
    layouts_.Detach();
    settings_.Detach();
    texturePack = layoutTexturePack = layoutPack = settingPack = motionPack = messageFile = nullptr;
    shopRecords = actionRecords = gameRecords = nullptr;
    shopCount = actionCount = gameCount = 0;
    if (blockA_) {
        FreeAligned(blockA_);
        arenaA.Term();
        blockA_ = nullptr;
    }
    if (blockB_) {
        FreeAligned(blockB_);
        arenaB.Term();
        blockB_ = nullptr;
    }
    if (motions) {
        motions->Clear();
        delete motions;
        motions = nullptr;
    }
    textureManager.reset();
}

bool MenuResourceManager::Load(MemoryArena* arena, uint32_t key, void** slot, uint32_t* size, PackReader* reader,
                               bool copy) {
    uint32_t bytes = 0;
    const bool ok = copy ? LoadResourceCopy(arena, key, slot, &bytes) : LoadResourceBuffer(arena, key, slot, &bytes);
    // A reader already attached is left alone. If it refuses the new bytes, the slot is emptied
    // again so that they do not pass for a loaded pack, and the failure is counted.
    if (ok && reader && !reader->IsAttached() && !reader->Attach(*slot, bytes)) {
        *slot = nullptr;
        ++failures_;
        return false;
    }
    if (!ok) ++failures_;
    if (size && ok) *size = bytes;
    return ok;
}

bool MenuResourceManager::LoadTexturePack(uint32_t key) {
    return Load(&arenaA, key, &texturePack, nullptr, &textures_, false);
}
bool MenuResourceManager::LoadLayoutTexturePack(uint32_t key) {
    return Load(&arenaA, key, &layoutTexturePack, nullptr, &layoutTextures_, false);
}
bool MenuResourceManager::LoadLayoutPack(uint32_t key) {
    return Load(&arenaB, key, &layoutPack, nullptr, &layouts_, false);
}
bool MenuResourceManager::LoadSettingPack(uint32_t key) {
    return Load(&arenaB, key, &settingPack, nullptr, &settings_, true);
}
bool MenuResourceManager::LoadMotions() {
    // The motions are a pack: the library would take other bytes as a pack of none.
    PackReader check;
    // The local reader serves only as a test that the bytes form a pack and is gone on return. A
    // motion pack already in its slot has passed that test, so none is given then.
    if (!Load(&arenaB, kMotionPack, &motionPack, &motionSize_, motionPack ? nullptr : &check, false)) return false;
    if (motions) motions->LoadPack(motionPack, motionSize_, 0, -1);
    return true;
}
bool MenuResourceManager::LoadMessages() {
    if (!Load(&arenaB, kMessageFile, &messageFile, &messageSize_, nullptr, false)) return false;
    MessageTable::AttachFile(kMessageSlot, messageFile, messageSize_);
    return true;
}

void MenuResourceManager::RegisterTextures() {
    if (!textureManager) return;
    for (uint32_t i = 0; i < textures_.EntryCount(); ++i)
        textureManager->AddFromMemory(textures_.EntryDataAt(i), textures_.EntrySizeAt(i), textures_.EntryKeyAt(i));
}

// A table is an 8-byte header, whose first word is the record count, followed by the records. The
// result points at the first record, inside the setting pack. A missing or empty table gives null
// and a count of 0.
const uint8_t* MenuResourceManager::FindTable(uint32_t key, uint32_t recordSize, int* count) const {
    *count = 0;
    uint32_t size = 0;
    const uint8_t* entry = FindSetting(key, &size);
    if (!entry || size < 8) return nullptr;
    const uint32_t n = ReadU32LE(entry);
    if (n == 0) return nullptr;
    // Dividing the room avoids the overflow that count times record size could have. With 20-byte
    // records in 108 bytes, (108 - 8) / 20 allows 5, so a count of 6 is refused.
    if (recordSize == 0 || n > (size - 8) / recordSize) {
        HostPrintf("menu resources: setting 0x%08X holds %u records of %u bytes in %u bytes\n", unsigned(key),
                   unsigned(n), unsigned(recordSize), unsigned(size));
        return nullptr;
    }
    *count = int(n);
    return entry + 8;
}

// The three tables are looked up independently: one that is missing leaves its own pointer null
// and its count 0 without stopping the others.
void MenuResourceManager::LoadSettingTables() {
    shopRecords = FindTable(kShopTable, kShopRecordSize, &shopCount);
    actionRecords = FindTable(kActionTable, kActionRecordSize, &actionCount);
    gameRecords = FindTable(kGameTable, kGameRecordSize, &gameCount);
    categoryTable = CategoryTable::Get();
}

bool MenuResourceManager::LoadLayout(CSE* cse, uint32_t entryKey) {
    if (!cse) return false;
    const void* data = layouts_.EntryData(entryKey);
    if (!data) {
        HostPrintf("menu resources: layout 0x%08X is not in the layout pack\n", unsigned(entryKey));
        cse->Load(nullptr, 0, &textureManager);
        return false;
    }
    cse->Load(data, layouts_.EntrySize(entryKey), &textureManager);
    // Textures the layout is still waiting for are taken from the layout texture pack, so that
    // pack has to be loaded before the layouts.
    Layout_LoadPendingTextures(textureManager.get(), &layoutTextures_);
    return true;
}

const uint8_t* MenuResourceManager::FindSetting(uint32_t key, uint32_t* size) const {
    if (size) *size = settings_.EntrySize(key);
    return static_cast<const uint8_t*>(settings_.EntryData(key));
}

void MenuResourceManager::DrawSprite(uint32_t index, int x, int y, const Color* colour, bool centred) {
    const uint32_t bytes = settings_.EntrySizeByName(kSpriteTable);
    const uint8_t* table = static_cast<const uint8_t*>(settings_.EntryDataByName(kSpriteTable));
    if (!table || bytes < 8) return;
    const uint32_t count = ReadU32LE(table), recordSize = ReadU32LE(table + 4);
    // The record size is checked before it divides, and the whole table has to fit in the entry
    // before an index is accepted. With 12-byte records, index 2 starts at byte 8 + 24 = 32.
    if (recordSize < kSpriteRecordMin || count > (bytes - 8) / recordSize || index >= count) return;
    const uint8_t* r = table + 8 + size_t(index) * recordSize;
    const uint32_t textureKey = ReadU32LE(r);
    // The record stores the edges of the sprite as single bytes, so texture coordinates end at
    // 255. Left 16 and right 48 give a width of 32; centred on x 100, the quad then starts at 84.
    const int left = r[4], top = r[5], right = r[6], bottom = r[7];
    const int w = int16_t(right - left), h = int16_t(bottom - top);
    if (centred) {
        x -= w / 2;
        y -= h / 2;
    }
    const QwTextureRef texture = textureManager ? textureManager->FindByKey(textureKey) : QwTextureRef();
    // Without a colour the vertices are opaque white.
    const uint32_t c = colour ? colour->packed : 0xFFFFFFFFu;
    const TexturedVertex v[4] = {
        {float(x), float(y), uint16_t(left), uint16_t(top), c},
        {float(x), float(y + h), uint16_t(left), uint16_t(bottom), c},
        {float(x + w), float(y + h), uint16_t(right), uint16_t(bottom), c},
        {float(x + w), float(y), uint16_t(right), uint16_t(top), c},
    };
    TexturedPrimitive::Draw(texture.get(), v, 0);
}
