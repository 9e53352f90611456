#include "scene/battle/action/ActionReEntry.h"

#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// 81 takes a knocked-out fighter of an endless battle out of the fight (its
// slot is free for the next wave); 82 holds an entering one in both motion
// windows until the entry queue lets it go.
void ActionReEntry::Update(float dt) {
    (void)dt;
    if (!fighter) return;
    if (fighter->GetActionId() == 81) {
        if (step != 0) return;
        fighter->flags &= ~uint32_t(kFighterPresent | kFighterLying);
        if (fighter->fade) fighter->fade->Set(1.0f);
        step = 1;
        return;
    }
    fighter->flags |= kFighterEvading;
}

namespace {
const ActionLabel kReEntryLabels[] = {{81, "RE_ENTRY_OUT"}, {82, "RE_ENTRY_IN"}};
}  // namespace

const char* ActionReEntry::GetName() { return LabelOf(kReEntryLabels, ""); }
