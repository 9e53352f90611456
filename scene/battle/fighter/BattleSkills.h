// The battle's view of hostcore's skill value table.
#pragma once

class Fighter;
class SkillTable;

class BattleSkills {
public:
    BattleSkills();
    // Rereads hostcore's table (start and retry).
    void Reset();
    // Ticks added to the end of a motion's first evade window.
    float GetWindowExtension(const Fighter* fighter) const;
    // Holding an attack button charges even when the rotation vanish is available.
    bool HasHoldCharge(const Fighter* fighter) const;
    // Factor on the battle's money reward.
    float GetMoneyFactor(const Fighter* fighter) const;
    // Factor on the chance to be left dizzy by a blow.
    float GetDizzyFactor(const Fighter* fighter) const;
    // Chance to break free of a bystander's hold at once.
    float GetPinionChance(const Fighter* fighter) const;
    // Frames the counter stance's window is widened by on each side.
    float GetCounterWindow(const Fighter* fighter) const;
    // Chance of a held fighter to resist its holder's choice or slip the hold.
    float GetResistChance(const Fighter* fighter) const;

    const SkillTable* table;
};
