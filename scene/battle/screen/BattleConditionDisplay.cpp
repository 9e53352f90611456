#include "scene/battle/screen/BattleConditionDisplay.h"

#include <cstdio>

#include "host/Pad.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/screen/BattleLayoutResources.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
void ShowNumber(LayoutObject* layout, int part, int value) {
    if (!layout) return;
    if (value < 0) {
        layout->SetPartVisible(part, false);
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    layout->SetPartText(part, text);
    layout->SetPartVisible(part, true);
}
}  // namespace

BattleConditionDisplay::BattleConditionDisplay() : panelOpen(0), netWaiting(0), count(-1), percent(-1) {}

BattleConditionDisplay::~BattleConditionDisplay() { Unload(); }

void BattleConditionDisplay::Load(const BattleLayoutResources* resources) {
    if (!resources) return;
    layout = resources->CreateLayout(kLayoutKey);
    layout->HideAllParts();
}

void BattleConditionDisplay::Reset() {
    panelOpen = 0;
    netWaiting = 0;
    count = -1;
    percent = -1;
    if (layout) layout->HideAllParts();
}

void BattleConditionDisplay::Unload() { layout.reset(); }

void BattleConditionDisplay::Update() {
    if (panelOpen) {
        const PadState* pad = GetPad();
        if (pad && (pad->pressed & kPadCircle)) {
            panelOpen = 0;
            if (layout) {
                layout->SetPartVisible(kPanelPart, false);
                layout->SetPartVisible(kConditionTextPart, false);
                layout->SetPartVisible(kConditionTextPart + 1, false);
            }
        }
    }
    if (!layout) return;
    layout->Update(1.0f);
    if (!layout->VisibleParts().empty()) layout->Draw();
}

void BattleConditionDisplay::ShowLimitConditions() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->startInfo) return;
    const BattleStartInfo* info = m->startInfo;
    bool any = false;
    for (int i = 0; i < 2; ++i) {
        if (info->limits[i][0] == 0) continue;
        any = true;
        if (!layout) continue;
        char text[48];
        std::snprintf(text, sizeof text, "%d %d %d", info->limits[i][0], info->limits[i][1], info->limits[i][2]);
        layout->SetPartText(kConditionTextPart + i, text);
        layout->SetPartVisible(kConditionTextPart + i, true);
    }
    if (!any) return;
    panelOpen = 1;
    if (layout) {
        layout->SetPartVisible(kPanelPart, true);
        layout->PlayAnimation(0);
    }
}

void BattleConditionDisplay::SetNetWaiting(bool waiting) {
    netWaiting = waiting ? 1 : 0;
    if (layout) layout->SetPartVisible(kNetWaitingPart, waiting);
}

void BattleConditionDisplay::SetCount(short remaining) {
    if (remaining == count) return;
    count = remaining;
    ShowNumber(layout.get(), kCountPart, remaining);
}

void BattleConditionDisplay::SetPercent(short value) {
    if (value == percent) return;
    percent = value;
    ShowNumber(layout.get(), kPercentPart, value);
}
