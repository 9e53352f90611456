// The mini-game kit's input: one test per button and kind over the host pad
// (the stick counts as the directions), the edge rules of list cursors and
// pages, and per-button long presses. CIRCLE confirms and CROSS cancels.
#pragma once

int Util_IsPressedUp();
int Util_IsPressedDown();
int Util_IsPressedLeft();
int Util_IsPressedRight();
int Util_IsPressedSquare();
int Util_IsPressedTriangle();
int Util_IsPressedCircle();
int Util_IsPressedCross();
int Util_IsPressedL();
int Util_IsPressedR();
int Util_IsPressedSelect();
int Util_IsPressedStart();

int Util_IsRepeatUp();
int Util_IsRepeatDown();
int Util_IsRepeatLeft();
int Util_IsRepeatRight();

int Util_IsHeldL();
int Util_IsHeldR();
int Util_IsHeldSquare();
int Util_IsHeldTriangle();
int Util_IsHeldCircle();
int Util_IsHeldCross();

int Util_IsReleasedSquare();
int Util_IsReleasedTriangle();
int Util_IsReleasedCircle();
int Util_IsReleasedCross();

// On the top (bottom) row only a fresh press counts, elsewhere the repeat
// pulses too: holding runs the cursor to the edge and stops there.
int Util_IsCursorUp(int cursor, int first);
int Util_IsCursorDown(int cursor, int last);
// Each press pages once; at the edge only a held press's first repeat pulse
// (begun while armed) pages, so the caller can wrap.
int Util_IsPageL(int page, int edge);
int Util_IsPageR(int page, int edge);
// Once a frame while a paged screen is up: re-arms L and R when not held.
int Util_UpdatePageArm();

// Long presses of SQUARE (0), TRIANGLE (1), CIRCLE (2), CROSS (3): the flag
// is a one-frame pulse on the 122nd frame of a hold.
enum { UTIL_HOLD_SQUARE, UTIL_HOLD_TRIANGLE, UTIL_HOLD_CIRCLE, UTIL_HOLD_CROSS, UTIL_HOLD_COUNT };
void Util_UpdateButtonHold();
void Util_UpdateButtonHoldOne(int button);
int Util_IsLongPress(int button);
// Forgets the paging and long-press state (an overlay's load state).
void Util_ResetPad();
