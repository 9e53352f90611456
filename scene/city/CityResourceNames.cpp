/*
 * Copies files that the resource manager already holds into the town's own memory and hands out
 * pointers to the copies. The accessors pass a name, a place and an alignment to Copy, to CopyPack
 * when the file must also open as a pack, or to PlayerFile when the name carries a costume number.
 * SetArenas has to come before any accessor that uses an arena. A copy in the temporary heap lasts
 * until that heap is next reset, one in an arena until the arena is cleared or released, so the
 * place chosen decides how long a caller may keep the pointer.
 */
#include "scene/city/CityResourceNames.h"

#include <boost/shared_ptr.hpp>
#include <cstdio>

#include "host/CityState.h"
#include "host/Console.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "scene/city/CityArenas.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

CityResourceNames::CityResourceNames()
    : arenas_(nullptr),
      commonLayouts_(nullptr),
      commonTextures_(nullptr),
      commonLayoutsSize_(0),
      commonTexturesSize_(0) {}

const void* CityResourceNames::Copy(const char* name, int storage, uint32_t alignment, uint32_t* size) {
    // The size is zeroed before the first test, so a caller that gets null back also reads 0
    // bytes.
    if (size) *size = 0;
    // Every step is checked and said: a file the manager lacks, an empty
    // one or a full arena would otherwise be copied through a null pointer.
    ResourceManager* rm = GetResourceManager();
    FileReader* reader = rm->GetFileReader();
    const uint32_t key = HashName(name);
    const void* data = rm->GetData(key);
    const uint32_t stored = rm->GetSize(key);
    if (!data) {
        HostError("city: \"%s\" is not loaded", name);
        return nullptr;
    }
    // The reader works out how many bytes the copy needs from the stored data. That figure, not
    // the stored size, is what gets allocated, passed to Read and reported to the caller.
    const uint32_t bytes = reader->BufferSize(data, stored);
    if (bytes == 0) {
        HostError("city: \"%s\" is empty or damaged", name);
        return nullptr;
    }
    void* copy = nullptr;
    // kTemp is -1 and so can't collide with an arena number, which starts at 0. Without arenas
    // set, the copy stays null and ends in the same report as a full arena.
    if (storage == kTemp)
        copy = GetTempHeap()->Alloc(bytes, alignment);
    else if (arenas_)
        copy = arenas_->Alloc(storage, bytes, alignment);
    if (!copy) {
        HostError("city: no room for \"%s\" (%u bytes) in %s %d", name, bytes, storage == kTemp ? "heap" : "arena",
                  storage);
        return nullptr;
    }
    if (!reader->Read(data, stored, copy, bytes)) {
        HostError("city: \"%s\" cannot be read", name);
        return nullptr;
    }
    if (size) *size = bytes;
    return copy;
}

// The byte count goes into a local first and reaches the caller only after the pack has opened, so
// a refused pack reports size 0 along with null.
const void* CityResourceNames::CopyPack(const char* name, int storage, uint32_t alignment, uint32_t* size) {
    if (size) *size = 0;
    uint32_t bytes = 0;
    const void* copy = Copy(name, storage, alignment, &bytes);
    if (!copy) return nullptr;
    // This reader is a temporary used only for the test; the caller attaches its own reader to the
    // returned copy.
    if (!PackReader().Attach(copy, bytes)) {
        HostError("city: \"%s\" is not a pack that opens within its %u bytes", name, bytes);
        return nullptr;
    }
    if (size) *size = bytes;
    return copy;
}

// Builds the name from a format with one integer, so costume 7 turns "PLAYER_MDL%02d.bin" into
// "PLAYER_MDL07.bin". With clear set, the whole arena is emptied first and earlier pointers into
// it die; without it the new file is placed beside those already there, which is how several
// network players share one arena.
const void* CityResourceNames::PlayerFile(const char* format, int costume, int arena, uint32_t alignment, bool clear,
                                          uint32_t* size) {
    char name[64];
    std::snprintf(name, sizeof name, format, costume);
    if (clear && arenas_) arenas_->Clear(arena);
    return Copy(name, arena, alignment, size);
}

const void* CityResourceNames::Motions(uint32_t* size) { return Copy("city_motion.pack", kTemp, 4, size); }
const void* CityResourceNames::NpcModelsW(uint32_t* size) { return Copy("NPC_MDL_W", kTemp, 4, size); }
const void* CityResourceNames::NpcModelsS(uint32_t* size) { return Copy("NPC_MDL_S", kTemp, 4, size); }
const void* CityResourceNames::NpcModelsE(uint32_t* size) { return Copy("NPC_MDL_E", kTemp, 4, size); }
// Textures are copied with an alignment of 64 even in the temporary heap, while the models above
// are content with 4.
const void* CityResourceNames::NpcTexturesW(uint32_t* size) { return Copy("NPC_TEX_W", kTemp, 64, size); }
const void* CityResourceNames::NpcTexturesS(uint32_t* size) { return Copy("NPC_TEX_S", kTemp, 64, size); }
const void* CityResourceNames::NpcTexturesE(uint32_t* size) { return Copy("NPC_TEX_E", kTemp, 64, size); }

