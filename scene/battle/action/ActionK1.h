// The strikes: combos, charge, down, dash, get-up, step and vanish strikes,
// weapon and boss strikes; each a small step machine over the attack state
// that does the hit checks.
#pragma once
#include <cstdint>

#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/action/FighterActionBase.h"

class BattleBossControl;
class MotionData;

class ActionK1 : public FighterActionBase {
public:
    // Options bits.
    static constexpr uint32_t kFullyCharged = 0x1;
    static constexpr uint32_t kHalfCuePlayed = 0x2;
    static constexpr uint32_t kVanishCounted = 0x4;

    // Binds the attack state and clears the vanish, boss and hit counters.
    void SetOwner(Fighter* f);
    void Update(float step) override;
    const char* GetName() override;
    // A strike cut short (a hit, a catch, a clash, a grab, a guard, any other
    // change) keeps the ground its motion's root had run.
    void Leave() override;

    bool IsChargedPastHalf() const { return chargeTime > chargeLimit * 0.5f; }
    bool IsChargingVanish() const;
    // The next vanish strike starts fully charged.
    void SetPrecharged() { options |= kFullyCharged; }
    bool IsPrecharged() const { return (options & kFullyCharged) != 0; }
    int GetVanishKind() const;
    bool IsRushDone() const;
    bool IsBoss23Finisher() const;

    ActionAttack attack;
    int32_t stepDirection = 0;  // 0..3, written by the step action
    int32_t vanishRow = 247;
    float windupTimer = 0.0f;
    float chargeTime = 0.0f;
    float chargeLimit = 0.0f;
    int32_t vanishPose = 0;
    int32_t bossId = 0;
    int32_t comboLength = 0;
    int32_t comboConnected = 0;
    int32_t finisherVariant = 0;
    int32_t weakHits = 0, chargeHits = 0, strongHits = 0, dashHits = 0, downHits = 0, getupHits = 0, stepHits = 0,
            vanishHits = 0, weaponDownHits = 0, weaponHits = 0;

    // The buttons (with stick bits) the command input asked for the strike
    // with; the strikes it starts take them as the attack state's buttons.
    uint32_t commandButtons = 0;

private:
    // The motion the strike last played whose root run is not yet in the body.
    const MotionData* rootMotion = nullptr;

private:
    void Weak(float step);
    void Command(float step);
    void Down(float step, bool dashDown);
    void Dash(float step);
    void Getup(float step);
    void StepStrike(float step);
    void Vanish(float step);
    void WeaponStrike(float step);
    void BossCombo(float step);
    void BossRush(float step);
    void BossFinisher(float step);
    void BossFinisherEnds();
    // The next boss combo strike when the AI asked for one in time.
    bool BossComboChains(BattleBossControl* control);
    void PullOpponent();
    BattleBossControl* BossControl() const;

    void PlayRow(int row, uint32_t blend);
    void PlayCommon(uint32_t key, uint32_t blend);
    void SetSpeed(bool withStamina = true);
    void PayCost();
    void ArmContact(uint32_t probeMask);
    // The hit check; true when it changed the action. Counts a connect in `counter`.
    bool Check(int32_t* counter);
    // The root run so far of the motion the strike played goes into the
    // body, once: nothing when it already went or another motion plays.
    void CarryRoot();
    // The motion's end returns to neutral; whether it did.
    bool EndOfMotion();
    // The same, then the striking limb's injury check; whether the motion ended.
    bool EndWithLimbCheck();
    // Turn toward the opponent by at most `limit` degrees.
    void FaceOpponent(float limit);
    // Adds the aim bits for a strike row (one row higher aimed low) and returns the row.
    int AimRow(int row, uint32_t pressed);
    void Neutral();
    // Another stomp of a down attack when the repeat input came; its kind bits `kind`.
    bool Restomp(uint32_t kind);
};

// The motion key of a weapon strike: column 0..4 the weak combo strikes,
// 5 strong, 6 down, 7 dash; 0 where the weapon kind has none.
uint32_t WeaponStrikeKey(int weaponKind, int column);
