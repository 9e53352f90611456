/*
 * Turns the script's "nightclubevent" command into either a running event or an immediate action.
 * OnCommand checks the argument and Dispatch looks its key up: a filed event is started and put in
 * running_, and other keys go to RunImmediate. Update then steps the running event and ends it,
 * which empties the slot that the script's wait object watches. RegisterEvents has to run before
 * the script uses event names, because until then they match nothing and are ignored. The manager
 * owns the events and deletes them in Terminate.
 */
#include "scene/nightclub/state/event/NightclubEventManager.h"

#include <cstdio>

#include "host/ClubState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Trace.h"
#include "scene/common/SceneMemory.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/hud/NightclubHud.h"
#include "scene/nightclub/state/NightclubStateManager.h"
#include "scene/nightclub/state/event/NightclubEventBattlePraise.h"
#include "scene/nightclub/state/event/NightclubEventHeatAction.h"
#include "scene/nightclub/state/event/NightclubEventNameCard.h"
#include "scene/nightclub/state/event/NightclubEventOrder.h"
#include "scene/nightclub/state/event/NightclubEventPresent.h"

namespace {
// Printed with a number when the command's arguments are not of the expected form.
const char kNightclubEventManagerUnit[] = "scene/nightclub/state/event/nightclub_eventmanager";
}  // namespace

NightclubEventManager::NightclubEventManager(NightclubGame* owner)
    : owner_(owner), running_(nullptr), guideMode_(kGuideNone) {}

NightclubEventManager::~NightclubEventManager() { Terminate(); }

// Takes ownership of the event. Filing a second one under the same name deletes the first, while a
// null event leaves the entry as it is.
void NightclubEventManager::File(const char* name, NightclubEvent* event) {
    if (!event) return;
    NightclubEvent*& slot = events_[HashName(name)];
    SceneDelete(slot);
    slot = event;
}

void NightclubEventManager::RegisterEvents() {
    File("ORDER_DRINK", SceneNew<NightclubEventOrderDrink>(owner_));
    File("ORDER_FOODS", SceneNew<NightclubEventOrderFoods>(owner_));
    File("PRESENT", SceneNew<NightclubEventPresent>(owner_));
    File("NAMECARD", SceneNew<NightclubEventNameCard>(owner_));
    File("ACCOUNT", SceneNew<NightclubEventAccount>(owner_));
    File("BATTLEPRAISE", SceneNew<NightclubEventBattlePraise>(owner_));
    File("BATTLEORDER_DRINK", SceneNew<NightclubEventOrderDrink_Battle>(owner_));
    File("BATTLEORDER_FOODS", SceneNew<NightclubEventOrderFoods_Battle>(owner_));
    File("HEATACTION", SceneNew<NightclubEventHeatAction>(owner_, false));
    File("HEATACTION_LAST", SceneNew<NightclubEventHeatAction>(owner_, true));
    File("ILLUSTRATION", SceneNew<NightclubEventIllustration>(owner_));
    // Filing again deletes the earlier events, so a pointer kept from before could dangle; it is
    // dropped without calling End.
    running_ = nullptr;
}

void NightclubEventManager::RegisterCommand(SequenceCommandTable* table) {
    // The table keeps this manager as the callback's owner pointer, so it must outlive any use of
    // the command.
    SequenceRegisterCommand(table, HashName("nightclubevent"), &NightclubEventManager::OnCommand, this);
}

// Uses find rather than operator[], so that looking up an unknown name adds no null entry to the
// map.
NightclubEvent* NightclubEventManager::Find(uint32_t key) const {
    auto it = events_.find(key);
    return it == events_.end() ? nullptr : it->second;
}

void NightclubEventManager::OnCommand(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    NightclubEventManager* self = static_cast<NightclubEventManager*>(owner);
    // A wrong count is only reported: with two arguments the first is still used. A wrong type
    // below is treated the same way, and its value is taken as the key.
    if (count != 1) HostPrintf("%s(%d)\n", kNightclubEventManagerUnit, 104);
    // Without an argument there is no name to go on with.
    if (count < 1 || !args || !self) return;
    if (args[0].type != kSequenceName) HostPrintf("%s(%d)\n", kNightclubEventManagerUnit, 105);
    *result = self->Dispatch(args[0].value);
}

SequenceWaitRef NightclubEventManager::Dispatch(uint32_t key) {
    if (NightclubEvent* event = Find(key)) {
        HostTrace::Event("NightclubEventManager::Start", key);
        // The slot is filled before Start, so the event already counts as running while it starts.
        running_ = event;
        event->Start();
        // The wait gets the address of the slot, not the event, so it ends when EndEvent clears
        // running_. The manager must therefore outlive the wait.
        return SequenceWaitRef(new QSEQSequenceWait_Event(&running_));
    }
    RunImmediate(key);  // a name that is none of them is ignored
    return SequenceWaitRef();
}

