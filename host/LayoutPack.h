// A layout pack: a pack of layouts (their .cse entries by name key) bound
// with the texture pack those layouts draw from and the texture manager that
// holds its textures.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "host/PackReader.h"

class LayoutPack {
public:
    LayoutPack();  // both readers empty, no texture manager
    ~LayoutPack();
    LayoutPack(const LayoutPack&) = delete;
    LayoutPack& operator=(const LayoutPack&) = delete;

    // Binds the layout pack and the texture pack, in memory the caller keeps
    // (their sizes bound them: a damaged header cannot lead past either), and
    // registers the textures with a new texture manager. False, leaving the
    // pack unbound, when either is not a pack. Recorded.
    bool Attach(const void* resourceData, uint32_t resourceSize, const void* textureData, uint32_t textureSize);
    void Detach();
    bool IsAttached() const { return resources_.IsAttached(); }

    // A layout entry by name key: null / 0 when absent or unbound. Recorded.
    const void* EntryData(uint32_t key) const;
    uint32_t EntrySize(uint32_t key) const;
    // The textures the pack's layouts load with (empty while unbound).
    const TextureManagerRef& Textures() const { return textureManager_; }

private:
    PackReader resources_;
    PackReader textures_;
    TextureManagerRef textureManager_;
};
