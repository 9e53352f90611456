/*
 * Runs a fist-fight exchange between two fighters as a timed button duel. Both run the same
 * Update() on their own record: action 89 leads, drawing the button and giving the verdict, while
 * action 90 follows and reads the presses of both. Results travel as option bits written into both
 * records, and a striker copies its hit window into the partner's record, from which the partner
 * takes the damage. Rounds repeat through press, verdict and strike until a loser has no health or
 * meter left; then come an optional rush of punches and the final blow. A round nobody answers
 * breaks the exchange off.
 */
#include "scene/battle/action/ActionNaguriai.h"

#include <cmath>
#include <cstring>

#include "host/GameData.h"
#include "host/SystemData.h"
#include "host/Trace.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleEntryQueue.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/action/ActionBoss.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/camera/BattleCameraBase.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleEventCameras.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterNodeRadii.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/stage/BattleBackground.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"
#include "scene/common/battle/BattleQte.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const ActionLabel kNaguriaiLabels[] = {{89, "NAGURIAI_1"}, {90, "NAGURIAI_2"}};

constexpr uint32_t kStance = 0x32188CA4;
// Rows are the strength of the hit, columns its side; PlayEntryReaction() clamps both to 0 to 2.
constexpr uint32_t kEntryReaction[3][3] = {
    {0x1E03DB88, 0x1E03DB8B, 0x1E03DB8D}, {0x9CE73DC5, 0x9CE73DC6, 0x9CE73DC0}, {0x203D1772, 0x203D1771, 0x203D1777}};
// Strike pairs by strike side 0 / 1: first key, variant key.
constexpr uint32_t kStrike[2][2] = {{0x7163C47F, 0x7163C47C}, {0xDFB6FDD6, 0xDFB6FDD5}};
// Rows for reaction strengths 0 and 1: the exchange's strikes carry no other.
constexpr uint32_t kRoundLoss[2][3] = {{0xDD688681, 0xDD688681, 0x4BBBC078}, {0xDD688682, 0xDD688682, 0x4BBBC07B}};
constexpr uint32_t kRushPunch[2] = {0x7163C47F, 0xDFB6FDD6};  // by punch count even / odd
constexpr uint32_t kFinalBlow = 0xCC31451D;
constexpr uint32_t kButtons[4] = {0x8000, 0x1000, 0x2000, 0x4000};
constexpr uint32_t kNaguriaiFaceButtons = 0xF000;
constexpr uint32_t kPunchButton = 0x8000;
constexpr uint32_t kNoExchangeOption = 0x100;
constexpr uint32_t kNaguriaiProbeBody = 683;
constexpr uint32_t kBlowKind = 2;
constexpr uint32_t kFinalBlowHit = 0x10000000;
constexpr int kCameraExchange = 9;
constexpr int kCameraFinish = 10;
constexpr int kMashPrompt = 2;
constexpr int kKatanaKind = 13;

int NaguriaiClamped(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

float NaguriaiClamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

ActionNaguriai* NaguriaiRecordOf(const Fighter* f) { return f && f->action ? f->action->naguriai : nullptr; }

ActionOuch* NaguriaiReaction(const Fighter* f) { return f && f->action ? f->action->ouch : nullptr; }

// The number of buttons a round may ask for.
int ButtonChoices() {
    // The count cuts kButtons from the front: chapter 2 draws from 0x8000 and 0x1000, chapter 5
    // adds 0x2000, and chapter 9 onwards uses all four.
    BattleManager* m = BattleManager::Current();
    if (m && m->adhoc) return 4;
    const int chapter = GetStoryChapter();
    if (SystemDataPtr && SystemData::QueryFlag(SystemDataPtr) && chapter == 11) return 4;
    const int battleId = m && m->startInfo ? m->startInfo->battleId : 0;
    if (battleId >= 35000 && battleId <= 35090) return 4;
    return chapter < 3 ? 2 : (chapter < 9 ? 3 : 4);
}
}  // namespace

