/*
 * Stages the finisher between the winner (action 83) and the last fighter defeated (action 84).
 * IsAvailable decides whether there is one and settles the chance of joining the team, Prepare
 * places the pair, OpenChoice offers the endings, and GetResult reports the choice once its ending
 * is over. The slot and the choice are shared by all objects. The two step machines reach each
 * other through opponent: the winner sets kRise on the loser, and the loser sets kOver on the
 * winner.
 */
#include "scene/battle/action/ActionFatality.h"

#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/NetState.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/action/EndingScene.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/screen/BattleChoicePrompt.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

int32_t ActionFatality::finisherSlot = 0;
int32_t ActionFatality::finisherChoice = 0;

namespace {
const ActionLabel kFatalityLabels[] = {{83, "FATALITY_1"}, {84, "FATALITY_2"}};

constexpr uint32_t kFatalityStand = 0x48EE5828;
constexpr uint32_t kOwnEnding = 0x98397386;
constexpr uint32_t kTeamEnding = 0x98397381;
constexpr uint32_t kFatalityKneel = 0x8047AB80;
constexpr uint32_t kRiseFromKnee = 0x2F7A3F7E;
constexpr uint32_t kRisen = 0x7D12396A;
constexpr int kCameraFinisher = 5;
constexpr int kFinisherBattleId = 10110;

ActionFatality* FatalityOf(const Fighter* f) { return f && f->action ? f->action->fatality : nullptr; }

void ClearEffects(Fighter* f) {
    BattleManager* m = BattleManager::Current();
    if (m && m->effects) m->effects->ClearFighterEffects(f);
}
}  // namespace

const char* ActionFatality::GetName() { return LabelOf(kFatalityLabels, ""); }

// Tells whether the victim of the last judged event can join the team. With roll the chance is
// drawn and a miss clears teamMark for good, so a later call without roll repeats the verdict with
// no new draw. Calling with roll twice would give the victim a second chance to fail.
bool ActionFatality::CanTakeIntoTeam(bool roll) {
    BattleManager* m = BattleManager::Current();
    BattleJudge* judge = m ? m->judge : nullptr;
    // The count is checked at both ends because the last event is read at eventCount - 1.
    if (!judge || !m->startInfo || judge->eventCount <= 0 || judge->eventCount > BattleJudge::kMaxEvents) return false;
    const BattleJudge::Event& e = judge->events[judge->eventCount - 1];
    if (!(e.kind & BattleJudge::kSidePlayer) || !judge->CountsForRecord(e.victimRecord)) return false;
    const Fighter* victim = judge->FindFighter(e.victimRecord);
    if (!victim || victim->slot < 0 || victim->slot >= BattleStartInfo::kSlotCount) return false;
    StartFighter& record = m->startInfo->fighters[victim->slot];
    if (!record.teamMark) return false;
    if (roll) {
        float chance = 0.2f;
        // The guest of an ad hoc battle draws without the balance bonus.
        if (!m->adhoc || NetState::IsHost(NetStatePtr)) chance += BalanceTable_GetTeamJoinBonus(BalanceTablePtr);
        // With a bonus of 0.1 the chance is 0.3, and on a miss the mark is removed from the start
        // info itself.
        if (BattleRandomMiss(chance)) record.teamMark = 0;
    }
    return record.teamMark != 0 && !NetTeam_Contains(NetTeamPtr, record.recordId);
}

// The team roll comes before the other grounds, so the mark is settled by the time OpenChoice asks
// again. Battle kFinisherBattleId needs no heat; elsewhere a heat level above 0 gives a 75 percent
// chance, which is drawn only when there is heat.
bool ActionFatality::IsAvailable() {
    if (IsRewardSuppressed()) return false;
    Fighter* w = JudgeEventFighter(true, true);
    if (!w || !w->IsPlayer() || !BattleRequest::HasFlag(BattleSetupPtr, 1)) return false;
    if (CanTakeIntoTeam(true)) return true;
    BattleManager* m = BattleManager::Current();
    if (m && m->startInfo && m->startInfo->battleId == kFinisherBattleId) return true;
    return w->heat && w->heat->GetLevel() > 0 && BattleRandomChance(0.75f);
}