// The names that are not events, performed at once; false for a name that is none of them.
bool NightclubEventManager::RunImmediate(uint32_t key) {
    NightclubEffects* effects = owner_->effects;
    NightclubLocalParam* param = owner_->param;
    NightclubHud* hud = owner_->hud;
    // The mode changes on every call, but the guide opens only while the player's record still has
    // it pending; it is then marked as shown, so that later calls change only the mode.
    auto guide = [&](int mode, int (*pending)(GameRecord*), void (*shown)(GameRecord*)) {
        guideMode_ = mode;
        if (ClubStatePtr && pending(ClubStatePtr)) {
            if (hud && hud->operationGuide) hud->operationGuide->Open(mode);
            shown(ClubStatePtr);
        }
    };
    if (key == HashName("FLUSH")) {
        if (owner_->states) owner_->states->RequestFlush();
    } else if (key == HashName("ITEM_NAMECARD")) {
        if (effects) effects->StartNameCardEffect();
    } else if (key == HashName("HA3_CREAM_ON")) {
        if (effects) effects->StartCreamEffect();
    } else if (key == HashName("HA3_CREAM_OFF")) {
        if (effects) effects->StopCreamEffect();
    } else if (key == HashName("HA3_OSHIBORI_ON")) {
        if (effects) effects->StartOshiboriEffect();
    } else if (key == HashName("HA3_OSHIBORI_OFF")) {
        if (effects) effects->StopOshiboriEffect();
    } else if (key == HashName("HA3_CUTIN")) {
        if (effects) effects->PlayCutInEffect();
    } else if (key == HashName("SCROUNGE")) {
        // Puts the item's name into text variable 0, for messages that follow.
        if (param) SetTextVariable(0, MessageTable::GetText(GetItemNameKey(param->scroungeItem)));
    } else if (key == HashName("AFTER_LIKABILITY")) {
        if (param) {
            param->ChangeLikability(param->pendingLikability);
            // Cleared once applied, so that a repeated command does not add the same change twice.
            param->pendingLikability = 0;
        }
        if (ClubStatePtr) ClubState::OnAfterLikability(ClubStatePtr);
    } else if (key == HashName("KISSMARK")) {
        if (effects) effects->PlayKissMarkEffect();
    } else if (key == HashName("FADEEFFECT")) {
        if (effects) effects->PlayFadeEffect();
    } else if (key == HashName("BATTLESTART")) {
        if (hud && hud->battleInfo) hud->battleInfo->Start();
    } else if (key == HashName("GUIDE_NORMAL_START")) {
        guide(kGuideNormal, &ClubState::IsNormalGuidePending, &ClubState::SetNormalGuideShown);
    } else if (key == HashName("GUIDE_HEAT_START")) {
        guide(kGuideHeat, &ClubState::IsHeatGuidePending, &ClubState::SetHeatGuideShown);
    } else if (key == HashName("GUIDE_BATTLE_START")) {
        guide(kGuideBattle, &ClubState::IsBattleGuidePending, &ClubState::SetBattleGuideShown);
    } else if (key == HashName("GUIDE_NORMAL_END")) {
        guideMode_ = kGuideNone;
    } else if (key == HashName("GUIDE_HEAT_END") || key == HashName("GUIDE_BATTLE_END")) {
        // Heat and battle guides fall back to the normal mode, not to none; only GUIDE_NORMAL_END
        // clears the mode.
        guideMode_ = kGuideNormal;
    } else if (key == HashName("CHANGE_CLOTHES")) {
        if (param) param->changeClothes = true;
    } else {
        return false;
    }
    return true;
}

// An event that finishes during one update is ended on the next, so the script waits at least one
// update more.
void NightclubEventManager::Update(float dt) {
    if (!running_) return;
    if (running_->IsRunning())
        running_->Update(dt);
    else
        EndEvent();
}

// End runs while the slot is still filled; clearing it afterwards lets the script go on. Does
// nothing when no event is running.
void NightclubEventManager::EndEvent() {
    if (!running_) return;
    HostTrace::Event("NightclubEventManager::End");
    running_->End();
    running_ = nullptr;
}

void NightclubEventManager::Draw() {
    if (running_) running_->Draw();
}

// The running event gets its End before anything is deleted. The destructor calls this too; after
// an earlier Terminate it finds an empty slot and an empty map.
void NightclubEventManager::Terminate() {
    EndEvent();
    for (auto& e : events_) SceneDelete(e.second);
    events_.clear();
}
