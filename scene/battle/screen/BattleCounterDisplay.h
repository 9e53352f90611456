// The ad hoc battles' counter layout, shared by the two ad hoc result screens.
#pragma once
#include "host/Layout.h"

class BattleResource2D;

class BattleCounterDisplay {
public:
    static constexpr uint32_t kLayoutKey = 0x1D498BE5;

    BattleCounterDisplay();
    ~BattleCounterDisplay();
    void Load(const BattleResource2D* resources);
    void Reset();
    void Unload();

    LayoutPtr layout;
};