// Has to run before OpenChoice and GetResult, which find the winner through finisherSlot. It reads
// the slot from the last judged event and sets up nothing more if either fighter is missing.
void ActionFatality::Prepare() {
    BattleManager* m = BattleManager::Current();
    BattleJudge* judge = m ? m->judge : nullptr;
    if (!judge || judge->eventCount <= 0 || judge->eventCount > BattleJudge::kMaxEvents) return;
    finisherSlot = judge->events[judge->eventCount - 1].attackerSlot;
    Fighter* w = FighterInSlot(finisherSlot);
    Fighter* l = JudgeEventFighter(true, false);
    if (!w || !l || !w->action || !l->action) return;
    for (int slot = 0; m->fighters && slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = m->fighters->AliveFighterGet(slot);
        if (!f || f == w || f == l) continue;
        // All but the pair leave the stage with motion stopped and effects cleared, so nobody else
        // stands in the scene.
        f->flags |= kFighterOffStage;
        if (f->motion) f->motion->SetPaused(true);
        ClearEffects(f);
    }
    const EndingPoints e = GetEndingPoints();
    PlaceFighterAt(w, e.front);
    w->action->ChangeActionLocked(83);
    // Both fighters must be each other's opponent, since UpdateWinner and UpdateLoser find the
    // other's object through that pointer.
    w->opponent = w->lastAttacker = l;
    if (m->weapons) m->weapons->BreakFighterWeapon(w);
    // The loser may have been taken off the stage and faded after its knockout, so it is brought
    // back and made fully visible.
    l->flags = (l->flags & ~uint32_t(kFighterOffStage)) | kFighterPresent;
    if (l->fade) l->fade->Set(1.0f);
    PlaceFighterAt(l, e.back);
    l->action->ChangeActionLocked(84);
    l->opponent = l->lastAttacker = w;
    if (m->weapons) m->weapons->BreakFighterWeapon(l);
    SetFighterYaw(w, e.yaw);
    SetFighterYaw(l, AngleAdd(e.yaw, 180.0f));
    if (m->cameras) m->cameras->Start(0, kCameraFinisher, true, nullptr);
    if (m->effects) m->effects->markersEnabled = 0;
    if (m->weapons) m->weapons->active = 0;
    // Clears the choice of an earlier finisher, so GetResult gives 0 until a new one is made.
    finisherChoice = 0;
}

void ActionFatality::OpenChoice() {
    BattleManager* m = BattleManager::Current();
    const Fighter* w = FighterInSlot(finisherSlot);
    if (!m || !m->choicePrompt) return;
    // Asks without a roll, so the offer agrees with the draw made in IsAvailable.
    const bool team = !IsRewardSuppressed() && CanTakeIntoTeam(false);
    const bool heat = w && w->heat && w->heat->GetLevel() > 0;
    // The kind adds 1 for the team ending and 2 for the heat ending, so both together give 3 and
    // neither gives 0. Ranking and target battles use kind 2 whatever the fighters' state.
    int kind = team ? (heat ? 3 : 1) : (heat ? 2 : 0);
    if (m->rankingBattle || m->targetBattle) kind = 2;
    m->choicePrompt->Start(true);
    m->choicePrompt->SetKind(kind);
}

// Gives 0 as long as the ending runs, so the caller can ask again on each tick.
int ActionFatality::GetResult() {
    const Fighter* w = FighterInSlot(finisherSlot);
    if (!w || !w->action) return 0;
    const int id = w->GetActionId();
    const ActionFatality* own = w->action->fatality;
    // After the heat ending the move lives on in the heat action and then in
    // the walk, where it is over once the walk has settled.
    if ((id == 83 && own && (own->options & kOver)) || (id == 0 && w->action->walk && w->action->walk->IsSettled()))
        return finisherChoice;
    return 0;
}

void ActionFatality::Update(float) {
    if (!fighter || !fighter->motion) return;
    BattleManager* m = BattleManager::Current();
    // Time comes from the battle manager and not from the parameter; without a manager it is 0 and
    // the timers stand still.
    const float t = m ? m->frameTicks : 0.0f;
    const int id = fighter->GetActionId();
    if (id == 83) UpdateWinner(t);
    if (id == 84) UpdateLoser(t);
}

