/*
 * Holds a resource pack and a texture pack as a pair, with a texture manager loaded from the
 * second; entry lookups read the resources alone.
 */
#include "host/LayoutPack.h"

#include "host/Trace.h"

LayoutPack::LayoutPack() {}
LayoutPack::~LayoutPack() { Detach(); }

bool LayoutPack::Attach(const void* resourceData, uint32_t resourceSize, const void* textureData,
                        uint32_t textureSize) {
    HOST_CALL(resourceData, textureData);
    // The previous pair is dropped first, so it is gone even when the new one fails.
    Detach();
    if (!resources_.Attach(resourceData, resourceSize) || !textures_.Attach(textureData, textureSize)) {
        // The resources may already be attached when the textures fail.
        Detach();
        return false;
    }
    textureManager_ = Layout_CreateTextureManager(nullptr);
    LoadCseTexturePack(textureData, textureManager_, 4);
    return true;
}

void LayoutPack::Detach() {
    textureManager_.reset();
    textures_.Detach();
    resources_.Detach();
}

const void* LayoutPack::EntryData(uint32_t key) const {
    HOST_CALL(key);
    return resources_.EntryData(key);
}

uint32_t LayoutPack::EntrySize(uint32_t key) const {
    HOST_CALL(key);
    return resources_.EntrySize(key);
}
