/*
 * Moves a grid position by one step per direction press and reads card-table buttons through the
 * same press and enable masks. Update picks the step for each pressed direction, then compares
 * positions to set the change flags.
 */
#include "scene/casino/common/CasinoCursor.h"

#include "host/InputState.h"
#include "host/Pad.h"

namespace {
// One step along an axis of `count` positions.
int32_t Step(int32_t at, int32_t delta, int32_t count, bool wrap) {
    const int32_t next = at + delta;
    // With 3 columns, a step right from 2 gives 0 when wrapping and stays at 2 otherwise.
    if (next >= count) return wrap ? 0 : count - 1;
    if (next < 0) return wrap ? count - 1 : 0;
    return next;
}
}  // namespace

bool CasinoButtonPressed(uint32_t button) {
    const InputState* input = GetInputState();
    return (CardInput::Pressed(input) & CardInput::Enabled(input) & button) != 0;
}

CasinoCursor::CasinoCursor() {}

void CasinoCursor::NextColumn() { column = Step(column, 1, columns, wrapX); }
void CasinoCursor::PrevColumn() { column = Step(column, -1, columns, wrapX); }
void CasinoCursor::NextRow() { row = Step(row, 1, rows, wrapY); }
void CasinoCursor::PrevRow() { row = Step(row, -1, rows, wrapY); }

void CasinoCursor::Update() {
    const InputState* input = GetInputState();
    // The input mode is changed only for this read; the last line puts the previous one back, so
    // an early return must do so too.
    const int previous = CardInput::SwapMode(input, 1);
    columnChanged = rowChanged = false;
    const int32_t wasColumn = column, wasRow = row;
    const uint32_t dirs = CardInput::DirectionPressed(input) & CardInput::Enabled(input);
    if (dirs & kPadLeft) mirrorX ? NextColumn() : PrevColumn();
    if (dirs & kPadRight) mirrorX ? PrevColumn() : NextColumn();
    if (dirs & kPadUp) mirrorY ? NextRow() : PrevRow();
    if (dirs & kPadDown) mirrorY ? PrevRow() : NextRow();
    // Compared by position, so a press against a non-wrapping edge reports no change.
    columnChanged = column != wasColumn;
    rowChanged = row != wasRow;
    CardInput::SwapMode(input, previous);
}
