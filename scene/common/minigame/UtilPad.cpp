/*
 * Turns host pad queries into 0 or 1 answers and adds two pieces of state kept between frames: an
 * arm flag each for L and R, and a hold counter for each of four buttons. The plain tests can be
 * called at any time, but paging relies on Util_UpdatePageArm and long presses on the hold update,
 * each run once a frame. The directions, face buttons and held tests go through the stick-aware
 * host calls, while paging uses the plain ones.
 */
#include "scene/common/minigame/UtilPad.h"

#include "host/Pad.h"

namespace {

int s_armL = 0;
int s_armR = 0;

struct Hold {
    int counter;
    int flag;
};
Hold s_hold[UTIL_HOLD_COUNT] = {};
// Indexed by the UTIL_HOLD_ values, so the order here must match that enum.
const uint32_t kHoldButton[UTIL_HOLD_COUNT] = {kPadSquare, kPadTriangle, kPadCircle, kPadCross};

int Pressed(uint32_t m) { return Pad::IsPressedWithStick(m) ? 1 : 0; }
int Repeated(uint32_t m) { return Pad::IsRepeatedWithStick(m) ? 1 : 0; }
int Held(uint32_t m) { return Pad::IsHeldWithStick(m) ? 1 : 0; }
int Released(uint32_t m) { return Pad::IsReleasedWithStick(m) ? 1 : 0; }

int Page(int page, int edge, uint32_t button, int* armed) {
    // At the edge the fresh press itself returns 0 and a later repeat pulse pages, if armed. A
    // press that pages elsewhere disarms, so holding L from page 1 to an edge at 0 stops there; L
    // must be let go and pressed again to go past it.
    if (page == edge) return *armed && Pad::IsRepeated(button) && !Pad::IsPressed(button) ? 1 : 0;
    if (!Pad::IsPressed(button)) return 0;
    *armed = 0;
    return 1;
}

}  // namespace

int Util_IsPressedUp() { return Pressed(kPadUp); }
int Util_IsPressedDown() { return Pressed(kPadDown); }
int Util_IsPressedLeft() { return Pressed(kPadLeft); }
int Util_IsPressedRight() { return Pressed(kPadRight); }
int Util_IsPressedSquare() { return Pressed(kPadSquare); }
int Util_IsPressedTriangle() { return Pressed(kPadTriangle); }
int Util_IsPressedCircle() { return Pressed(kPadCircle); }
int Util_IsPressedCross() { return Pressed(kPadCross); }
int Util_IsPressedL() { return Pressed(kPadL); }
int Util_IsPressedR() { return Pressed(kPadR); }
int Util_IsPressedSelect() { return Pressed(kPadSelect); }
int Util_IsPressedStart() { return Pressed(kPadStart); }

int Util_IsRepeatUp() { return Repeated(kPadUp); }
int Util_IsRepeatDown() { return Repeated(kPadDown); }
int Util_IsRepeatLeft() { return Repeated(kPadLeft); }
int Util_IsRepeatRight() { return Repeated(kPadRight); }

int Util_IsHeldL() { return Held(kPadL); }
int Util_IsHeldR() { return Held(kPadR); }
int Util_IsHeldSquare() { return Held(kPadSquare); }
int Util_IsHeldTriangle() { return Held(kPadTriangle); }
int Util_IsHeldCircle() { return Held(kPadCircle); }
int Util_IsHeldCross() { return Held(kPadCross); }

int Util_IsReleasedSquare() { return Released(kPadSquare); }
int Util_IsReleasedTriangle() { return Released(kPadTriangle); }
int Util_IsReleasedCircle() { return Released(kPadCircle); }
int Util_IsReleasedCross() { return Released(kPadCross); }

int Util_IsCursorUp(int cursor, int first) { return cursor == first ? Util_IsPressedUp() : Util_IsRepeatUp(); }
int Util_IsCursorDown(int cursor, int last) { return cursor == last ? Util_IsPressedDown() : Util_IsRepeatDown(); }

int Util_IsPageL(int page, int edge) { return Page(page, edge, kPadL, &s_armL); }
int Util_IsPageR(int page, int edge) { return Page(page, edge, kPadR, &s_armR); }

int Util_UpdatePageArm() {
    if (!Pad::IsHeld(kPadL)) s_armL = 1;
    if (!Pad::IsHeld(kPadR)) s_armR = 1;
    return 0;
}

// Each call counts as one frame, so a second call for the same button in a frame would count twice
// or clear the flag before it is read.
void Util_UpdateButtonHoldOne(int button) {
    if (button < 0 || button >= UTIL_HOLD_COUNT) return;
    Hold& h = s_hold[button];
    const uint32_t m = kHoldButton[button];
    if (h.flag) {
        // Clears the pulse on the next call. With the counter back at 0, a button still held needs
        // a fresh press to count again.
        h = Hold{0, 0};
    } else if (h.counter != 0) {
        // Release is tested first because it resets the count, while a frame that is neither
        // released nor held only pauses it. The press sets 1 and frame 121 reaches 121, so frame
        // 122 raises the flag.
        if (Released(m))
            h = Hold{0, 0};
        else if (!Held(m))
            return;
        else if (h.counter > 120)
            h.flag = 1;
        else
            ++h.counter;
    } else if (Pressed(m)) {
        h.counter = 1;
    }
}

void Util_UpdateButtonHold() {
    Util_UpdateButtonHoldOne(UTIL_HOLD_CIRCLE);
    Util_UpdateButtonHoldOne(UTIL_HOLD_CROSS);
    Util_UpdateButtonHoldOne(UTIL_HOLD_SQUARE);
    Util_UpdateButtonHoldOne(UTIL_HOLD_TRIANGLE);
}

int Util_IsLongPress(int button) { return button >= 0 && button < UTIL_HOLD_COUNT ? s_hold[button].flag : 0; }

void Util_ResetPad() {
    // Starts disarmed, so a button already held cannot page past an edge until Util_UpdatePageArm
    // has seen it up.
    s_armL = s_armR = 0;
    for (Hold& h : s_hold) h = Hold{0, 0};
}