const char* ActionNaguriai::GetName() { return LabelOf(kNaguriaiLabels, ""); }

void ActionNaguriai::Bind(Fighter* f) {
    *this = ActionNaguriai();
    // Has to follow the reset above, which would otherwise wipe whatever the base class stores
    // about the fighter.
    FighterActionBase::Bind(f);
}

void ActionNaguriai::Start() {
    FighterActionBase::Start();
    // A scripted exchange has to set this again after Start() and before the first Update(), whose
    // step 0 already depends on it.
    bossScripted = 0;
}

// In seconds, shrinking by 0.05 a round: 0.9 in round 1, 0.85 in round 2, and 0.7 from round 5 on.
float ActionNaguriai::PressTime(int round) { return NaguriaiClamp(0.9f - float(round - 1) * 0.05f, 0.7f, 0.9f); }

// In ticks: 72 after round 1, 48 after round 2, 24 after round 3, and no wait from round 4 on.
float ActionNaguriai::RoundWait(int round) { return NaguriaiClamp(1.2f - float(round - 1) * 0.4f, 0.0f, 1.2f) * 60.0f; }

// The lead is how much more stamina the partner has. Up to 20 the meter starts full at 100; a lead
// of 30 gives 85, and 40 or more gives 70.
float ActionNaguriai::StartMeter(float lead) {
    return lead >= 20.0f ? 100.0f - 30.0f * NaguriaiClamp((lead - 20.0f) / 20.0f, 0.0f, 1.0f) : 100.0f;
}

// Needs at least one human among two opponents, neither holding a weapon, each facing the other,
// and enough room. In endless mode it also waits until all waves have entered.
bool ActionNaguriai::CanStart(Fighter* other) const {
    if (!fighter || !other) return false;
    if (fighter->optionWord && (fighter->optionWord->bits & kNoExchangeOption)) return false;
    BattleManager* m = BattleManager::Current();
    if (m && m->endless && m->entryQueue && !m->entryQueue->AllWavesEntered()) return false;
    if (!fighter->IsHumanControlled() && !other->IsHumanControlled()) return false;
    if (fighter->IsTeammate(other)) return false;
    if ((fighter->flags | other->flags) & kFighterHoldsWeapon) return false;
    if (!FacesForExchange(fighter, other) || !FacesForExchange(other, fighter)) return false;
    return RoomForExchange();
}

bool ActionNaguriai::IsFinalBlowDue() const {
    return step == 41 && fighter && fighter->motion &&
           fighter->motion->PassedFrame(fighter->motion->attack.hits[0].start - 4);
}

// lastAttacker is the sole link between the pair: each fighter has to name the other there for the
// whole exchange. Without a partner that has a record, Update() returns before touching the state.
Fighter* ActionNaguriai::Partner() const { return fighter->lastAttacker; }

ActionNaguriai* ActionNaguriai::PartnerRecord() const { return NaguriaiRecordOf(Partner()); }

bool ActionNaguriai::PlayerInvolved() const {
    const Fighter* p = Partner();
    return fighter->IsPlayer() || (p && p->IsPlayer());
}

// Both fighters call this, but the effect is shared, so the leader alone switches it and it is not
// started or stopped twice.
void ActionNaguriai::LeaderEffects(bool on) const {
    BattleManager* m = BattleManager::Current();
    if (!leader || !m || !m->effects || !PlayerInvolved()) return;
    if (on)
        m->effects->StartSharedEffect();
    else
        m->effects->StopSharedEffect();
}

void ActionNaguriai::Land(float scale) const {
    Fighter* p = Partner();
    // A scripted boss exchange never hurts the boss.
    if (!p || (bossScripted && fighter->IsBoss())) return;
    // The damage goes to this fighter, not to the partner: window holds the partner's hit, left
    // here by CopyFirstHitToPartner().
    ApplyDamage(p, fighter, &window, kBlowKind, scale);
}

