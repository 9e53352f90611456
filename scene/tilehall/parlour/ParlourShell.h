// What the five parlour scenes share: loading their texture set, layouts
// and code tables, releasing them, and the frame's clear.
#pragma once
#include "host/Layout.h"
#include "host/SceneManager.h"
#include "scene/common/minigame/LayoutSlot.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilPad.h"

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
// The named resources of the scene's pack are needed whole: each that is
// there but empty is an error naming it and its pack, opened by `who` (the
// scene then runs without it).
void ParlourShell_RefuseEmpty(const char* who, const char* const* names, int count);
// The temporary heap off and the parlour's menu music.
void ParlourShell_Start();
// Finalize: music off, the kit's texture set and the kept packs released,
// the code tables dropped.
void ParlourShell_Release(ParlourResources* r);
// The frame's clear before a scene draws.
void ParlourShell_ClearScreen();

// The network session's frame in a parlour scene: true when the link
// failed, the network state then off and the mini-game network data reset.
bool ParlourShell_NetLinkLost();

// One frame in the shell's order: the long-press state (all scenes but the
// rank scene), the scene's logic unless a change is under way, the fader,
// the clear, the scene's drawing and the fade over it.
template <typename Logic, typename Draw>
void ParlourShell_Frame(bool buttonHold, Logic logic, Draw draw) {
    if (buttonHold) Util_UpdateButtonHold();
    if (!GetSceneManager()->IsChanging()) {
        logic();
        Util_LayerHook(0);
        Util_LayerHook(1);
        Util_UpdateFade();
    }
    ParlourShell_ClearScreen();
    draw();
    Util_DrawFade();
}
