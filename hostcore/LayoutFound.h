// The textures a layout texture manager has handed out (host/Layout.h):
// made in Layout.cpp, looked up by the sprite drawer in Draw2D.cpp.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <unordered_map>

#include "host/Layout.h"

struct LayoutTextureManager::Found {
    // Nodes stay put as the map grows: a handle handed out stays valid.
    std::unordered_map<uint32_t, boost::shared_ptr<QwTexture>> byKey;
};
