/*
 * Moves the boss between rest, powered spells and exhaustion. Each Update lets PowerTriggers pick
 * a level from health, stamina or region damage and raise order bits; StartPowerTimers then times
 * the spell. Damage reported through AddDamage or AddWeakPointGain can lead to StartExhausted,
 * which ends the power and counts down until the boss is rested. The order bits and level are the
 * shared state, and Start must have found a boss id before any of this runs.
 */
#include "scene/battle/BattleBossControl.h"

#include <cmath>

#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionBoss.h"
#include "scene/battle/action/ActionDash.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
// Ascending, because HealthThresholdTest turns index i into level 5 - i: the lowest threshold
// gives the highest level.
const float kThresholds[5] = {0.1f, 0.2f, 0.4f, 0.6f, 0.8f};
const float kThresholds31[5] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
constexpr float kExhaustDamage = 150.0f;
constexpr float kWeakPointLimit = 50.0f;
constexpr int kExhaustedAura = 6;
constexpr int kSpecialAura = 5;
constexpr int kRestedCue = 32;

// The index of the boss's weak region, where 0 means it has none. Start therefore never enables
// weakPoints[0], and the region checks elsewhere begin at 1.
int WeakRegion(int bossId) {
    switch (bossId) {
    case 22:
        return 1;
    case 23:
    case 28:
    case 29:
        return 4;
    case 26:
    case 27:
        return 3;
    case 30:
    case 31:
    case 32:
        return 0;
    default:
        return 2;
    }
}
}  // namespace

void BattleBossControl::Start() {
    BattleManager* m = BattleManager::Current();
    active = 0;
    level = lastLevel = style = 0;
    exhausted = 0;
    specialPhase = 0;
    orders = 0;
    boss = nullptr;
    bossId = m ? m->GetBossId() : 0;
    lastRatio = previousRatio = 1.0f;
    // Below 0 means not running for these three timers.
    chargeTimer = powerTimer = lowHealthTimer = -1.0f;
    powerDamage = 0.0f;
    staminaTriggered = 0;
    lastRegionValue = 0;
    exhaustTimer = 0.0f;
    for (WeakPoint& w : weakPoints) w = WeakPoint{0, 0.0f};
    counter = 0;
    timedFlag = 0;
    timedFlagTimer = 0.0f;
    counterGrab = CounterGrab{0, 0, 0, 0.0f, 0.0f};
    armed = 0;
    // The constructor calls Start too, possibly before a manager exists. Then bossId is 0, active
    // stays 0 and the queries return their neutral values.
    if (bossId == 0) return;
    active = 1;
    boss = m && m->fighters ? m->fighters->FighterGet(1) : nullptr;
    if (const int region = WeakRegion(bossId)) weakPoints[region].enabled = 1;
    armed = 1;
    // The boss's heat moves only by the control's own levels.
    if (m) m->LockHeat(boss);
}

float BattleBossControl::Ratio() const { return boss && boss->health ? boss->health->ratio : 1.0f; }

bool BattleBossControl::CanUsePowerMove(const Fighter* f) const {
    return IsBoss(f) && IsPowered() && !(orders & kOrderCharging);
}

float BattleBossControl::GetMoveSpeedScale() const {
    if (!IsPowered()) return 1.0f;
    return (bossId == 31 || bossId == 32) ? 1.5f : 1.2f;
}

float BattleBossControl::GetHitScale(const Fighter* attacker) const {
    return IsBoss(attacker) && IsPowered() ? 1.1f : 1.0f;
}

float BattleBossControl::GetWeakPointScale(const Fighter* f, int region) const {
    return IsBoss(f) && region > 0 && region < 5 && weakPoints[region].enabled ? 1.5f : 1.0f;
}

bool BattleBossControl::IsArmedBoss31(const Fighter* f) const { return bossId == 31 && IsBoss(f) && armed; }