void ActionFatality::UpdateWinner(float t) {
    BattleManager* m = BattleManager::Current();
    switch (step) {
        case 0:
            PlayCommonMotion(fighter, kFatalityStand, 0);
            step = 1;
            break;
        case 1:
            // The prompt is updated from here and holds the winner in this step until it reports
            // that it is done. If there is no prompt, the choice falls to the winner's own ending.
            if (m && m->choicePrompt && m->choicePrompt->Update()) break;
            finisherChoice = m && m->choicePrompt ? int32_t(m->choicePrompt->chosenButton) : kChoiceOwn;
            if (m && m->choicePrompt) m->choicePrompt->Start(false);
            // Effects on the winner are kept only for the heat choice, which goes on into the heat
            // action.
            if (finisherChoice != kChoiceHeat) ClearEffects(fighter);
            timer = 15.0f;
            step = 2;
            break;
        case 2:
            // With ticks of 1, the 15 set above lasts 16 updates, because the test passes only
            // below 0.
            timer -= t;
            if (timer >= 0.0f) break;
            // The heat ending sets no further step here and never raises kOver itself; GetResult
            // recognises its end by the settled walk.
            if (finisherChoice == kChoiceHeat) {
                if (fighter->action && fighter->action->heat) fighter->action->heat->TryStart();
                PlayRecords_RecordFinisher(PlayRecordsPtr, BattleRecords::kBattleBlock, 0);
            } else if (finisherChoice == kChoiceOwn) {
                PlayRecords_RecordFinisher(PlayRecordsPtr, BattleRecords::kBattleBlock, 1);
                step = 3;
            } else if (finisherChoice == kChoiceTeam) {
                // The loser waits in its step 2 for this bit, so its rise begins together with the
                // winner's team motion.
                if (ActionFatality* loser = FatalityOf(fighter->opponent)) loser->options |= kRise;
                PlayRecords_RecordFinisher(PlayRecordsPtr, BattleRecords::kBattleBlock, 2);
                step = 6;
            }
            break;
        case 3:
            PlayCommonMotion(fighter, kOwnEnding, 7);
            step = 4;
            break;
        case 4:
            if (!fighter->motion->IsEnd()) break;
            PlayCommonMotion(fighter, kFatalityStand, 7);
            timer = 30.0f;
            step = 5;
            break;
        case 5:
            timer -= t;
            if (timer >= 0.0f) break;
            // The own ending closes itself after the standing motion has held for 30 ticks; the
            // loser has no part in it and stays kneeling.
            options |= kOver;
            step = 9;
            break;
        case 6:
            PlayCommonMotion(fighter, kTeamEnding, 7);
            step = 7;
            break;
        case 7:
            if (fighter->motion->PassedFrame(26) && fighter->code / 100 == 1 && m && m->sound)
                m->sound->PlayVoice(fighter, 15);
            if (!fighter->motion->IsEnd()) break;
            PlayCommonMotion(fighter, kFatalityStand, 7);
            // Leaves kOver alone: in the team ending the loser raises it once it has risen, so the
            // scene does not end while the loser is still getting up.
            step = 9;
            break;
        default:
            break;
    }
}

void ActionFatality::UpdateLoser(float t) {
    BattleManager* m = BattleManager::Current();
    switch (step) {
        case 0:
            PlayCommonMotion(fighter, kFatalityKneel, 0);
            timer = 0.0f;
            step = 1;
            break;
        case 1:
            // The timer starts at 0, so the voice comes on the first update with a tick above 0.
            timer -= t;
            if (timer >= 0.0f) break;
            if (m && m->sound) m->sound->PlayVoice(fighter, 15);
            step = 2;
            break;
        case 2:
            // For the own and heat endings this bit is not set, and the loser stays on its knees
            // in this step.
            if (!(options & kRise)) break;
            PlayCommonMotion(fighter, kRiseFromKnee, 1);
            // The scale is set after the motion has started, so it applies to the rise.
            fighter->motion->speedScale = 0.35f;
            step = 3;
            break;
        case 3:
            if (!fighter->motion->IsEnd()) break;
            PlayCommonMotion(fighter, kRisen, 7);
            step = 4;
            break;
        case 4:
            timer = 30.0f;
            step = 5;
            break;
        case 5:
            timer -= t;
            if (timer >= 0.0f) break;
            // Ends the scene for both: GetResult looks at the winner's object, so the bit has to
            // go there and not on the loser's own options.
            if (ActionFatality* winner = FatalityOf(fighter->opponent)) winner->options |= kOver;
            step = 9;
            break;
        default:
            break;
    }
}
