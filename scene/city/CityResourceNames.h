// The names of the town's files and where each is kept while the town runs:
// every accessor copies a file that hostcore's resource manager holds into
// the temporary heap or one of the town's arenas and returns the copy.
//
// A file that is not loaded, is damaged or finds no room gives null; that is
// reported (HostError) so the caller's loading fails instead of running on
// no data. `size`, when given, receives the copy's size.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class CityArenas;

class CityResourceNames {
public:
    CityResourceNames();

    void SetArenas(CityArenas* arenas) { arenas_ = arenas; }
    // Nothing: the arenas are released by the city state.
    void Release() {}

    const void* Motions(uint32_t* size = nullptr);
    const void* NpcModelsW(uint32_t* size = nullptr);
    const void* NpcModelsS(uint32_t* size = nullptr);
    const void* NpcModelsE(uint32_t* size = nullptr);
    const void* NpcTexturesW(uint32_t* size = nullptr);
    const void* NpcTexturesS(uint32_t* size = nullptr);
    const void* NpcTexturesE(uint32_t* size = nullptr);
    // costume -1: the game state's costume.
    const void* PlayerModel(int costume, uint32_t* size = nullptr);
    const void* PlayerTexture(uint32_t* size = nullptr);
    const void* PlayerModelOf(int costume, bool clear, uint32_t* size = nullptr);
    const void* PlayerTextureOf(int costume, bool clear, uint32_t* size = nullptr);
    const void* ShadowModels(uint32_t* size = nullptr);
    const void* ShadowTextures(uint32_t* size = nullptr);
    const void* EffectModels(uint32_t* size = nullptr);
    const void* EffectTextures(uint32_t* size = nullptr);
    const void* CharEffectModels(uint32_t* size = nullptr);
    const void* CharEffectTextures(uint32_t* size = nullptr);
    const void* MinimapModels(uint32_t* size = nullptr);
    const void* CitySequences(uint32_t* size = nullptr);
    const void* MainSequences(uint32_t* size = nullptr);
    const void* CommonSequences(uint32_t* size = nullptr);
    const void* EventData(uint32_t* size = nullptr);
    const void* CommonData(uint32_t* size = nullptr);
    const void* AreaData(uint32_t* size = nullptr);
    // Copied on the first call only; later calls return the same copy.
    const void* CommonLayouts(uint32_t* size = nullptr);
    const void* CommonTextures(uint32_t* size = nullptr);
    const void* StringTable(uint32_t* size = nullptr);
    const void* CrimeInfo(uint32_t* size = nullptr);
    const void* MinimapTexture(const char* name, void** data, uint32_t* size);

    void ResetTemp();
    void ClearAreaData();
    // Gives the textures the town's layouts requested their images from the
    // town's texture pack.
    void LoadPendingTextures(const void* texturePack, LayoutTexturesPtr textures);

    // Where a copy goes: the temporary heap or an arena (CityArenas numbers).
    static constexpr int kTemp = -1;

private:
    const void* Copy(const char* name, int storage, uint32_t alignment, uint32_t* size);
    // A pack's copy, refused (null, reported) unless it opens within the bytes
    // copied: the town's readers given it by pointer alone then never read
    // past it, whatever total size its header claims.
    const void* CopyPack(const char* name, int storage, uint32_t alignment, uint32_t* size);
    const void* PlayerFile(const char* format, int costume, int arena, uint32_t alignment, bool clear, uint32_t* size);

    CityArenas* arenas_;
    const void* commonLayouts_;
    const void* commonTextures_;
    uint32_t commonLayoutsSize_;
    uint32_t commonTexturesSize_;
};