void BattleBossControl::SetLevel(int n) {
    HostTrace::Event("BattleBossControl::SetLevel", n);
    // lastLevel survives EndPower, which zeroes only level, so boss 9 can power up again at the
    // level it had before. Levels 1 to 3 give style 1, levels 4 and 5 give style 2.
    level = lastLevel = n;
    style = n < 4 ? 1 : 2;
}

void BattleBossControl::SetLevel1(Fighter* f) {
    if (!IsBoss(f)) return;
    SetLevel(1);
    orders |= kOrderPowerUp;
}

void BattleBossControl::SetLevel5(Fighter* f) {
    if (!IsBoss(f)) return;
    SetLevel(5);
    orders |= kOrderPowerUp5;
}

void BattleBossControl::StartPowerTimers() {
    if (!active) return;
    // Ticks of 1/60 s. The two timers run one after the other: the charge of 15 s first, then the
    // power time of 10 s once kOrderCharging is cleared.
    chargeTimer = 900.0f;
    powerTimer = 600.0f;
    powerDamage = 0.0f;
    orders &= ~kOrderPowerUp;
}

void BattleBossControl::AddDamage(Fighter* f, float delta) {
    if (!IsBoss(f) || !IsPowered()) return;
    // The sign of the change does not matter, only its size. The sum restarts with
    // StartPowerTimers, and exactly 150 is not yet enough to exhaust the boss.
    powerDamage += std::fabs(delta);
    if (powerDamage > kExhaustDamage && !exhausted) StartExhausted();
}

void BattleBossControl::AddWeakPointGain(Fighter* f, int region, float gain) {
    if (!IsBoss(f) || exhausted || region <= 0 || region >= 5 || !weakPoints[region].enabled) return;
    // Counts at any level, powered or not. With 30 gathered, a gain of 20 makes 50 and does
    // nothing; the next gain above 0 exhausts the boss and the sum starts over.
    weakPoints[region].accumulated += gain;
    if (weakPoints[region].accumulated > kWeakPointLimit) {
        weakPoints[region].accumulated = 0.0f;
        StartExhausted();
    }
}

void BattleBossControl::StartExhausted() {
    if (!active) return;
    exhausted = 1;
    // Must be computed before the two calls below, which clear specialPhase and level. Power
    // damage of 160 gives 300 + 32 = 332 ticks; an exhaustion from rest takes 300, one in the
    // special phase 600.
    exhaustTimer = specialPhase ? 600.0f : 300.0f + (level > 0 ? powerDamage / 5.0f : 0.0f);
    // The roads read the tiring and its length from the trace.
    HostTrace::Event("BattleBossControl::StartExhausted", exhaustTimer);
    // This call has to come first: it works only while level is above 0, which EndPower zeroes. It
    // also clears specialPhase, which together with kOrderPowerOut would make EndPower return
    // without doing anything.
    EndPowerEffect(boss, false);
    EndPower(boss, false);
    BattleManager* m = BattleManager::Current();
    if (m && m->effects && boss) m->effects->AttachFighterEffect(boss, kExhaustedAura, false);
}

void BattleBossControl::EndPower(Fighter* f, bool keepHeat) {
    // When the power time runs out during the special phase, the power is kept until that phase
    // has been ended.
    if (!IsBoss(f) || ((orders & kOrderPowerOut) && specialPhase)) return;
    orders &= ~kOrdersAll;
    // The appeal locked the stamina for the powered spell.
    if (f->optionWord) f->optionWord->bits &= ~uint32_t(kOptionKeepStamina);
    // The step's slow refill is the one stamina mark the boss script clears.
    if (f->stamina) f->stamina->slowRefill = 0;
    if (f->heat) {
        f->heat->SetLevel(0);
        // Forgetting the shown aura keeps the exhaustion's aura, attached right
        // after, from being cleared by the next aura update as the heat drops.
        if (!keepHeat) f->heat->shownLevel = 0;
    }
    BattleManager* m = BattleManager::Current();
    if (m && m->sound) m->sound->PlayHeatCue(f, -1);
    specialPhase = 0;
    level = 0;
}

