/*
 * Shows one caption node of a shared layout at a time. Show picks the node and starts its opening
 * animation, Draw steps and draws that node alone, and PlayOut starts the leaving animation
 * without clearing the shown flag, so drawing goes on until Hide or Show(false).
 */
#include "scene/battle/screen/BattleCaption.h"

#include "host/FrameClock.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kAnimBackground = 0x612A7750;
constexpr int kCaptionNodes[] = {380, 349, 377, 385};
}  // namespace

BattleCaption::BattleCaption() : layout(nullptr), shown(false), background(nullptr), current(nullptr), index(0) {}

BattleCaption::~BattleCaption() { Destroy(); }

void BattleCaption::Create(BattleResource2D* resources) {
    layout = SceneNew<CSE>();
    if (resources) resources->LoadLayout(layout, kLayoutKey);
    background = layout ? layout->GetNodeById(319) : nullptr;
    if (background) background->PlayAnimation(kAnimBackground);
}

void BattleCaption::Destroy() {
    SceneDelete(layout);
    background = current = nullptr;
}

void BattleCaption::Show(bool show, int i) {
    // An index outside the caption table does nothing.
    if (show && (i < 0 || i > 3)) return;
    shown = show;
    if (!show || !layout) return;
    current = layout->GetNodeById(kCaptionNodes[i]);
    current->PlayAnimation(ScreenKeys::kAnimIn);
    index = i;
}

void BattleCaption::PlayOut() {
    // Index 0 is also the value before the first Show, when there is no current node either.
    if (index != 0 && current) current->PlayAnimation(ScreenKeys::kAnimOut);
}

void BattleCaption::Draw() {
    if (!shown || !current) return;
    // Without a frame clock the step is 0: the caption is still drawn but stands still.
    current->Update(FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f);
    current->Draw();
}
