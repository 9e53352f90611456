// The battle's side of the prompt: its layout from the battle's 2D
// resources, and its step and draw with the battle's frame time.
#include "host/Layout.h"
#include "host/TimerRing.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/common/battle/BattleQte.h"

OVERLAY_STATIC_INIT_SOUND()

void BattleQte::Create(BattleResource2D* resources) {
    layout = SceneNew<CSE>();
    if (resources) resources->LoadLayout(layout, kLayoutKey);
    ring = SceneNew<TimerRing>();
    if (ring && layout) ring->AttachPart(layout->GetNodeAt(4));
    Reset();
}

void BattleQte::Update() {
    if (state == kIdle || !layout) return;
    BattleManager* m = BattleManager::Current();
    Step(m ? m->frameTicks / 60.0f : 1.0f / 60.0f);
    for (int n : {0, 1}) layout->GetNodeAt(n)->Draw();
    if (ring && state >= kRingIn) ring->Draw();
    for (int n : {2, 3, 5, 6, 7}) layout->GetNodeAt(n)->Draw();
}
