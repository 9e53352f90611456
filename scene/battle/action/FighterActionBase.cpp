#include "scene/battle/action/FighterActionBase.h"

#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

const char* FighterActionBase::LabelOf(const ActionLabel* table, int count, const char* other) const {
    return FindActionLabel(table, count, fighter ? fighter->GetActionId() : 0, other);
}

void FighterActionBase::HoldOneStepThenWalk() {
    if (step == 0) {
        step = 1;
        return;
    }
    if (fighter && fighter->action) fighter->action->ChangeAction(0);
}
