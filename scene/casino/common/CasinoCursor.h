// The tables' selection cursor over a grid of columns and rows, moved with
// the direction buttons; each axis wraps or stops at its edges and may have
// its buttons mirrored.
#pragma once
#include <cstdint>

class CasinoCursor {
public:
    CasinoCursor();
    // One frame of input; afterwards columnChanged and rowChanged tell
    // whether the position moved.
    void Update();
    void NextColumn();
    void PrevColumn();
    void NextRow();
    void PrevRow();

    int32_t columns = 1;
    int32_t rows = 1;
    int32_t column = 0;
    int32_t row = 0;
    bool mirrorX = false;
    bool mirrorY = false;
    bool columnChanged = false;
    bool rowChanged = false;
    bool wrapX = true;
    bool wrapY = true;
};

// Buttons as the card tables read them: set in the press word and accepted.
bool CasinoButtonPressed(uint32_t button);
