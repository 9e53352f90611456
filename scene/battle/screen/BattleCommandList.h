// The in-battle command list the pause input opens.
#pragma once
#include <cstdint>

class BattleCommandList {
public:
    BattleCommandList();
    // Open: shows the list and lowers the music (returns 1; 0 in ad hoc
    // battles). Close: 0 while hostcore's window is busy or the list is still
    // opening, else starts closing and returns 1.
    int SetOpen(bool open);
    void Update();

    uint8_t shown;
    uint8_t opening;
};
