// The battle's 2D resources: the layout and texture packs of the HUD archives
// and of a lesson battle, and the texture manager every battle layout shares.
// Layouts are looked up in the HUD pack first, then the lesson pack; textures
// likewise, and a texture an earlier layout loaded is shared.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"

class PackReader;

class BattleResource2D {
public:
    BattleResource2D();
    ~BattleResource2D();
    BattleResource2D(const BattleResource2D&) = delete;
    BattleResource2D& operator=(const BattleResource2D&) = delete;

    // Sizes bound the readers: a pack given without one (0) stays unbound.
    void AttachPacks(const void* layoutPack, uint32_t layoutSize, const void* texturePack, uint32_t textureSize);
    void AttachLessonPacks(const void* layoutPack, uint32_t layoutSize, const void* texturePack,
                           uint32_t textureSize);
    void Release() {}

    // Builds `layout` from entry `key` (HUD pack, else lesson pack; a key in
    // neither leaves it empty and is reported), then loads the textures it
    // asked for.
    void LoadLayout(CSE* layout, uint32_t key);
    void LoadPendingTextures();
    // The texture `name`, loaded from the HUD texture pack when the manager
    // does not hold it yet.
    const TextureEntry* GetTexture(const char* name);

    // Raw entries of the HUD layout pack and of the lesson layout pack.
    const void* FindLayoutEntry(uint32_t key) const;
    uint32_t LayoutEntrySize(uint32_t key) const;
    const void* FindLessonLayoutEntry(uint32_t key) const;
    uint32_t LessonLayoutEntrySize(uint32_t key) const;

    const TextureManagerRef& Textures() const { return textures_; }

    // The screens not yet moved to node layouts (HUD, ad hoc screens) build
    // their part layouts here, from the HUD pack.
    LayoutPtr CreateLayout(uint32_t key) const;

private:
    // 0 HUD layouts, 1 HUD textures, 2 lesson layouts, 3 lesson textures.
    PackReader* readers_[4];
    TextureManagerRef textures_;
};

// Text of node `id` of `layout`, shown; a missing node is skipped.
void SetLayoutText(CSE* layout, int id, const char* text);
// As SetLayoutText with a printf format, cut at 127 characters.
void SetLayoutTextFormatted(CSE* layout, int id, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