void BattleBossControl::EndPowerEffect(Fighter* f, bool showEffect) {
    if (!IsBoss(f) || !IsPowered()) return;
    // Keeps the low four bits, so power-up, charging and power-out orders survive, and level is
    // left as it is.
    orders &= ~kOrdersEffect;
    specialPhase = 0;
    if (!showEffect) return;
    BattleManager* m = BattleManager::Current();
    if (!m || !m->effects) return;
    // The special aura gives way to the one of the current heat level, or to none at heat level 0.
    const int heatLevel = f->heat ? f->heat->GetLevel() : 0;
    if (heatLevel > 0)
        m->effects->AttachFighterEffect(f, heatLevel, false);
    else
        m->effects->ClearFighterEffects(f);
}

void BattleBossControl::StartSpecialPhase() {
    if (!active) return;
    specialPhase = 1;
    counter = 0;
    orders |= kOrderSpecialRuns;
    BattleManager* m = BattleManager::Current();
    if (m && m->sound && boss) m->sound->PlayHeatCue(boss, 2);
    if (m && m->effects && boss) m->effects->AttachFighterEffect(boss, kSpecialAura, false);
}

void BattleBossControl::StartTimedFlag(float seconds) {
    if (!active) return;
    timedFlag = 1;
    // Converts to ticks: 2.5 seconds become 150. Calling again while the flag is up restarts the
    // time.
    timedFlagTimer = seconds * 60.0f;
    HostTrace::Event("BattleBossControl::StartTimedFlag", seconds);
}

void BattleBossControl::ResetCountdown() {
    // grabCount is kept, since the choice of the katana variant depends on the grabs of the whole
    // battle.
    counterGrab.started = counterGrab.grabbed = 0;
    counterGrab.cooldown = 600.0f;
}

bool BattleBossControl::HealthThresholdTest(float ratio) {
    if (ratio >= lastRatio) {
        // The test does not run while the boss is powered or exhausted. If the first update
        // afterwards shows no drop, previousRatio catches up here and thresholds crossed in the
        // meantime do not fire.
        previousRatio = ratio;
        return false;
    }
    const float* row = bossId == 31 ? kThresholds31 : kThresholds;
    bool fired = false;
    // Scans from the lowest threshold, so one large drop gives only its highest level. From 0.65
    // to 0.55 crosses 0.6 at i = 3 and gives level 2; from 0.9 to 0.15 stops at 0.2, i = 1, and
    // gives level 4.
    for (int i = 0; i < 5; ++i)
        if (previousRatio >= row[i] && row[i] > ratio) {
            SetLevel(5 - i);
            fired = true;
            break;
        }
    previousRatio = ratio;
    return fired;
}

bool BattleBossControl::LowHealthTest(float ratio, float dt) {
    // The first call under a tenth of health only starts a wait of 3600 ticks, one minute. The
    // wait then runs on whatever the health does, but only in updates where the boss is neither
    // powered nor exhausted and nothing else triggered. It can start again after it has fired.
    if (lowHealthTimer < 0.0f) {
        if (ratio < 0.1f) lowHealthTimer = 3600.0f;
        return false;
    }
    lowHealthTimer -= dt;
    if (lowHealthTimer >= 0.0f) return false;
    SetLevel(5);
    return true;
}

