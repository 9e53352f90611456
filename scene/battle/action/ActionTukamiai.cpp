/*
 * Plays out a grapple struggle between two fighters, each with its own record of this type, who
 * find each other through lastAttacker. The lead (79) lines the pair up, times two mashing phases
 * and compares the scores; the partner (80) keeps no phase clock and moves on when the lead's
 * option bits and pose index tell it to. Each side adds to its own score, and the lead writes the
 * win into the winner's record. In the result step the loser's update applies the hit that the
 * winner copied from its own motion. Both lastAttacker links must therefore point across before
 * the struggle starts.
 */
#include "scene/battle/action/ActionTukamiai.h"

#include <cmath>

#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleEntryQueue.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"
#include "host/Camera.h"
#include "host/Trace.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const ActionLabel kTukamiaiLabels[] = {{79, "TUKAMIAI_1"}, {80, "TUKAMIAI_2"}};

// Lead and partner keys by pose row.
constexpr uint32_t kLeadKey[ActionTukamiai::kPoseRows] = {0xCDD9C806, 0xCDD9C806, 0xBF5DBAEF, 0xBF5DBAEC, 0x4E9719F8,
                                                           0x237D4761, 0x237D4761, 0x237D4762, 0x237D4762};
// The lead's table with the sides exchanged: rows 2 and 3 trade keys, and so do the winning rows 5
// and 6 with the losing rows 7 and 8. Rows 0, 1 and 4 are the same for both. A change to one table
// needs the matching change in the other, or the two bodies play motions that do not fit.
constexpr uint32_t kPartnerKey[ActionTukamiai::kPoseRows] = {0xCDD9C806, 0xCDD9C806, 0xBF5DBAEC, 0xBF5DBAEF,
                                                              0x4E9719F8, 0x237D4762, 0x237D4762, 0x237D4761,
                                                              0x237D4761};
constexpr uint32_t kFinisherKey = 0x26F711FF;

BattleBossControl* BossControl() {
    BattleManager* m = BattleManager::Current();
    return m ? m->bossScript : nullptr;
}
constexpr uint32_t kMashButtons = 0xF0F0;
constexpr uint32_t kNoStruggleOption = 0x200;
constexpr uint32_t kTukamiaiProbeBody = 683;
constexpr uint32_t kHeldThisStep = 0x80000;
constexpr int kCameraClinch = 1;
constexpr int kCameraNormal = 0;

}  // namespace

const char* ActionTukamiai::GetName() { return LabelOf(kTukamiaiLabels, ""); }

// The win count is cleared here and not in Start, so it adds up over the struggles of one owner.
void ActionTukamiai::SetOwner(Fighter* f) {
    Bind(f);
    alignTimer = phaseTimer = mashScore = 0.0f;
    wins = 0;
    started = bossStruggle = 0;
}

// Clears the started mark, so SetStarted(true) has to come after Start to have an effect.
void ActionTukamiai::Start() {
    FighterActionBase::Start();
    started = bossStruggle = 0;
}

int ActionTukamiai::FinalResult(float d) {
    if (d > 20.0f) return 1;
    if (d > 10.0f) return 2;
    if (d >= -10.0f) return 0;
    if (d >= -20.0f) return 4;
    return 3;
}

// Helps the fighter who is worse off: the higher damage value first, then the lower health ratio.
// With damage 10 against 10 and ratios 0.4 against 0.7 the lead gets it (1); with both pairs equal
// nobody does.
int ActionTukamiai::ChooseAdvantage(float leadDamage, float partnerDamage, float leadRatio, float partnerRatio) {
    if (leadDamage != partnerDamage) return leadDamage > partnerDamage ? 1 : -1;
    if (leadRatio != partnerRatio) return leadRatio < partnerRatio ? 1 : -1;
    return 0;
}

bool ActionTukamiai::CanStart(Fighter* partner, bool skipFacing) const {
    const Fighter* lead = fighter;
    if (!lead || !partner) return false;
    // Just the lead's option word is asked; the partner's does not stop a struggle.
    if (lead->optionWord && (lead->optionWord->bits & kNoStruggleOption)) return false;
    const auto armedBoss31 = [](const Fighter* f) { return f->IsBossId(31) && (f->flags & kFighterHoldsWeapon); };
    if (armedBoss31(lead) || armedBoss31(partner)) return false;
    BattleManager* m = BattleManager::Current();
    // In an endless battle no struggle starts while waves are still to enter.
    if (m && m->endless && m->entryQueue && !m->entryQueue->AllWavesEntered()) return false;
    // At least one of the two must be under human control, and they must be on different sides.
    if ((!lead->IsHumanControlled() && !partner->IsHumanControlled()) || lead->IsTeammate(partner)) return false;
    if (!skipFacing && (!FacesForExchange(lead, partner) || !FacesForExchange(partner, lead))) return false;
    return RoomForExchange();
}