void ActionNaguriai::PlaceHitPoint() const {
    Fighter* p = Partner();
    ActionOuch* ouch = NaguriaiReaction(fighter);
    if (!p || !p->body || !ouch) return;
    const int node = GetAttackMainPoint(window.part);
    if (node < 0 || node >= FighterBody::kPointCount) return;
    Vector3 along;
    // Pushes the point out from the partner's striking body part by that part's radius, along the
    // way the partner faces, so it lies on the surface instead of in the joint.
    DirectionFromAngle(&along, p->GetYaw(), p->nodeRadii ? p->nodeRadii->Get(node) : 0.0f);
    const Vector3& at = p->body->points[node];
    ouch->hitPoint = Vector3{at.x + along.x, at.y + along.y, at.z + along.z};
}

void ActionNaguriai::PlayEntryReaction() const {
    fighter->motion->Play(kEntryReaction[NaguriaiClamped(window.hitStrength, 2)][NaguriaiClamped(window.hitSide, 2)], 0,
                          true, nullptr);
}

void ActionNaguriai::PlayRoundLoss(uint32_t flags) const {
    // The strength is clamped to 1 here, not 2, because this table has one row less than the entry
    // reactions.
    fighter->motion->Play(kRoundLoss[NaguriaiClamped(window.hitStrength, 1)][NaguriaiClamped(window.hitSide, 2)], flags,
                          true, nullptr);
}

void ActionNaguriai::RefreshStance() const {
    // Waits for the running motion to end, so an entry reaction plays out before the stance takes
    // over.
    if (fighter->motion->IsEnd()) fighter->motion->Change(kStance, 7, true, nullptr);
}

bool ActionNaguriai::ReachedFirstHit(const Fighter* f) const {
    return f && f->motion && f->motion->frame >= float(f->motion->attack.hits[0].start);
}

void ActionNaguriai::CopyFirstHitToPartner() const {
    // Call it after Play(), since it hands over the first hit of the motion now playing; before,
    // the partner would get the previous strike's data.
    if (ActionNaguriai* theirs = PartnerRecord()) theirs->window = fighter->motion->attack.hits[0];
}

