#include "scene/battle/screen/BattleMenuScreen.h"

#include "scene/battle/screen/BattleResource2D.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleMenuScreen::BattleMenuScreen() : table(nullptr), tableSize(0), state(0) {}

BattleMenuScreen::~BattleMenuScreen() { Unload(); }

void BattleMenuScreen::Load(const BattleResource2D* resources) {
    if (!resources) return;
    table = resources->FindLayoutEntry(kTableKey);
    tableSize = resources->LayoutEntrySize(kTableKey);
    layout = resources->CreateLayout(kLayoutKey);
    layout->SetVisible(false);
}

void BattleMenuScreen::Reset() {
    state = 0;
    if (layout) layout->SetVisible(false);
}

void BattleMenuScreen::Unload() {
    layout.reset();
    table = nullptr;
    tableSize = 0;
}

void BattleMenuScreen::Open() {
    if (state > 0) return;
    state = 1;
    if (layout) {
        layout->SetVisible(true);
        layout->PlayAnimation(0);
    }
}

void BattleMenuScreen::Close() {
    state = 0;
    if (layout) layout->SetVisible(false);
}

int BattleMenuScreen::Update() {
    if (state <= 0) return 1;
    // Opening takes two frames; the open menu covers the battle.
    if (state < 3) ++state;
    if (layout) {
        layout->Update(1.0f);
        layout->Draw();
    }
    return 1;
}
