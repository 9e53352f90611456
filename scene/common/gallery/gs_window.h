// The suspend window both mini-games of the venue open with START: a yes/no
// question on the common-menu layout (part 0 the window, 15 "yes", 12 "no").
#pragma once
#include <cstdint>

#include "host/Layout.h"

struct GsSuspendWindow {
    int32_t open, accepting, buttonsShown, cursor, result, closing, questionShown;
};

void gs_SuspendWindow_Reset(GsSuspendWindow* w);
// Opens on "no" (result 1); `windowOpen` is the game's window-open flag.
void gs_SuspendWindow_Start(GsSuspendWindow* w, const CseRef& menu, int32_t* windowOpen);
// One frame: buttons once the opening has played, CIRCLE decides, CROSS on
// "no" decides "no" and on "yes" moves to "no", LEFT "yes", RIGHT "no";
// then the push and the closing animation. Result 0 "yes", 1 "no".
void gs_SuspendWindow_Step(GsSuspendWindow* w, const CseRef& menu, int32_t* windowOpen);
