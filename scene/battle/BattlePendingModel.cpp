/*
 * Steps one figure per Update until it reports done and then drops it; while the current manager's
 * pad input waits for a peer, it neither takes a new figure nor steps the stored one.
 */
#include "scene/battle/BattlePendingModel.h"

#include "host/Figure.h"
#include "host/Motion.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
bool PadHoldsFrame() {
    BattleManager* m = BattleManager::Current();
    return m && m->padInput && m->padInput->IsWaitingForPeer();
}
}  // namespace

bool BattlePendingModel::Set(Figure* f) {
    if (PadHoldsFrame()) return true;
    figure = f;
    return false;
}

void BattlePendingModel::Update() {
    if (PadHoldsFrame() || !figure) return;
    if (figure->IsDone())
        figure = nullptr;
    else
        figure->Update();
}
