// The club's HUD: owns every 2D overlay of a visit that is not a message
// window and drives the animated ones each frame. The states, events and
// script commands call the widgets directly.
#pragma once
#include "scene/nightclub/hud/NightclubHudWidgets.h"
#include "host/OperationGuide.h"

class NightclubHud {
public:
    explicit NightclubHud(NightclubGame* owner);
    ~NightclubHud();
    // Creates the nine widgets; the layout and texture packs ("CSE_CMN_DAT",
    // "CSE_CMN_TEX", "CSE_CHR_DAT", "CSE_CHR_TEX") are not loaded yet.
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
    NightclubGame* owner_;
};
