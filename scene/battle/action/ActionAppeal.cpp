#include "scene/battle/action/ActionAppeal.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void ActionAppeal::Update(float dt) {
    if (!fighter || !fighter->action) return;
    BattleManager* m = BattleManager::Current();
    if (FighterPush* push = fighter->push) {
        push->SetAttackPush();
        push->SetPushable();
        push->Enable(FighterPush::kModeApart, 0.5f);
    }
    if (m && m->stage) m->stage->SetContact(fighter, kStageProbe, nullptr, 1.0f);
    FighterCommandInput* input = fighter->commandInput;
    switch (step) {
        case 0:
            if (fighter->motion)
                fighter->motion->Play(fighter->motion->GetKey(kMotionIndex), kPlayFlags, false, nullptr);
            // The buttons that started the taunt must not start anything after it.
            // Only the player's own taunt masks them: the local pad carries no
            // computer fighter's buttons, and masking those would swallow the
            // player's own presses.
            if (m && m->padInput && fighter->pad && fighter->IsPlayer()) m->padInput->MaskButtons(fighter->pad->held);
            if (input) input->Reset();
            step = 1;
            return;
        case 1:
        case 2:
            // The taunt cannot be cut in its first three steps.
            ++step;
            return;
        default:
            break;
    }
    if (input) {
        input->TrackRotation(dt);
        if (input->TryAttack(dt) || input->TryGrab(dt) || input->TryGuard() || input->TryStep(dt)) return;
    }
    FighterMotion* motion = fighter->motion;
    if (!motion) return;
    const float heat = float(motion->attack.hits[0].heat);
    if (!motion->EndMotion(false)) return;
    ++appealCount;
    const float skill = m && m->skillTable ? m->skillTable->GetTauntFactor(fighter) : 1.0f;
    if (fighter->heat) fighter->heat->AddScaled(heat * skill, appealCount);
}

const char* ActionAppeal::GetName() { return "APPEAL"; }
