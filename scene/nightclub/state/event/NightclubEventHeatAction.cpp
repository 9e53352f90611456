/*
 * Steps one button prompt from the random draw to its outcome. The HUD's prompt judges the press,
 * and Update polls it until it is no longer active. A miss and a last hit both pass through a
 * screen fade before the result is written, while an earlier hit finishes at once without either.
 * The state stays kFinished until Start is called.
 */
#include "scene/nightclub/state/event/NightclubEventHeatAction.h"

#include "common/bytes/Bytes.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/Trace.h"
#include "scene/nightclub/NightclubCamera.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/character/NightclubCharacterManager.h"
#include "scene/nightclub/hud/NightclubHud.h"
#include "scene/nightclub/state/NightclubStateManager.h"

const uint32_t NightclubEventHeatAction::kButtons[4] = {kPadCircle, kPadCross, kPadTriangle, kPadSquare};

// Runs the script's own "fade" command for half a second with no delay; float arguments travel as
// their raw bits. Without a state manager the wait is empty, which kWaitFade takes as a fade
// already over.
SequenceWaitRef NightclubEventHeatAction::RunFade(int level) {
    if (!owner_->states) return SequenceWaitRef();
    const SequenceArgument args[3] = {{HashName("fade"), kSequenceInt, uint32_t(level)},
                                      {HashName("fade_time"), kSequenceFloat, BitsFromFloat(0.5f)},
                                      {HashName("fade_delay"), kSequenceFloat, BitsFromFloat(0.0f)}};
    return SequenceEngine::InvokeCommand(owner_->states->GetEngine()->GetCommandTable(), HashName("fade"), 3, args);
}

void NightclubEventHeatAction::Update(float dt) {
    NightclubEffects* effects = owner_->effects;
    NightclubHudHeatButton* prompt = owner_->hud ? owner_->hud->heatButton : nullptr;
    NightclubLocalParam* param = owner_->param;
    switch (state_) {
        case kPrompt:
            if (effects) effects->StartHeatEffect(), effects->SetOverlayEnabled(true);
            // The mask keeps the index inside the four-entry button table.
            button_ = kButtons[NightclubRandom(4) & 3];
            HostTrace::Event("NightclubEventHeatAction::Prompt", button_, kTimeLimit);
            if (prompt) prompt->Start(button_, kTimeLimit);
            state_ = kWaitPrompt;
            break;
        case kWaitPrompt: {
            if (prompt && prompt->IsActive()) break;
            // Without a HUD prompt there is nothing to hit, so the action counts as a miss.
            const bool hit = prompt && prompt->IsSuccess();
            if (hit && !last_) {
                if (owner_->characters) owner_->characters->MarkAllOneShotsReported();
                state_ = kFinished;
                break;
            }
            fadeWait_ = RunFade(hit ? 4 : 0);
            state_ = kWaitFade;
            break;
        }
        case kWaitFade: {
            if (fadeWait_ && fadeWait_->Update(dt)) break;
            fadeWait_.reset();
            if (effects) effects->StopHeatEffect(), effects->SetOverlayEnabled(false);
            if (owner_->camera) owner_->camera->StopMotion();
            if (owner_->characters) owner_->characters->ReturnAllToBase();
            // The hit is not stored between states, so the prompt must still hold its result once
            // the fade is over.
            const bool hit = prompt && prompt->IsSuccess();
            if (!hit) {
                if (param) param->heatActionResult = 2;
                if (owner_->states) owner_->states->Skip();
                state_ = kFinished;
                break;
            }
            if (param) {
                param->heatActionResult = 1;
                static const char* const kRewards[4] = {"CA0_0010", "CA0_0011", "CA0_0012", "CA0_0013"};
                const uint32_t b = param->DrawRandomDiscount();
                // Maps one bit to a table index: 16 gives 0 and 128 gives 3, so 64 picks
                // "CA0_0012". Any other value leaves text variable 1 as it was.
                const int index = b == 16 ? 0 : b == 32 ? 1 : b == 64 ? 2 : b == 128 ? 3 : -1;
                if (index >= 0) SetTextVariable(1, MessageTable::GetText(HashName(kRewards[index])));
            }
            if (param && param->heatActionKind == 2) {
                if (effects) effects->SpawnHeatEffect();
                state_ = kWaitFinish;
            } else {
                state_ = kFinished;
            }
            break;
        }
        case kWaitFinish:
            // Holds the event, and with it the script, until the spawned effect is gone.
            if (!effects || !effects->IsHeatEffectSpawned()) state_ = kFinished;
            break;
        case kFinished:
            break;
    }
}