void ActionNaguriai::Update(float step) {
    if (!fighter || !fighter->action || !fighter->motion) return;
    const int id = fighter->GetActionId();
    if (id != 89 && id != 90) return;
    BattleManager* m = BattleManager::Current();
    fighter->flags |= kFighterEvading;
    if (m && m->stage) m->stage->SetContactWithTarget(fighter, kNaguriaiProbeBody, nullptr, 0, 1.0f);
    Fighter* partner = Partner();
    ActionNaguriai* theirs = PartnerRecord();
    if (!partner || !theirs) return;
    // Steps 1 to 6 end with the stance refresh, also in the update that
    // leaves them for a strike; the later rounds' steps 14 to 17 have none.
    const bool standing = this->step >= 1 && this->step <= 6;
    // The parameter step is the time of this update and hides the member of that name, so the
    // state is written as this->step.
    switch (this->step) {
        case 0: {
            leader = id == 89;
            follower = !leader;
            ++exchangesEntered;
            if (bossScripted) {
                fighter->motion->Play(kStance, 6, true, nullptr);
                // With a zero timer, step 1 ends on its next positive tick, so a scripted exchange
                // has no opening blow and skips the wait of 78 ticks.
                timer = 0.0f;
            } else {
                Land(1.0f);
                PlayEntryReaction();
                timer = 78.0f;
            }
            options = 0;
            const float lead =
                partner->stamina && fighter->stamina ? partner->stamina->current - fighter->stamina->current : 0.0f;
            meter = StartMeter(lead);
            faceOffReady = 0;
            rounds = 0;
            lostARound = 0;
            if (leader) {
                strikeSide = BattleRandomInt(2);
                LeaderEffects(true);
                if (PlayerInvolved() && m && m->background) m->background->StartFistFightFilter();
            } else {
                // Takes over the leader's draw so that both swing from the same side; the leader's
                // step 0 has to have run for this to be the current one.
                strikeSide = theirs->strikeSide;
            }
            if (m) m->flags |= kBattleExchange;
            this->step = 1;
            break;
        }
        case 1:
            if (leader) FaceOff();
            timer -= step;
            if (timer < 0.0f) {
                timer = 48.0f;
                if (leader && PlayerInvolved() && m && m->cameras && m->fighters)
                    m->cameras->Start(0, kCameraExchange, true, m->fighters->PlayerFighterGet());
                LeaderEffects(false);
                this->step = 2;
            }
            RefreshStance();
            break;
        case 2:
            timer -= step;
            if (timer < 0.0f) {
                StartRound();
                this->step = 3;
            }
            RefreshStance();
            break;
        case 3:
        case 14:
            pauseTimer += step;
            if (pauseTimer > 32.0f) {
                // A plain assignment on purpose: it drops the last round's press and result bits,
                // without which Press() would refuse the new press.
                options = kInputOpen;
                ++this->step;
            }
            if (standing) RefreshStance();
            break;
        case 4:
        case 15:
            PressWindow(step);
            if (standing) RefreshStance();
            break;
        case 5:
        case 16:
            if (leader) Verdict();
            // The wait of 30 ticks also gives the leader time to write the verdict into both
            // records before either fighter reads it in Strike(), whichever is updated first.
            resolveTimer = 30.0f;
            ++this->step;
            if (standing) RefreshStance();
            break;
        case 6:
        case 17:
            resolveTimer -= step;
            if (resolveTimer < 0.0f) this->step = 10;
            if (standing) RefreshStance();
            break;
        case 10:
            Strike();
            break;
        case 11:
            moveDelay -= step;
            if (moveDelay <= 0.0f) {
                if (fighter->pairAlign) fighter->pairAlign->Start(partner, 28, step);
                // A round nobody answered goes to step 20, where both are hit and the exchange
                // ends; the other results carry on to the next round.
                this->step = (options & kNobody) ? 20 : 12;
            }
            break;
        case 12:
            if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
            if (ReachedFirstHit(fighter)) StrikeLands();
            break;
        case 13:
            roundWait -= step;
            if (roundWait < 0.0f) {
                StartRound();
                this->step = 14;
            }
            break;
        case 20:
            if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
            if (!ReachedFirstHit(fighter)) break;
            LeaderEffects(false);
            if (leader && PlayerInvolved() && m && m->background) m->background->ResetScreenFilter();
            Land(1.0f);
            // Cleared after Land(), so the flag does not outlast this blow even if the damage set
            // it.
            fighter->flags &= ~uint32_t(kFighterOut);
            if (ActionOuch* ouch = NaguriaiReaction(fighter)) {
                ouch->kindFlags = 0;
                ouch->hitFlags = 0;
                std::memcpy(ouch->window, &window, sizeof ouch->window);
            }
            PlaceHitPoint();
            fighter->action->ChangeActionLocked(24);
            if (m) m->flags &= ~uint32_t(kBattleExchange);
            break;
        case 30:
        case 31:
        case 32:
        case 33:
            Finish(step);
            break;
        case 40:
            FinalBlow(step);
            break;
        case 41:
            if (options & kWon)
                FinalWinner();
            else
                FinalLoser();
            break;
        case 42:
            handOverTimer -= step;
            // Reached only by a follower who won a scripted exchange; FinalWinner() set the timer
            // to 18 once the leader had left action 89.
            if (handOverTimer >= 0.0f) break;
            if (m) m->flags &= ~uint32_t(kBattleExchange);
            if (m && m->background) m->background->ResetScreenFilter();
            if (partner->action) {
                partner->action->ChangePairedAction(92, fighter, 93);
                if (partner->action->boss) partner->action->boss->katanaVariant = 2;
            }
            break;
        default:
            break;
    }
}