// Reads fighter without a test, so the callers must have an owner; Update checks that before any
// step runs.
Fighter* ActionTukamiai::Other() const { return fighter->lastAttacker; }

// Gives null when any link is absent, and the callers then go on with a score of 0 or, for the
// partner, with the no-result bit.
ActionTukamiai* ActionTukamiai::RecordOf(const Fighter* f) const {
    return f && f->action ? f->action->tukamiai : nullptr;
}

bool ActionTukamiai::PlayerInvolved() const {
    const Fighter* other = Other();
    return fighter->IsPlayer() || (other && other->IsPlayer());
}

// A row outside the table falls back to 4, the draw row, whose key is the same for both sides.
void ActionTukamiai::PlayPose(int row, bool lead, uint32_t blend) const {
    if (row < 0 || row >= kPoseRows) row = 4;
    fighter->motion->Play(lead ? kLeadKey[row] : kPartnerKey[row], blend, true, nullptr);
}

// Copies the first hit of the motion now playing, so it has to follow PlayPose of the winning row.
// The copy keeps the values for the loser, who reads them from this record on later updates.
void ActionTukamiai::TakeResultEntry() { resultEntry = fighter->motion->attack.hits[0]; }

// Resolve takes back the same four things under the same player test; whatever is added here needs
// its counterpart there.
void ActionTukamiai::OpenPlayerView() const {
    BattleManager* m = BattleManager::Current();
    if (!m || !PlayerInvolved()) return;
    if (m->buttonPrompt) m->buttonPrompt->Open(0);
    if (m->cameras) m->cameras->Start(0, kCameraClinch, false, nullptr);
    if (m->cameraRig) m->cameraRig->SetEnabled(1);
    if (m->effects) m->effects->StartSharedEffect();
}

void ActionTukamiai::Update(float tick) {
    if (!fighter || !fighter->action || !fighter->motion) return;
    const int id = fighter->GetActionId();
    // One type serves both roles, and the action id alone decides which of them this fighter
    // plays.
    if (id != 79 && id != 80) return;
    BattleManager* m = BattleManager::Current();
    fighter->flags |= kFighterEvading | kHeldThisStep;
    if (fighter->push) fighter->push->EnableWithPartner(FighterPush::kModeApart, 0.5f);
    if (m && m->stage) m->stage->SetContactWithTarget(fighter, kTukamiaiProbeBody, nullptr, 0, 1.0f);
    if (id == 79)
        UpdateLead(tick);
    else
        UpdatePartner(tick);
}

void ActionTukamiai::Mash() {
    // Several mash buttons in one update count as one press.
    if (!fighter->pad || !(fighter->pad->pressed & kMashButtons)) return;
    const bool advantage = (options & kAdvantage) != 0;
    BattleManager* m = BattleManager::Current();
    const float factor = m && m->skillTable ? m->skillTable->GetStruggleFactor(fighter) : 1.0f;
    // The advantage is worth a tenth more per press: with a factor of 1, ten presses make 11
    // against 10. The heat gain rises by a fifth, from 2.5 to 3.
    mashScore += (advantage ? 1.1f : 1.0f) * factor;
    if (fighter->heat) fighter->heat->AddForHit(2.5f * (advantage ? 1.2f : 1.0f), 4);
}

