// The battle's 2D resources: four pack readers (the two 2D packs, then the
// lesson's two) and the texture manager the layouts draw with. The screens
// create their layouts from these packs by key.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class PackReader;

class BattleLayoutResources {
public:
    BattleLayoutResources();
    ~BattleLayoutResources();

    // Bind the two 2D packs (either may be missing) and create the texture manager.
    void Load(const void* packA, uint32_t sizeA, const void* packB, uint32_t sizeB);
    void LoadLessonPacks(const void* packA, uint32_t sizeA, const void* packB, uint32_t sizeB);
    void Unload();

    // An entry of the 2D packs (first pack first), or null / size 0.
    const void* GetEntry(uint32_t key, uint32_t* size) const;
    const void* GetLessonEntry(uint32_t key, uint32_t* size) const;
    // A layout made from the 2D packs' entry `key` (empty when it is missing).
    LayoutPtr CreateLayout(uint32_t key) const;
    LayoutPtr CreateLessonLayout(uint32_t key) const;

private:
    PackReader* readers_[4];
    LayoutTexturesPtr textures_;
};

namespace BattleResources {
// The entry of the battle's 2D resource pack with `key`, or null.
const void* GetEntry(uint32_t key);
uint32_t GetEntrySize(uint32_t key);
}  // namespace BattleResources
