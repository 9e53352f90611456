#include "scene/battle/BattleTimeScale.h"

#include "host/Objects.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattleTimeScale::Reset() {
    active = 0;
    kind = 0;
    fighter = nullptr;
    elapsed = 0;
    actionId = 0;
}

void BattleTimeScale::Start(Fighter* f, int k) {
    if (active) return;
    active = 1;
    kind = k;
    fighter = f;
    elapsed = 0;
    actionId = f ? f->actionId : 0;
    BattleManager* m = BattleManager::Current();
    if ((k == 1 || k == 2) && m && m->cameraRig) m->cameraRig->SetEnabled(1);
}

// The speed curves of the effects read the parameter table's time-scale rows
// and come with the actions that start them; frames pass unscaled until then.
float BattleTimeScale::Apply(float frameTime) { return frameTime; }
