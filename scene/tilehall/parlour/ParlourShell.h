// What the five parlour scenes share: loading their texture set, layouts
// and code tables, releasing them, and the frame's clear.
#pragma once
#include "host/Layout.h"
#include "scene/common/minigame/LayoutSlot.h"

struct ParlourResources {
    TextureManagerRef textures;
    LayoutSlot* layouts = nullptr;  // the scene's own slots (count given to Load)
    int layoutCount = 0;
    void* cseBuffer = nullptr;
    void* binBuffer = nullptr;
};

// Steps 1 to 5 of a parlour scene's Initialize: the temporary heap on, the
// scene's texture set, its layouts (none when `layoutCount` is 0), the code
// tables from DATA_BIN, the fader reset and the kit's texture set. The scene
// does its own set-up after it and then calls ParlourShell_Start.
void ParlourShell_Load(ParlourResources* r, const char* const* textureNames, int textureCount, LayoutSlot* layouts,
                       const char* const* layoutNames, int layoutCount);
// The temporary heap off and the parlour's menu music.
void ParlourShell_Start();
// Finalize: music off, the kit's texture set and the kept packs released,
// the code tables dropped.
void ParlourShell_Release(ParlourResources* r);
// The frame's clear before a scene draws.
void ParlourShell_ClearScreen();
