// The club's HUD: owns every 2D overlay of a visit that is not a message
// window, loads their layouts from the club's two layout packs (common and
// hostess) with one texture manager, and drives the animated ones each
// frame. The states, events and script commands call the widgets directly.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "scene/nightclub/hud/NightclubHudWidgets.h"

class NightclubHud {
public:
    explicit NightclubHud(NightclubGame* owner);
    ~NightclubHud();
    void Initialize();
    void Terminate();
    void Update(float dt);
    void Draw();
    void DrawOverlay();

    NightclubHudCheck* check;
    NightclubHudBattleChoice* battleChoice;
    NightclubHudBattleGauge* battleGauge;
    NightclubHudBattleInfo* battleInfo;
    NightclubHudBattlePointer* battlePointer;
    NightclubHudHeatButton* heatButton;
    NightclubHudNameCard* nameCard;
    NightclubHudOperationGuide* operationGuide;
    NightclubHudIllustration* illustration;

private:
    struct Buffer {
        uint8_t* data = nullptr;
        uint32_t size = 0;
        bool second = false;  // from the second heap (texture packs)
    };
    void Unpack(Buffer* buffer, const char* alias, bool second);
    void Free(Buffer* buffer);

    NightclubGame* owner_;
    Buffer commonLayouts_, commonTextures_, hostessLayouts_, hostessTextures_;
    LayoutTexturesPtr textures_;
};
