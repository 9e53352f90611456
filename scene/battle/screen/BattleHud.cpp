/*
 * Steps and draws the fight's HUD layout, and a second layout for the reward display on request.
 * StartResult shows that layout and starts its animation; UpdateResult must then be called each
 * frame to advance it, because Update only draws it.
 */
#include "scene/battle/screen/BattleHud.h"

#include "scene/battle/screen/BattleResource2D.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleHud::BattleHud() : resultRunning(0) {}

BattleHud::~BattleHud() { Unload(); }

void BattleHud::Load(const BattleResource2D* resources) {
    if (!resources) return;
    layout = resources->CreateLayout(kLayoutKey);
    resultLayout = resources->CreateLayout(kResultLayoutKey);
    resultLayout->SetVisible(false);
}

void BattleHud::Reset() {
    resultRunning = 0;
    if (resultLayout) resultLayout->SetVisible(false);
}

void BattleHud::Unload() {
    layout.reset();
    resultLayout.reset();
    resultRunning = 0;
}

void BattleHud::Update() {
    if (layout) {
        layout->Update(1.0f);
        layout->Draw();
    }
    if (resultRunning && resultLayout) resultLayout->Draw();
}

void BattleHud::StartResult() {
    resultRunning = 1;
    if (!resultLayout) return;
    resultLayout->SetVisible(true);
    resultLayout->PlayAnimation(kResultAnimation);
}

int BattleHud::UpdateResult() {
    if (!resultRunning) return 0;
    if (resultLayout) resultLayout->Update(1.0f);
    // A missing layout ends the display at once, so a caller waiting for 0 is not held up.
    if (!resultLayout || !resultLayout->IsAnimating()) resultRunning = 0;
    return resultRunning;
}
