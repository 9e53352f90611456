// The battle's view of hostcore's skill value table.
#pragma once

class SkillTable;

class BattleSkills {
public:
    BattleSkills();
    // Rereads hostcore's table (start and retry).
    void Reset();

    const SkillTable* table;
};
