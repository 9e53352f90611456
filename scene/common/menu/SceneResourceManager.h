// A scene's resource manager as the dojo keeps it: two memory arenas, the
// texture, layout and setting packs read into them by the hideout's loaders
// (the texture pack into the first arena, the others into the second), the
// motion pack and message file, and the texture manager every layout built
// here shares. The owner initialises and terminates the arenas (InitArenas,
// TermArenas, or Init and Term for the dojo's sizes).
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "host/Memory.h"
#include "host/MessageWindow.h"
#include "host/Motion.h"
#include "host/PackReader.h"
#include "scene/common/SceneArenas.h"
#include "scene/common/menu/MenuResourceManager.h"

struct SceneResourceManager : SceneArenas {
    static constexpr uint32_t kMotionPack = 0xE4AAA44Du;
    static constexpr uint32_t kMessageFile = 0x218F9CA6u;
    static constexpr int kMessageSlot = 1;

    void* textureSet = nullptr;  // no loader fills it in the dojo
    void* texturePack = nullptr;
    void* layoutPack = nullptr;
    void* settingPack = nullptr;
    // The packs' sizes as loaded: a pack is read within them, never within
    // the total size its own header claims.
    uint32_t texturePackSize = 0;
    uint32_t layoutPackSize = 0;
    uint32_t settingPackSize = 0;
    void* motionPack = nullptr;
    void* messageFile = nullptr;
    TextureManagerRef textureManager;
    MotionLibrary* motionLibrary = nullptr;

    // The dojo's heaps (4 MB aligned to 64 and 1 MB aligned to 16, heap 2),
    // the texture manager and the motion library.
    void Init() {
        const uint32_t sizes[2] = {0x400000, 0x100000};
        const uint32_t aligns[2] = {64, 16};
        InitArenas(sizes, aligns, 2);
        if (!textureManager) textureManager = Layout_CreateTextureManager(nullptr);
        if (!motionLibrary) motionLibrary = new MotionLibrary;
    }
    // The message file lives in the second arena: it is detached before the
    // arenas' blocks go.
    void Term() {
        if (messageFile) MessageTable::DetachFile(kMessageSlot);
        messageFile = nullptr;
        TermArenas();
        textureSet = texturePack = layoutPack = settingPack = motionPack = nullptr;
        texturePackSize = layoutPackSize = settingPackSize = 0;
        if (motionLibrary) {
            motionLibrary->Clear();
            delete motionLibrary;
            motionLibrary = nullptr;
        }
        textureManager.reset();
    }

    bool LoadTexturePack(uint32_t key) { return LoadResourceBuffer(&arenas[0], key, &texturePack, &texturePackSize); }
    bool LoadCsePack(uint32_t key) { return LoadResourceBuffer(&arenas[1], key, &layoutPack, &layoutPackSize); }
    bool LoadSettingPack(uint32_t key) { return LoadResourceCopy(&arenas[1], key, &settingPack, &settingPackSize); }
    bool LoadMotionPack() {
        if (motionPack) return true;
        uint32_t size = 0;
        void* pack = nullptr;
        if (!LoadResourceBuffer(&arenas[1], kMotionPack, &pack, &size)) return false;
        // The motions are a pack: the library would take other bytes as a pack
        // of none (the reader names what it refuses).
        if (!PackReader().Attach(pack, size)) return false;
        motionPack = pack;
        if (motionLibrary) motionLibrary->LoadPack(motionPack, size, 0, -1);
        return true;
    }
    bool LoadMessageFile() {
        if (messageFile) return true;
        uint32_t size = 0;
        if (!LoadResourceBuffer(&arenas[1], kMessageFile, &messageFile, &size)) return false;
        MessageTable::AttachFile(kMessageSlot, messageFile, size);
        return true;
    }
    // Every entry of the texture-set pack into the texture manager (none
    // without a pack).
    void RegisterTextureSet() {
        if (!textureSet || !textureManager) return;
        PackReader reader(textureSet);
        for (uint32_t i = 0; i < reader.EntryCount(); ++i)
            textureManager->AddFromMemory(reader.EntryDataAt(i), reader.EntrySizeAt(i), reader.EntryKeyAt(i));
    }
    // Builds `layout` from the layout pack's entry `key` and gives the
    // textures it asked for their images from the texture pack (a missing
    // entry builds an empty layout).
    void BuildLayout(CSE* layout, uint32_t key) {
        if (!layout) return;
        const void* data = nullptr;
        uint32_t size = 0;
        if (layoutPack) {
            PackReader reader(layoutPack, layoutPackSize);
            data = reader.EntryData(key);
            size = data ? reader.EntrySize(key) : 0;
        }
        layout->Load(data, size, &textureManager);
        ResolvePendingTextures();
    }
    void ResolvePendingTextures() {
        if (!textureManager) return;
        PackReader reader(texturePack, texturePackSize);
        Layout_LoadPendingTextures(textureManager.get(), &reader);
    }
    // The setting pack's entry of `key` (null when there is none); valid
    // while the pack is loaded.
    const void* GetSetting(uint32_t key) const {
        if (!settingPack) return nullptr;
        PackReader reader(settingPack, settingPackSize);
        return reader.EntryData(key);
    }
    uint32_t GetSettingSize(uint32_t key) const {
        if (!settingPack) return 0;
        PackReader reader(settingPack, settingPackSize);
        return reader.EntryData(key) ? reader.EntrySize(key) : 0;
    }
};