void BattleBossControl::PowerTriggers(float dt) {
    if (exhausted) return;
    if (level > 0) {
        if (orders & kOrderCharging) {
            // With the charging bit set and the timer below 0, the charge holds here until
            // StartPowerTimers loads the timer.
            if (chargeTimer >= 0.0f) {
                chargeTimer -= dt;
                if (chargeTimer < 0.0f) orders &= ~kOrderCharging;
            }
        } else {
            BattleManager* m = BattleManager::Current();
            // The power time stands still once the battle is decided. Running out only raises the
            // order bit; level stays up until EndPower.
            if (!(m && (m->flags & (kBattleDecided | kBattleResultShown))) && powerTimer >= 0.0f) {
                powerTimer -= dt;
                if (powerTimer < 0.0f) orders |= kOrderPowerOut;
            }
        }
        return;
    }
    // Boss 31 gets no power from these triggers until Disarm has been called.
    if (bossId == 31 && armed) return;
    const float ratio = Ratio();
    bool triggered = HealthThresholdTest(ratio);
    if (!triggered && bossId == 9 && boss && boss->damage) {
        // Truncated to tenths, so any change of step triggers: 0.34 gives 3 and 0.41 gives 4,
        // while 0.34 to 0.38 does nothing.
        const int v = int(boss->damage->GetValueB(1) * 10.0f);
        if (v != lastRegionValue) {
            lastRegionValue = v;
            SetLevel(lastLevel ? lastLevel : 1);
            triggered = true;
        }
    } else if (!triggered && bossId != 9 && !staminaTriggered && boss && boss->stamina && boss->stamina->IsAtFloor()) {
        // Once per battle: only Start clears this mark.
        staminaTriggered = 1;
        SetLevel(5);
        triggered = true;
    }
    if (!triggered) triggered = LowHealthTest(ratio, dt);
    if (triggered) orders |= kOrderPowerUp | kOrderCharging;
}

void BattleBossControl::CounterGrabStep(float ratio, float dt) {
    if (bossId != 31 || !armed || exhausted || level != 0 || !boss || !boss->action) return;
    if (!counterGrab.started) {
        if (ratio >= 0.7f) return;
        counterGrab.cooldown -= dt;
        // Needs health lost in this very update. The cooldown is 0 after Start, so the first grab
        // can come with the first loss below 0.7; later ones wait for the 600 ticks set by
        // ResetCountdown.
        if (counterGrab.cooldown < 0.0f && lastRatio > ratio) {
            counterGrab.started = 1;
            counterGrab.delay = 30.0f;
            ++counterGrab.grabCount;
        }
        return;
    }
    if (counterGrab.grabbed) return;
    counterGrab.delay -= dt;
    if (counterGrab.delay >= 0.0f) return;
    // Blocks further grabs until ResetCountdown clears both marks.
    counterGrab.grabbed = 1;
    // From the third grab on the katana finish disarms the boss.
    if (boss->action->boss) boss->action->boss->katanaVariant = counterGrab.grabCount > 2 ? 1 : 0;
    boss->action->ChangePairedAction(92, boss->opponent, 93);
}

void BattleBossControl::Update(float dt) {
    if (!active) return;
    // The fighter may not have existed yet when Start ran, so the lookup is repeated until it
    // succeeds.
    if (!boss) {
        BattleManager* m = BattleManager::Current();
        boss = m && m->fighters ? m->fighters->FighterGet(1) : nullptr;
        if (!boss) return;
    }
    const float ratio = Ratio();
    PowerTriggers(dt);
    if (exhausted) {
        exhaustTimer -= dt;
        if (exhaustTimer < 0.0f) {
            exhausted = 0;
            BattleManager* m = BattleManager::Current();
            if (m && m->effects) m->effects->ClearFighterEffects(boss);
            GetSePlayer()->PlayCue(g_soundBanks.bankKeys[kBankBattle], kRestedCue, 0);
        }
    }
    if (timedFlag) {
        timedFlagTimer -= dt;
        if (timedFlagTimer < 0.0f) {
            timedFlag = 0;
            if (boss->action && boss->action->heat) boss->action->heat->TryStart();
        }
    }
    CounterGrabStep(ratio, dt);
    // Must stay last: HealthThresholdTest and CounterGrabStep compare against the previous
    // update's ratio, and an earlier write would hide each drop from them.
    lastRatio = ratio;
}

void BattleBossControl::OrderRun(uint32_t bit) {
    if (!active) return;
    orders |= bit;
    if (boss && boss->action && boss->action->dash) boss->action->dash->ClearCounter();
}
