// A scene's resource manager as the dojo keeps it: two memory arenas and
// the texture, layout and setting packs read into them by the hideout's
// loaders (the texture pack into the first arena, the others into the
// second). The owner initialises and terminates the arenas (InitArenas,
// TermArenas).
#pragma once
#include <cstdint>

#include "host/Memory.h"
#include "host/PackReader.h"
#include "scene/common/SceneArenas.h"
#include "scene/common/menu/MenuResourceManager.h"

struct SceneResourceManager : SceneArenas {
    void* texturePack = nullptr;
    void* layoutPack = nullptr;
    void* settingPack = nullptr;

    bool LoadTexturePack(uint32_t key) { return LoadResourceBuffer(&arenas[0], key, &texturePack); }
    bool LoadLayoutPack(uint32_t key) { return LoadResourceBuffer(&arenas[1], key, &layoutPack); }
    bool LoadSettingPack(uint32_t key) { return LoadResourceCopy(&arenas[1], key, &settingPack); }
    // The setting pack's entry of `key` (null when there is none); valid
    // while the pack is loaded.
    const void* GetSettingEntry(uint32_t key) const {
        if (!settingPack) return nullptr;
        PackReader reader(settingPack);
        return reader.EntryData(key);
    }
};
