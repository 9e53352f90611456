// The battle's view of hostcore's skill value table: every number a fighter's
// skills change is asked here, one getter per question. A getter combines
// the values of the skills the fighter owns within its range of skill ids.
#pragma once
#include <cstdint>

class Fighter;

class BattleSkills {
public:
    static constexpr int kStyleSkills = 3;
    static constexpr int kFreeSkills = 7;
    static constexpr int kMaxOwned = kStyleSkills + kFreeSkills;

    BattleSkills();
    // Takes the table again (start and retry).
    void Reload();

    // The value of skill `id`; 0 outside 0..255 or without a table.
    float Value(int id) const;
    bool HasSkill(const Fighter* fighter, int id) const;
    // The owned skills with ids first..last summed around `base`, clamped to
    // [value(floorSkill), value(capSkill)]; `base` itself when none is owned.
    float SumRange(const Fighter* fighter, int first, int last, int capSkill, int floorSkill, float base) const;
    // The owned skill ids, style skills first; ids outside 0..255 and free
    // skills of 0 are left out. Returns the count.
    int OwnedSkills(const Fighter* fighter, int out[kMaxOwned]) const;

    float GetPunchDamage(const Fighter* f) const;
    float GetKickDamage(const Fighter* f) const;
    float GetThrowDamage(const Fighter* f) const;
    int GetHoldLevel(const Fighter* f) const;
    float GetHeatActionDamage(const Fighter* f) const;
    float GetWeaponDamage(const Fighter* f) const;
    float GetWindowExtension(const Fighter* f) const { return SumRange(f, 41, 48, 44, 48, 0.0f); }
    float GetCounterWindow(const Fighter* f) const { return SumRange(f, 49, 56, 52, 56, 0.0f); }
    float GetGrabSpeed(const Fighter* f) const { return SumRange(f, 57, 64, 60, 64, 1.0f); }
    float GetEscapeSpeed(const Fighter* f) const { return SumRange(f, 65, 72, 68, 72, 1.0f); }
    float GetHeatRegen(const Fighter* f) const { return SumRange(f, 73, 80, 76, 80, 1.0f); }
    float GetStaminaFactor(const Fighter* f) const { return SumRange(f, 81, 88, 84, 88, 1.0f); }
    float GetWearFactor(const Fighter* f) const { return SumRange(f, 89, 96, 96, 92, 1.0f); }
    float GetMoneyFactor(const Fighter* f) const { return SumRange(f, 113, 120, 116, 120, 1.0f); }
    float GetStruggleFactor(const Fighter* f) const { return SumRange(f, 121, 128, 124, 128, 1.0f); }
    float GetPunchStagger(const Fighter* f) const { return OwnedValue(f, 129, 0.0f); }
    float GetKickStagger(const Fighter* f) const { return OwnedValue(f, 130, 0.0f); }
    float GetThrowInjury(const Fighter* f) const { return OwnedValue(f, 131, 0.0f); }
    float GetThrowInjuryB(const Fighter* f) const { return OwnedValue(f, 132, 0.0f); }
    float GetWeaponStagger(const Fighter* f) const { return OwnedValue(f, 133, 0.0f); }
    bool HasStaminaGuard(const Fighter* f) const { return HasSkill(f, 134); }
    bool HasInstantEscape(const Fighter* f) const { return HasSkill(f, 135); }
    bool HasGrabGuard(const Fighter* f) const { return HasSkill(f, 136); }
    // The grab-guard skill while the fighter is in a grab (6, 7) up to the end
    // of its motion's first hit entry.
    bool IsGrabGuarded(const Fighter* f) const;
    bool HasRegionGuard(const Fighter* f, int region) const;
    bool HasReactionGuard(const Fighter* f) const { return HasSkill(f, 141); }
    float GetLowHealthBonus(const Fighter* f) const;
    float GetThrowsTaken(const Fighter* f) const { return OwnedValue(f, 146, 1.0f); }
    float GetThrowsGiven(const Fighter* f) const { return SumRange(f, 147, 150, 150, 147, 1.0f); }
    float GetDamageTaken(const Fighter* f) const { return SumRange(f, 152, 159, 159, 155, 1.0f); }
    float GetPunchSpeed(const Fighter* f) const { return SumRange(f, 160, 167, 163, 167, 1.0f); }
    float GetKickSpeed(const Fighter* f) const { return SumRange(f, 168, 175, 171, 175, 1.0f); }
    float GetDashSpeed(const Fighter* f) const { return SumRange(f, 176, 183, 179, 183, 1.0f); }
    float GetStepSpeed(const Fighter* f) const { return SumRange(f, 184, 191, 187, 191, 1.0f); }
    float GetWeaponSpeed(const Fighter* f) const { return SumRange(f, 192, 199, 195, 199, 1.0f); }
    float GetVanishChargeSpeed(const Fighter* f) const { return SumRange(f, 200, 207, 203, 207, 1.0f); }
    float GetVanishDamage(const Fighter* f) const { return SumRange(f, 208, 215, 211, 215, 1.0f); }
    float GetStrikeDamage(const Fighter* f) const { return SumRange(f, 216, 219, 219, 216, 1.0f); }
    int GetArmourLevel(const Fighter* f) const;
    float GetResistChance(const Fighter* f) const { return SumRange(f, 223, 226, 226, 223, 0.0f); }
    float GetWallAttackDamage(const Fighter* f) const { return SumRange(f, 227, 234, 230, 234, 1.0f); }
    bool HasChargeCatchGuard(const Fighter* f) const { return HasSkill(f, 235); }
    bool HasStrongCatchGuard(const Fighter* f) const { return HasSkill(f, 236); }
    int GetWeaponWear(const Fighter* f) const { return int(SumRange(f, 237, 244, 244, 240, 100.0f)); }
    bool HasHoldCharge(const Fighter* f) const { return HasSkill(f, 245); }
    float GetRecoveryFactor(const Fighter* f) const { return OwnedValue(f, 246, 1.0f); }
    float GetClashValue(const Fighter* f) const { return OwnedValue(f, 247, 0.0f); }
    float GetTauntFactor(const Fighter* f) const { return SumRange(f, 248, 251, 251, 248, 1.0f); }
    float GetDizzyFactor(const Fighter* f) const { return SumRange(f, 252, 255, 252, 255, 1.0f); }

    const uint8_t* table;  // the style table's skill values

private:
    // value(id) when the fighter owns it, else `otherwise`.
    float OwnedValue(const Fighter* f, int id, float otherwise) const {
        return HasSkill(f, id) ? Value(id) : otherwise;
    }
    // Skill 151 pins the damage getters to their cap value.
    float DamageRange(const Fighter* f, int first, int last, int cap, int floor) const;
};