void ActionTukamiai::UpdateLead(float tick) {
    BattleManager* m = BattleManager::Current();
    Fighter* partner = Other();
    ActionTukamiai* theirs = RecordOf(partner);
    switch (step) {
        case 0:
            if (m && m->weapons) m->weapons->DropFighterWeapon(fighter);
            poseIndex = 0;
            // Row 1 has the same keys as row 0, so step 2 moves the index on without playing a
            // motion again.
            PlayPose(0, true, 7);
            if (fighter->pairAlign) fighter->pairAlign->Start(partner, 20, tick);
            OpenPlayerView();
            alignTimer = kAlignTicks;
            step = 1;
            // fallthrough
        case 1:
            if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
            alignTimer -= tick;
            // Step 0 falls through and counts its own tick. At a tick of 1 the timer goes from 20
            // to 19 in the first update and drops below 0 in the 21st, which opens step 2.
            if (alignTimer < 0.0f) step = 2;
            return;
        case 2: {
            poseIndex = 1;
            if (fighter->pairAlign) fighter->pairAlign->Start(partner, 22, tick);
            if (partner && theirs) {
                // The lead decides for both and sets the bit in at most one record. Absent values
                // count as no damage and full health, so they do not win the advantage.
                const int who = ChooseAdvantage(fighter->damage ? fighter->damage->GetValue() : 0.0f,
                                                partner->damage ? partner->damage->GetValue() : 0.0f,
                                                fighter->health ? fighter->health->ratio : 1.0f,
                                                partner->health ? partner->health->ratio : 1.0f);
                if (who > 0) options |= kAdvantage;
                if (who < 0) theirs->options |= kAdvantage;
            }
            mashScore = 0.0f;
            phaseTimer = kFirstPhase;
            if (!started) OpenPlayerView();
            if (m) m->SetPlayerFlag(m->eventFlags, fighter, 19);
            step = 3;
            return;
        }
        case 3:
        case 4:
            // Both phases share the mashing and the countdown; the alignment is stepped in the
            // first phase alone.
            if (step == 3 && fighter->pairAlign) fighter->pairAlign->Step(nullptr);
            Mash();
            // A battle decided in mid-struggle ends it as a draw. Resolve still runs, since it
            // puts the camera and the prompt back; the no-result bit then sends the partner to its
            // idle step 10 as well.
            if (IsBattleDecided()) {
                Resolve(0);
                options |= kNoResult;
                step = 10;
                return;
            }
            phaseTimer -= tick;
            if (phaseTimer >= 0.0f) return;
            if (step == 3) {
                // The midway comparison picks a pose and nothing else, and the scores run on into
                // the second phase. Equal scores go to the side with the advantage, and to an even
                // chance when neither has it.
                const float d = mashScore - (theirs ? theirs->mashScore : 0.0f);
                bool leadAhead;
                if (d != 0.0f)
                    leadAhead = d > 0.0f;
                else if (options & kAdvantage)
                    leadAhead = true;
                else if (theirs && (theirs->options & kAdvantage))
                    leadAhead = false;
                else
                    leadAhead = BattleRandomChance(0.5f);
                poseIndex = leadAhead ? 2 : 3;
                PlayPose(poseIndex, true, 1);
                phaseTimer = kSecondPhase;
                options |= kMidway;
                step = 4;
            } else {
                // The scores of both phases count together: 45 against 30 gives d = 15, result 2
                // and pose row 6.
                Resolve(FinalResult(mashScore - (theirs ? theirs->mashScore : 0.0f)));
                if (m) m->SetPlayerFlag(m->eventFlags, fighter, 23);
                step = 5;
            }
            return;
        case 5:
            UpdateResult();
            fighter->motion->EndMotion(false);
            return;
        default:
            fighter->motion->EndMotion(false);
            return;
    }
}

void ActionTukamiai::UpdatePartner(float tick) {
    BattleManager* m = BattleManager::Current();
    Fighter* lead = Other();
    const ActionTukamiai* leads = RecordOf(lead);
    // Without a lead's record the partner takes the draw row and the no-result bit, so step 3 lets
    // it out instead of waiting for a signal that cannot come.
    const int leadPose = leads ? leads->poseIndex : 4;
    const uint32_t leadOptions = leads ? leads->options : uint32_t(kNoResult);
    switch (step) {
        case 0:
            if (m && m->weapons) m->weapons->DropFighterWeapon(fighter);
            PlayPose(leadPose, false, 7);
            if (fighter->pairAlign) fighter->pairAlign->Start(lead, 21, tick);
            alignTimer = kAlignTicks;
            step = 1;
            // fallthrough
        case 1:
            if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
            alignTimer -= tick;
            if (alignTimer < 0.0f) step = 2;
            return;
        case 2:
            if (fighter->pairAlign) fighter->pairAlign->Start(lead, 23, tick);
            mashScore = 0.0f;
            step = 3;
            return;
        case 3:
            if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
            Mash();
            // Tested ahead of the midway bit, because a struggle cut short in its second phase has
            // both bits set.
            if (leadOptions & kNoResult) {
                PlayPose(leadPose, false, 1);
                step = 10;
            } else if (leadOptions & kMidway) {
                PlayPose(leadPose, false, 1);
                step = 4;
            }
            return;
        case 4:
            Mash();
            // Must come before the result bit: Resolve sets that one for a struggle cut short too,
            // and step 5 would then treat it as a finished one.
            if (leadOptions & kNoResult) {
                PlayPose(leadPose, false, 1);
                step = 10;
            } else if (leadOptions & kResultPose) {
                PlayPose(leadPose, false, 1);
                // The lead has put the win bit into this record; the hit is taken after PlayPose,
                // so it belongs to the winning motion.
                if (options & kWon) TakeResultEntry();
                step = 5;
            }
            return;
        case 5:
            UpdateResult();
            fighter->motion->EndMotion(false);
            return;
        default:
            fighter->motion->EndMotion(false);
            return;
    }
}

