/*
 * Switches a highlight animation on the bound layout on or off, and records the flag even when no
 * layout is bound.
 */
#include "scene/battle/screen/BattleFinishPrompt.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleFinishPrompt::BattleFinishPrompt() : highlight(0) {}

void BattleFinishPrompt::Bind(const LayoutPtr& l) { layout = l; }

void BattleFinishPrompt::SetHighlight(bool on) {
    highlight = on ? 1 : 0;
    if (!layout) return;
    if (on)
        layout->PlayAnimation(kHighlightAnimation, 0.0f, true);
    else
        layout->StopAnimation(0.0f);
}
