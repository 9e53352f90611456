// hostcore's support of the battle scene: the stage variant query, the battle
// switch object and the debug state.
#pragma once
#include <cstdint>

namespace BattleSupport {
void Prepare();
// Two variant numbers of the stage's motions; equal when the stage has one set.
void GetStageVariants(int stage, int adhoc, int* a, int* b);
}  // namespace BattleSupport

// The battle switch object: its first word is the switch word the battle parts test.
class SwitchBlock {
public:
    uint32_t word = 0;
    void Load();
    void Reset();
    void Unload();
};

// Debug state created and released with a battle.
class DebugState {
public:
    void Load();
    void Reset();
    void Unload();
};

