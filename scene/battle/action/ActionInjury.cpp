/*
 * Plays the pain motion of an injured fighter. The first tick chooses it by slot and later ticks
 * wait for its end, while the push mode and the stage contact are renewed on each tick.
 */
#include "scene/battle/action/ActionInjury.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Indexed by slot - 1, and not in numeric order: slot 2 takes the key ending in EC, slot 3 the one
// ending in EA.
constexpr uint32_t kPainKey[4] = {0xFAB896E9, 0xFAB896EC, 0xFAB896EA, 0xFAB896EB};
}  // namespace

const char* ActionInjury::GetName() { return "INJURY_PAIN"; }

void ActionInjury::Update(float) {
    if (!fighter || !fighter->motion) return;
    BattleManager* m = BattleManager::Current();
    if (fighter->push) {
        fighter->push->SetPushable();
        fighter->push->Enable(FighterPush::kModeApart, 0.5f);
    }
    if (m && m->stage) m->stage->SetContact(fighter, 1, nullptr, 1.0f);
    if (step == 0) {
        // A slot outside 1..4 takes the first region's pain.
        fighter->motion->Play(kPainKey[(slot >= 1 && slot <= 4) ? slot - 1 : 0], 7, true, nullptr);
        step = 1;
        return;
    }
    fighter->motion->EndMotion(false);
}