const void* CityResourceNames::PlayerModel(int costume, uint32_t* size) {
    if (costume == -1) costume = CityState::GetCostume(CityStatePtr);
    return PlayerModelOf(costume, true, size);
}

// Takes the costume from the game state alone, so it pairs with PlayerModel when that was given -1
// or the same costume.
const void* CityResourceNames::PlayerTexture(uint32_t* size) {
    return PlayerTextureOf(CityState::GetCostume(CityStatePtr), true, size);
}

const void* CityResourceNames::PlayerModelOf(int costume, bool clear, uint32_t* size) {
    return PlayerFile("PLAYER_MDL%02d.bin", costume, CityArenas::kPlayerModels, 16, clear, size);
}

const void* CityResourceNames::PlayerTextureOf(int costume, bool clear, uint32_t* size) {
    return PlayerFile("PLAYER_TEX%02d.bin", costume, CityArenas::kPlayerTextures, 64, clear, size);
}

const void* CityResourceNames::ShadowModels(uint32_t* size) { return CopyPack("shadow_mdl.pack", kTemp, 4, size); }
const void* CityResourceNames::ShadowTextures(uint32_t* size) {
    return CopyPack("shadow_tex.pack", CityArenas::kTextures, 64, size);
}
const void* CityResourceNames::EffectModels(uint32_t* size) { return CopyPack("city_effect_mdl.pack", kTemp, 4, size); }
const void* CityResourceNames::EffectTextures(uint32_t* size) {
    return CopyPack("city_effect_tex.pack", CityArenas::kTextures, 64, size);
}
const void* CityResourceNames::CharEffectModels(uint32_t* size) { return Copy("CHAR_EFFECT_MDL.bin", kTemp, 4, size); }
const void* CityResourceNames::CharEffectTextures(uint32_t* size) {
    return Copy("CHAR_EFFECT_TEX.bin", CityArenas::kTextures, 64, size);
}
const void* CityResourceNames::MinimapModels(uint32_t* size) {
    return CopyPack("city_minimap_mdl.pack", kTemp, 4, size);
}
const void* CityResourceNames::CitySequences(uint32_t* size) {
    return Copy("SEQ_CITY", CityArenas::kAreaData, 16, size);
}
const void* CityResourceNames::MainSequences(uint32_t* size) {
    return Copy("SEQ_MAIN", CityArenas::kAreaData, 16, size);
}
const void* CityResourceNames::CommonSequences(uint32_t* size) {
    return Copy("SEQ_COMMON", CityArenas::kAreaData, 16, size);
}
const void* CityResourceNames::EventData(uint32_t* size) {
    return CopyPack("CITY_EVENT_DATA", CityArenas::kAreaData, 16, size);
}
const void* CityResourceNames::CommonData(uint32_t* size) {
    return Copy("CITY_DATA_COMMON", CityArenas::kCommon, 16, size);
}
const void* CityResourceNames::AreaData(uint32_t* size) { return Copy("CITY_DATA", CityArenas::kAreaData, 16, size); }

const void* CityResourceNames::CommonLayouts(uint32_t* size) {
    // Only a successful copy is remembered. After a failure the member is still null and the next
    // call tries again, while a repeat after success uses no further arena room and reports the
    // stored size.
    if (!commonLayouts_) commonLayouts_ = Copy("CITY_COMMON_CSE", CityArenas::kCommon, 16, &commonLayoutsSize_);
    if (size) *size = commonLayoutsSize_;
    return commonLayouts_;
}

const void* CityResourceNames::CommonTextures(uint32_t* size) {
    if (!commonTextures_)
        commonTextures_ = CopyPack("CITY_COMMON_TEX", CityArenas::kTextures, 64, &commonTexturesSize_);
    if (size) *size = commonTexturesSize_;
    return commonTextures_;
}

const void* CityResourceNames::StringTable(uint32_t* size) {
    return Copy("stringtable.st", CityArenas::kCommon, 16, size);
}
const void* CityResourceNames::CrimeInfo(uint32_t* size) {
    return CopyPack("CRIME_INFO", CityArenas::kCommon, 16, size);
}

const void* CityResourceNames::MinimapTexture(const char* name, void** data, uint32_t* size) {
    uint32_t bytes = 0;
    const void* copy = Copy(name, CityArenas::kMinimap, 64, &bytes);
    // The same copy is given out twice, read-only as the return value and writable through data,
    // because CCityMap's Load is handed a void pointer. On failure both are null and the size is
    // 0.
    if (data) *data = const_cast<void*>(copy);
    if (size) *size = bytes;
    return copy;
}

void CityResourceNames::ResetTemp() { GetTempHeap()->Reset(); }

void CityResourceNames::ClearAreaData() {
    if (arenas_) arenas_->ClearAreaData();
}

// The pack is opened by pointer alone, with no size to bound it, so it should be one that CopyPack
// has accepted, as the result of CommonTextures is. Either argument being null makes the call do
// nothing.
void CityResourceNames::LoadPendingTextures(const void* texturePack, LayoutTexturesPtr textures) {
    if (!texturePack || !textures) return;
    PackReader pack(texturePack);
    Layout_LoadPendingTextures(textures.get(), &pack);
}
