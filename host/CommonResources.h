// hostcore's common resources: the layouts and textures every scene shares,
// found by 32-bit name key, with the texture manager their textures are in.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class CommonResources {
public:
    // Null (size 0) when hostcore holds no such resource.
    static const void* GetData(CommonResources* resources, uint32_t key);
    static uint32_t GetSize(CommonResources* resources, uint32_t key);
    static LayoutTexturesPtr GetTextureManager(CommonResources* resources);
};
CommonResources* GetCommonResources();

// The shared texture library (the common resources' textures by key): Get
// gives the texture handle a TexturePlane draws (0 when hostcore holds no
// such texture). Recorded.
class TextureLibrary {
public:
    uint32_t Get(uint32_t key);
};
TextureLibrary* GetTextureLibrary();
