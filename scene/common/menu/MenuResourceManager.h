// The resources of the menu screens: six packs read into two arenas (the
// texture and layout-texture packs into A, the layout, setting, motion and
// message packs into B), the menus' textures, their setting tables and the
// sprite table "texture.bin". One instance lives from the first GetInstance
// to DestroyInstance; callers give the pack keys.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/CategoryTable.h"
#include "host/Draw2D.h"
#include "host/Layout.h"
#include "host/Memory.h"
#include "host/Motion.h"
#include "host/PackReader.h"
#include "scene/common/SceneSingleton.h"

// Read file `key` of the resource manager into a new buffer of `arena`
// (unpacked), into *slot unless *slot is already set. A missing file or a
// failed read leaves *slot null and is reported; false then. `size`, when
// given, receives the buffer's size.
bool LoadResourceBuffer(MemoryArena* arena, uint32_t key, void** slot, uint32_t* size = nullptr);
// The same as a plain copy of the file's bytes (tables read in place).
bool LoadResourceCopy(MemoryArena* arena, uint32_t key, void** slot, uint32_t* size = nullptr);

class MenuResourceManager : public SceneSingleton<MenuResourceManager> {
public:
    static constexpr uint32_t kShopTable = 0xB25E5F02u;
    static constexpr uint32_t kActionTable = 0x85B208F2u;
    static constexpr uint32_t kGameTable = 0xC01F9F8Eu;
    static constexpr uint32_t kMotionPack = 0xE4AAA44Du;
    static constexpr uint32_t kMessageFile = 0x218F9CA6u;
    static constexpr uint32_t kArenaASize = 0x400000;
    static constexpr uint32_t kArenaBSize = 512000;
    static constexpr uint32_t kShopRecordSize = 20;
    static constexpr uint32_t kActionRecordSize = 12;
    static constexpr uint32_t kGameRecordSize = 12;
    static constexpr uint32_t kSpriteRecordMin = 8;

    static MenuResourceManager* GetInstance() { return Instance(); }
    static void DestroyInstance();

    void Allocate();
    void Release();
    bool LoadTexturePack(uint32_t key);
    bool LoadLayoutTexturePack(uint32_t key);
    bool LoadLayoutPack(uint32_t key);
    bool LoadSettingPack(uint32_t key);
    bool LoadMotions();
    bool LoadMessages();
    void RegisterTextures();
    void LoadSettingTables();
    // Builds `cse` from layout-pack entry `entryKey` and gives the textures
    // it requested their images; false when the entry is missing.
    bool LoadLayout(CSE* cse, uint32_t entryKey);
    // The data of setting entry `key` (null when absent), its size in `size`.
    const uint8_t* FindSetting(uint32_t key, uint32_t* size = nullptr) const;
    // The records of a setting table (uint32 count, uint32, records from
    // offset 8) with `recordSize` bytes each: null with *count 0 when the
    // table is absent, empty or its records do not fit in the entry.
    const uint8_t* FindTable(uint32_t key, uint32_t recordSize, int* count) const;
    // Sprite `index` of "texture.bin" at (x, y); nothing for a missing one.
    void DrawSprite(uint32_t index, int x, int y, const Color* colour, bool centred);

    MotionLibrary* GetMotions() { return motions; }
    // Every pack this manager loads arrived (a failed load leaves a slot empty).
    bool AllLoaded() const { return failures_ == 0; }

    const uint8_t* shopRecords = nullptr;
    int shopCount = 0;
    CategoryTableData categoryTable;
    const uint8_t* actionRecords = nullptr;
    int actionCount = 0;
    const uint8_t* gameRecords = nullptr;
    int gameCount = 0;
    MemoryArena arenaA;
    MemoryArena arenaB;
    void* texturePack = nullptr;
    void* layoutTexturePack = nullptr;
    void* layoutPack = nullptr;
    void* settingPack = nullptr;
    void* motionPack = nullptr;
    void* messageFile = nullptr;
    TextureManagerRef textureManager;
    MotionLibrary* motions = nullptr;

private:
    friend struct ::SceneMemoryAccess;
    MenuResourceManager() = default;
    ~MenuResourceManager();
    bool Load(MemoryArena* arena, uint32_t key, void** slot, uint32_t* size, PackReader* reader, bool copy);

    void* blockA_ = nullptr;
    void* blockB_ = nullptr;
    uint32_t messageSize_ = 0;
    uint32_t motionSize_ = 0;
    PackReader textures_, layoutTextures_, layouts_, settings_;
    int failures_ = 0;
};
