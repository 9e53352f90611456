/*
 * Shows one part of the caption layout by its kind. Load creates the layout with its parts hidden,
 * Show reveals one and opens it, and Update steps and draws it while the shown flag is set.
 */
#include "scene/battle/screen/BattleCaptionDisplay.h"

#include "scene/battle/screen/BattleLayoutResources.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleCaptionDisplay::BattleCaptionDisplay() : shown(0), kind(0), closing(0) {}

BattleCaptionDisplay::~BattleCaptionDisplay() { Unload(); }

void BattleCaptionDisplay::Load(const BattleLayoutResources* resources) {
    if (!resources) return;
    layout = resources->CreateLayout(kLayoutKey);
    layout->HideAllParts();
}

void BattleCaptionDisplay::Reset() {
    shown = 0;
    closing = 0;
    if (layout) layout->HideAllParts();
}

void BattleCaptionDisplay::Unload() { layout.reset(); }

void BattleCaptionDisplay::Update() {
    if (!shown || !layout) return;
    // The step is a fixed 1 per call, so the pace follows how often Update runs, not the time
    // passed.
    layout->Update(1.0f);
    layout->Draw();
}

void BattleCaptionDisplay::Show(bool show, int captionKind) {
    if (!show) {
        shown = 0;
        closing = 0;
        if (layout) layout->HideAllParts();
        return;
    }
    shown = 1;
    closing = 0;
    kind = captionKind;
    if (!layout) return;
    // Hiding everything first keeps the previous caption from staying up beside the new one.
    layout->HideAllParts();
    layout->SetPartVisible(captionKind, true);
    layout->PlayAnimation(kOpenAnimation);
}

// Leaves the shown flag set so that Update can still draw the closing animation; Show(false) or
// Reset ends it.
void BattleCaptionDisplay::PlayOut() {
    if (!shown) return;
    closing = 1;
    if (layout) layout->PlayAnimation(kCloseAnimation);
}
