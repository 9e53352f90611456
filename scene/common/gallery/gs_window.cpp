/*
 * Runs a yes/no question as a small state machine stepped once a frame. The flags accepting,
 * buttonsShown and closing together tell the phase: opening, choosing, button pushed, window
 * leaving. Step handles one phase per call, and outside the choosing phase it waits for an
 * animation of the menu layout to finish. It only asks whether that animation is done, so the
 * layout has to be advanced elsewhere.
 */
#include "scene/common/gallery/gs_window.h"

#include "host/Console.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"

void gs_SuspendWindow_Reset(GsSuspendWindow* w) { *w = GsSuspendWindow{0, 0, 0, 1, 1, 0, 0}; }

void gs_SuspendWindow_Start(GsSuspendWindow* w, const CseRef& menu, int32_t* windowOpen) {
    *w = GsSuspendWindow{1, 1, 0, 1, 1, 0, 0};
    *windowOpen = 1;
    Util_CsePlay(menu, 0, "in");
}

void gs_SuspendWindow_Step(GsSuspendWindow* w, const CseRef& menu, int32_t* windowOpen) {
    if (!w->open) return;
    if (w->accepting && !w->buttonsShown) {
        if (Util_CseIsDone(menu, 0)) {
            Util_CsePlay(menu, 0, "DefaultAnim");
            Util_CsePlay(menu, 12, "DefaultAnim");
            w->buttonsShown = 1;
            w->questionShown = 1;
        }
        return;
    }
    if (w->accepting && w->buttonsShown) {
        const int before = w->cursor;
        const bool circle = Util_IsPressedCircle();
        // CIRCLE wins when both buttons are pressed in one frame.
        const bool cross = !circle && Util_IsPressedCross();
        if (circle || (cross && w->cursor == 1)) {
            w->result = w->cursor;
            w->accepting = 0;
            w->buttonsShown = 0;
            Util_CsePlay(menu, w->cursor == 1 ? 12 : 15, "push");
            Util_PlaySystemSe(4);
            return;
        }
        if (cross) {
            w->cursor = 1;
            Util_PlaySystemSe(1);
        } else if (Util_IsPressedLeft()) {
            w->cursor = 0;
        } else if (Util_IsPressedRight()) {
            w->cursor = 1;
        }
        // Compared with the cursor at the start of the frame, so LEFT on "yes" stays silent, while
        // CROSS on "yes" plays sound 1 and then sound 2.
        if (w->cursor != before) {
            Util_PlaySystemSe(2);
            if (w->cursor == 0) {
                Util_CsePlay(menu, 15, "DefaultAnim");
                Util_CseSetPartHidden(menu, 12, 1);
            } else {
                Util_CsePlay(menu, 12, "DefaultAnim");
                Util_CseSetPartHidden(menu, 15, 1);
            }
        }
        return;
    }
    if (!w->closing) {
        // The window leaves only after the chosen button has played its push animation.
        if (Util_CseIsDone(menu, w->result == 1 ? 12 : 15)) {
            HostPrintf("menu out\n");
            Util_CsePlay(menu, 0, "out");
            Util_CseSetPartHidden(menu, 15, 1);
            Util_CseSetPartHidden(menu, 12, 1);
            w->questionShown = 0;
            w->closing = 1;
        }
        return;
    }
    if (Util_CseIsDone(menu, 0)) {
        HostPrintf("menu finished\n");
        // The result is left in place here, so the caller can read it once the window flag drops.
        Util_CseSetPartHidden(menu, 0, 1);
        w->open = 0;
        w->closing = 0;
        *windowOpen = 0;
    }
}