// Runs on the lead's side alone and writes the outcome into both records. Result 3, for example,
// gives the partner the win and the wide margin, while the lead plays row 7, the losing motion.
// Without a partner's record, results 3 and 4 mark no winner.
void ActionTukamiai::Resolve(int result) {
    Fighter* partner = Other();
    ActionTukamiai* theirs = RecordOf(partner);
    if (result == 1 || result == 2) {
        options |= kWon;
        ++wins;
        if (result == 1) options |= kWideMargin;
    } else if ((result == 3 || result == 4) && theirs) {
        theirs->options |= kWon;
        ++theirs->wins;
        if (result == 3) theirs->options |= kWideMargin;
    }
    // The outcome, for the roads: lead and partner slots, the result and
    // both mash scores.
    HostTrace::Event("ActionTukamiai::Result", fighter->slot, partner ? partner->slot : -1, result, mashScore,
                     theirs ? theirs->mashScore : 0.0f);
    poseIndex = 4 + result;
    PlayPose(poseIndex, true, 1);
    if (options & kWon) TakeResultEntry();
    // The pose index is set before this bit, so a partner that sees the bit finds the right row.
    options |= kResultPose;
    BattleManager* m = BattleManager::Current();
    if (!m || !PlayerInvolved()) return;
    if (m->buttonPrompt && m->buttonPrompt->IsShown(0)) m->buttonPrompt->Hide(0);
    if (m->cameras) m->cameras->Start(0, kCameraNormal, false, nullptr);
    if (m->cameraRig) m->cameraRig->SetEnabled(0);
    if (m->effects) m->effects->StopSharedEffect();
}

// A boss that loses the struggle against its special grab is left
// exhausted; one that wins it holds its timed flag a moment.
void ActionTukamiai::UpdateResult() {
    Fighter* other = Other();
    const ActionTukamiai* theirs = RecordOf(other);
    if (!other || !theirs) return;
    // A pose that ends in this update has wrapped to its start, which would
    // pass its early frames again (a second exhaustion); its end hands the
    // fighter on instead.
    if (fighter->motion->IsEnd()) return;
    // A draw leaves both win bits clear, so neither branch below does anything.
    if (!(options & kWon) && (theirs->options & kWon)) {
        fighter->flags |= kFighterStayDown;
        ActionOuch::ApplyGrappleHit(other, fighter, &theirs->resultEntry);
        BattleBossControl* control = BossControl();
        if (control && fighter->IsBoss() && bossStruggle && fighter->motion->PassedFrame(2)) control->StartExhausted();
        // The wide-margin bit sits in the winner's record, so the loser has to look at both. Step
        // 6 falls into the default case, which keeps this function from running again over the
        // finisher.
        if (((options | theirs->options) & kWideMargin) && fighter->motion->PassedFrame(66)) {
            HostTrace::Event("ActionTukamiai::Finisher", fighter->slot, fighter->motion->frame,
                             fighter->health ? fighter->health->current : 0.0f);
            fighter->motion->Play(kFinisherKey, 7, true, nullptr);
            step = 6;
        }
    } else if ((options & kWon) && fighter->IsBoss() && bossStruggle && fighter->motion->PassedFrame(66)) {
        if (BattleBossControl* control = BossControl()) control->StartTimedFlag(0.25f);
    }
}