// The leader squares both fighters up around their midpoint.
void ActionNaguriai::FaceOff() {
    Fighter* partner = Partner();
    if (!fighter->body || !partner->body) return;
    // The midpoint is taken once, on the first call; taken anew each time it would drift with the
    // fighters as they move.
    if (!faceOffReady) {
        const Vector3& a = fighter->body->centre;
        const Vector3& b = partner->body->centre;
        centre = Vector3{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
        yawToCentre = AngleToXZ(&a, &centre);
        yawFromCentre = AngleAdd(yawToCentre, 180.0f);
        faceOffReady = 1;
    }
    const auto approach = [this](Fighter* f, float offsetYaw, float faceYaw) {
        // Corrects only during the first half of the fighter's motion. Each call closes 5% of the
        // distance and 10% of the angle, so a gap of 20 units shrinks by 1 at first and then ever
        // more slowly; height is left alone.
        if (!f->motion || f->motion->frame >= f->motion->length * 0.5f) return;
        const Vector3 offset{0.0f, 0.0f, 8.0f};
        Vector3 goal;
        TransformOffsetXZ(&centre, &offset, &goal, offsetYaw);
        const Vector3& at = f->body->position;
        f->body->Move(Vector3{(goal.x - at.x) * 0.05f, 0.0f, (goal.z - at.z) * 0.05f});
        if (f->facing) f->facing->Turn(AngleDiff(faceYaw, f->facing->Yaw()) * 0.1f);
    };
    approach(fighter, yawFromCentre, yawToCentre);
    approach(partner, yawToCentre, yawFromCentre);
}

void ActionNaguriai::StartRound() {
    // Both fighters count the round, but the leader alone draws the button and writes it to both
    // records, so the order in which the two get here does not matter.
    ++rounds;
    ActionNaguriai* theirs = PartnerRecord();
    if (leader && theirs) {
        qteTime = theirs->qteTime = PressTime(rounds);
        requiredButton = theirs->requiredButton = kButtons[BattleRandomInt(unsigned(ButtonChoices()))];
        BattleManager* m = BattleManager::Current();
        if (PlayerInvolved() && m && m->qte) m->qte->Start(requiredButton, false, qteTime);
        // The button each round asks, for the roads: leader slot, round, button.
        HostTrace::Event("ActionNaguriai::Round", fighter->slot, rounds, requiredButton);
    }
    inputTime = 0.0f;
    pauseTimer = 0.0f;
}

// Takes a fighter's first face-button press of the round; true when it pressed.
bool ActionNaguriai::Press(Fighter* f, ActionNaguriai* record) const {
    if ((record->options & kPressed) || !f->pad) return false;
    const uint32_t pressed = f->pad->pressed & kNaguriaiFaceButtons;
    if (!pressed) return false;
    BattleManager* m = BattleManager::Current();
    BattleQte* qte = f->IsPlayer() && m ? m->qte : nullptr;
    // Must match exactly: with 0x8000 asked, pressing 0x8000 and 0x1000 together is wrong. The
    // loop below then shows the first wrong button in the order of kButtons.
    if (pressed == requiredButton) {
        record->options |= kRight;
        if (qte) {
            qte->SetResult(requiredButton);
            qte->ShowSuccess();
        }
    } else if (qte) {
        for (uint32_t b : kButtons) {
            if (b == requiredButton || !(pressed & b)) continue;
            qte->SetResult(b);
            qte->ShowWrong();
            break;
        }
    }
    // Set for a wrong press too, so a fighter gets a single try per round.
    record->options |= kPressed;
    return true;
}

void ActionNaguriai::PressWindow(float step) {
    inputTime += step;
    ActionNaguriai* theirs = PartnerRecord();
    // The follower judges both pads in one update and moves both records on together, which keeps
    // the two fighters in the same step.
    if (!follower) return;
    bool decided;
    // qteTime is in seconds and inputTime in ticks: round 1 closes after 0.9 * 60 = 54 ticks.
    if (inputTime < qteTime * 60.0f) {
        Press(Partner(), theirs);
        Press(fighter, this);
        // One right press ends the window at once. A lone wrong press does not, as the other
        // fighter may still answer until time runs out.
        decided = ((options | theirs->options) & kRight) || ((options & theirs->options) & kPressed);
    } else {
        options |= kTimeUp;
        theirs->options |= kTimeUp;
        decided = true;
    }
    if (!decided) return;
    ++this->step;
    ++theirs->step;
}

void ActionNaguriai::Verdict() {
    ActionNaguriai* theirs = PartnerRecord();
    Fighter* partner = Partner();
    BattleManager* m = BattleManager::Current();
    const auto missed = [this, m](const Fighter* f, const ActionNaguriai* record) {
        if (!f->IsPlayer() || (record->options & kPressed) || !m || !m->qte) return;
        m->qte->SetResult(requiredButton);
        m->qte->ShowTimeOut();
    };
    const auto leaderWins = [&](bool win) {
        options |= win ? kWon : kLost;
        // Marks the loser of the round for good, unlike the option bits that each round resets.
        // The finish reads it to tell a clean win from a contested one.
        theirs->options |= win ? kLost : kWon;
        (win ? theirs : this)->lostARound = 1;
    };
    if (options & kRight) {
        if (theirs->options & kRight) {
            options |= kBothRight;
            theirs->options |= kBothRight;
        } else {
            leaderWins(true);
            missed(partner, theirs);
        }
    } else if (theirs->options & kRight) {
        leaderWins(false);
        missed(fighter, this);
    } else if (!((options | theirs->options) & kPressed)) {
        options |= kNobody;
        // From here on somebody pressed and nobody was right. Between a human and the CPU the
        // human loses, whichever of them pressed; any other pairing is a draw.
        theirs->options |= kNobody;
    } else if (fighter->IsCpuControlled() && partner->IsHumanControlled()) {
        leaderWins(true);
    } else if (fighter->IsHumanControlled() && partner->IsCpuControlled()) {
        leaderWins(false);
    } else {
        options |= kBothWrong;
        theirs->options |= kBothWrong;
    }
    // Drops bits 0x20 and 0x40 and everything above 0x80; kOver is added after the mask.
    options &= 0x9F;
    theirs->options &= 0x9F;
    const auto beaten = [](const Fighter* f, const ActionNaguriai* record) {
        return (f->health && f->health->ratio <= 0.0f) || record->meter < 0.0f;
    };
    // Only the loser of a decided round can be beaten. A meter of exactly 0 plays on, and after a
    // draw the exchange goes on even with a negative meter.
    if (((options & kWon) && beaten(partner, theirs)) || ((options & kLost) && beaten(fighter, this))) {
        options |= kOver;
        theirs->options |= kOver;
    }
    // Each round's outcome, for the roads: leader slot, both sides' result
    // bits, meters and health.
    HostTrace::Event("ActionNaguriai::Verdict", fighter->slot, options, theirs->options, meter, theirs->meter,
                     fighter->health ? fighter->health->current : 0.0f, partner->health ? partner->health->current : 0.0f);
}

void ActionNaguriai::Strike() {
    if (options & kOver) {
        finishTimer = 9.0f;
        this->step = 30;
        return;
    }
    LeaderEffects(true);
    strikeSide ^= 1;
    // Kept apart from strikeSide, which StrikeLands() may rewrite while the partner still has to
    // look up the side that was really played.
    strikeSideShown = strikeSide;
    // Round 1 always uses the first key; from round 2 on the variant comes up one time in two.
    strikeVariant = rounds >= 2 && BattleRandomInt(2) == 1;
    fighter->motion->Play(kStrike[strikeSide][strikeVariant ? 1 : 0], 0, true, nullptr);
    CopyFirstHitToPartner();
    moveDelay = 10.0f;
    this->step = 11;
}

void ActionNaguriai::StrikeLands() {
    BattleManager* m = BattleManager::Current();
    ActionNaguriai* theirs = PartnerRecord();
    if ((options & kWon) && fighter->IsPlayer() && m && m->cameras && m->cameras->naguriai) {
        BattleCameraBase::ZoomTo(25.0f, 12.0f, 0.5f);
        m->cameras->naguriai->zoom = true;
        if (strikeVariant) m->cameras->naguriai->variant = 1;
    }
    LeaderEffects(false);
    // Both fighters swing, but the loser breaks into the loss reaction when its own swing reaches
    // its first hit. In a draw both do.
    if (options & (kLost | kBothRight | kBothWrong)) {
        PlayRoundLoss(1);
        Land(1.0f);
        const float v = float(window.staminaCost);
        // Being hit costs the full amount and landing the hit a quarter: a cost of 20 takes 20
        // here and 5 from the striker. In a draw both sides run this, so with equal costs each
        // loses 25.
        theirs->meter -= 0.25f * v;
        meter -= v;
        PlaceHitPoint();
        // Strike() flips the side again, so the loser's next swing uses the side the partner has
        // just shown: a shown 1 is stored as 0 and played as 1.
        strikeSide = theirs->strikeSideShown ^ 1;
    }
    roundWait = RoundWait(rounds);
    this->step = 13;
}

void ActionNaguriai::Finish(float step) {
    BattleManager* m = BattleManager::Current();
    Fighter* partner = Partner();
    ActionNaguriai* theirs = PartnerRecord();
    const bool winner = (options & kWon) != 0;
    if (winner && this->step >= 31 && fighter->pad && (fighter->pad->pressed & kPunchButton)) ++mashCount;
    switch (this->step) {
        case 30:
            finishTimer -= step;
            if (finishTimer >= 0.0f) return;
            rushPunches = 0;
            mashCount = 0;
            // A winner who lost a round gets no rush and goes straight to the final blow. The
            // loser tests the same mark through the partner's record, so both take the same
            // branch.
            if (winner && lostARound) {
                this->step = 40;
            } else if ((options & kLost) && theirs->lostARound) {
                if (PlayerInvolved() && m && m->cameras) {
                    m->cameras->Start(0, kCameraFinish, true, fighter);
                    if (m->cameras->naguriaiFinish) m->cameras->naguriaiFinish->lowEye = true;
                }
                this->step = 40;
            } else {
                if (winner && fighter->IsPlayer() && m && m->buttonPrompt) m->buttonPrompt->Open(kMashPrompt);
                if (!winner && PlayerInvolved() && m && m->cameras) m->cameras->Start(0, kCameraFinish, true, fighter);
                this->step = 31;
            }
            return;
        case 31:
            if (winner) {
                if (++rushPunches == kRushPunches) {
                    // Set on both records, because the loser does not count punches itself and
                    // leaves the loop by this bit.
                    options |= kRushOver;
                    theirs->options |= kRushOver;
                }
                // The count was raised just before, so the first punch is number 1 and plays the
                // second key.
                fighter->motion->Play(kRushPunch[rushPunches & 1], 0, true, nullptr);
                fighter->motion->frame = 0.0f;
                fighter->motion->speedScale = 1.5f;
                CopyFirstHitToPartner();
                if (fighter->pairAlign) fighter->pairAlign->Start(partner, 30, step);
            }
            this->step = 32;
            return;
        case 32:
            if (winner) {
                if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
                if (!ReachedFirstHit(fighter)) return;
            } else {
                // The loser follows the winner's motion, not its own. It only plays reactions
                // here: Land() is not called, so the rush itself costs no health.
                if (!ReachedFirstHit(partner)) return;
                PlayRoundLoss(7);
                PlaceHitPoint();
            }
            finishTimer = 6.0f;
            this->step = 33;
            return;
        case 33:
            finishTimer -= step;
            if (finishTimer < 0.0f) this->step = (options & kRushOver) ? 40 : 31;
            return;
        default:
            return;
    }
}

void ActionNaguriai::FinalBlow(float tick) {
    BattleManager* m = BattleManager::Current();
    const bool winner = (options & kWon) != 0;
    if (winner)
        fighter->motion->Play(kFinalBlow, 0, true, nullptr);
    else
        fighter->motion->Play(kStance, 7, true, nullptr);
    // What counts is the winner's copy, which gives the loser the final blow's hit data for
    // FinalLoser().
    CopyFirstHitToPartner();
    if (winner) {
        ++exchangesWon;
        if (fighter->pairAlign) fighter->pairAlign->Start(Partner(), 29, tick);
    }
    LeaderEffects(false);
    if (winner && fighter->IsPlayer() && m && m->buttonPrompt && m->buttonPrompt->IsShown(kMashPrompt))
        m->buttonPrompt->Hide(kMashPrompt);
    this->step = 41;
}

void ActionNaguriai::FinalWinner() {
    BattleManager* m = BattleManager::Current();
    if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
    if (bossScripted && follower) {
        // Waits until the beaten leader has left the exchange before the hand-over to the paired
        // actions begins.
        if (Partner()->GetActionId() == 89) return;
        handOverTimer = 18.0f;
        this->step = 42;
        return;
    }
    if (!fighter->motion->EndMotion(false)) return;
    if (fighter->stamina) {
        // Takes the share off first and then adds what is left of the meter; the other way round
        // the added meter would be taken off as well.
        fighter->stamina->ChangeShare(-1.0f);
        fighter->stamina->Change(meter);
    }
    // The winner ends the exchange for the battle; FinalLoser() leaves this flag alone.
    if (m) m->flags &= ~uint32_t(kBattleExchange);
    // Past this point is a leader who won a scripted exchange: it takes up the katana, if the
    // stage's weapons have one.
    if (!bossScripted || !leader || !m) return;
    if (m->bossScript) m->bossScript->ResetCountdown();
    BattleWeapon* katana = m->weapons ? m->weapons->FindByType(kKatanaKind, false) : nullptr;
    if (!katana) return;
    fighter->heldWeapon = katana;
    fighter->flags |= kFighterHoldsWeapon;
    katana->Hold(fighter);
}

void ActionNaguriai::FinalLoser() {
    BattleManager* m = BattleManager::Current();
    Fighter* partner = Partner();
    const ActionNaguriai* theirs = PartnerRecord();
    if (!ReachedFirstHit(partner)) return;
    // Mash presses count only for a human winner who lost no round, at 5% each: 10 presses make
    // the blow 1.5 times as strong.
    const bool plain = theirs->lostARound || partner->IsCpuControlled();
    Land(plain ? 1.0f : 1.0f + 0.05f * float(theirs->mashCount));
    ActionOuch* ouch = NaguriaiReaction(fighter);
    if (ouch) {
        ouch->kindFlags = 0;
        ouch->hitFlags = kFinalBlowHit;
        std::memcpy(ouch->window, &window, sizeof ouch->window);
    }
    if (fighter->stamina) {
        fighter->stamina->ShrinkMaximum(10.0f);
        fighter->stamina->ChangeShare(-1.0f);
        fighter->stamina->Change(meter);
    }
    PlaceHitPoint();
    if (bossScripted && follower) {
        if (ouch) {
            // Replaces the flags set above; it has to happen before the change to action 32, the
            // scripted follower's own way out.
            ouch->kindFlags = 0x2000;
            ouch->hitFlags = 0x8000;
        }
        if (m && m->background) m->background->ResetScreenFilter();
        fighter->action->ChangeActionLocked(32);
        return;
    }
    // Action 27 follows a knockout or a win without a lost round; a contested win leaves the loser
    // in action 24, as a broken-off exchange does.
    fighter->action->ChangeActionLocked(((fighter->flags & kFighterKoNow) || !theirs->lostARound) ? 27 : 24);
}
