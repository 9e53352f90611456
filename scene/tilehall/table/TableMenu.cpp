// The in-game menu (retire or close) and the eleven-page manual of a local
// game; while either is open the hand loop waits. Their steps are trace
// events (GameMain::Menu: 1 open, 2 confirm box, 3 confirm refused, 0
// closed; GameMain::Retire: the seat; GameMain::Manual: the page shown, -1
// closed) for the roads' pads to wait on.
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/table/GameMain.h"
#include "scene/tilehall/table/TableHelpers.h"

// Runs two modal screens as small state machines kept in GameMain: opening one sets its flags and
// inputBlocked, a per-step Proc reads the pad while it is open, and closing clears them again.
// Both opening calls do nothing in a network game. Confirming the retire choice sets m_retire and
// toryoPn, the same pair that FindRetiredSeat fills from a retire code found in a seat's m_te.
// Manual pages are parts of an effect layout, shown and hidden through the TableHelpers calls.
OVERLAY_STATIC_INIT_PLAIN()

namespace {

constexpr int kManualLayout = 16;
// SettleEffects walks layouts 0 to 15 only, so the parts of layout 16 stay shown until ManualProc
// hides them. These ids also stand in the kNodes row for layout 16, which HideAllEffects goes by,
// so the two lists must agree.
constexpr int kManualFrame = 176;
constexpr int kManualPages[11] = {0, 10, 30, 49, 67, 85, 103, 121, 139, 157, 204};

}  // namespace

void OpenTaikyokuMenu(GameMain* gm) {
    if (GameMain_IsNetwork(gm)) return;
    gm->menuOpen = 1;
    gm->menuCursor = 0;
    gm->menuBlink = 0;
    gm->inputBlocked = 1;
    Util_PlaySystemSe(20);
    HostTrace::Event("GameMain::Menu", 1);
}

void CloseTaikyokuMenu(GameMain* gm) {
    // The event is sent only for a menu that was open; the fields are cleared either way.
    if (gm->menuOpen) HostTrace::Event("GameMain::Menu", 0);
    gm->menuOpen = 0;
    gm->menuCursor = 0;
    gm->menuConfirm = 0;
    gm->inputBlocked = 0;
}

bool IsTaikyokuMenuClosed(const GameMain* gm) { return gm->menuOpen == 0; }

void TaikyokuMenuProc(GameMain* gm) {
    if (!gm->menuOpen) return;
    if (++gm->menuBlink > 120) gm->menuBlink = 0;
    if (gm->menuConfirm) {
        Util_UpdateMessageBox();
        if (!Util_IsMessageBoxClosed()) return;
        // Result 0 is the accepted answer. Any other returns to the still open menu, and returning
        // here keeps the press that answered the box from also being read as a menu choice.
        if (Util_GetMessageBoxResult() != 0) {
            gm->menuConfirm = 0;
            HostTrace::Event("GameMain::Menu", 3);
            return;
        }
        gm->m_retire = 1;
        CloseTaikyokuMenu(gm);
        gm->toryoPn = gm->ownSeat;
        HostTrace::Event("GameMain::Retire", gm->toryoPn);
        return;
    }
    if (Util_IsPressedCircle()) {
        if (gm->menuCursor == 0) {
            gm->menuConfirm = 1;
            Util_OpenMessageBox(0);
            Util_SetMessageBoxText("リタイアすると最下位になります。", "よろしいですか？");
            HostTrace::Event("GameMain::Menu", 2);
        } else {
            CloseTaikyokuMenu(gm);
        }
        Util_PlaySystemSe(3);
    } else if (Util_IsPressedCross()) {
        CloseTaikyokuMenu(gm);
        Util_PlaySystemSe(0);
    } else if (Util_IsRepeatUp()) {
        if (gm->menuCursor > 0) {
            --gm->menuCursor;
            Util_PlaySeByName(MJ_SE_CURSOR);
        }
    } else if (Util_IsRepeatDown()) {
        // The cursor has two rows, 0 retire and 1 close, and stops at either end without wrapping
        // or sounding.
        if (gm->menuCursor < 1) {
            ++gm->menuCursor;
            Util_PlaySeByName(MJ_SE_CURSOR);
        }
    }
}

void OpenManual(GameMain* gm) {
    if (GameMain_IsNetwork(gm)) return;
    gm->manualOpen = 1;
    gm->manualPage = 0;
    // -1 means no page is up yet, so the first ManualProc step hides nothing and traces page 0.
    gm->manualShown = -1;
    gm->inputBlocked = 1;
    Util_PlaySystemSe(3);
}

void CloseManual(GameMain* gm) {
    gm->manualOpen = 0;
    gm->inputBlocked = 0;
}

bool IsManualClosed(const GameMain* gm) { return gm->manualOpen == 0; }

void ResetManual(GameMain* gm) {
    gm->manualOpen = 0;
    gm->manualPage = 0;
    gm->manualShown = -1;
}

void ManualProc(GameMain* gm) {
    if (!gm->manualOpen) return;
    if (Util_IsPressedSelect() || Util_IsPressedCross()) {
        SetEffectHidden(gm, kManualLayout, kManualFrame, 1);
        for (int node : kManualPages) SetEffectHidden(gm, kManualLayout, node, 1);
        CloseManual(gm);
        Util_PlaySystemSe(3);
        HostTrace::Event("GameMain::Manual", -1);
        return;
    }
    if (Util_IsRepeatLeft()) {
        gm->manualPage = gm->manualPage == 0 ? 10 : gm->manualPage - 1;
        Util_PlaySystemSe(14);
    } else if (Util_IsRepeatRight()) {
        gm->manualPage = gm->manualPage == 10 ? 0 : gm->manualPage + 1;
        Util_PlaySystemSe(14);
    }
    // The old page is hidden before the current one is played: while the page stays the same both
    // are one part, and the reverse order would leave it hidden.
    if (gm->manualShown >= 0 && gm->manualShown <= 10)
        SetEffectHidden(gm, kManualLayout, kManualPages[gm->manualShown], 1);
    PlayEffect(gm, kManualLayout, kManualFrame, 0, 0, "DefaultAnim");
    PlayEffect(gm, kManualLayout, kManualPages[gm->manualPage], 0, 0, "DefaultAnim");
    if (gm->manualShown != gm->manualPage) HostTrace::Event("GameMain::Manual", gm->manualPage);
    gm->manualShown = gm->manualPage;
}

bool IsRetireCode(int value) {
    for (int s = 0; s < 4; ++s)
        if (value == RetireCode(s)) return true;
    return false;
}

// One bit per seat over the base: seat 2 sets bit value 4, and seat 5 wraps to seat 1.
int RetireCode(int seat) { return MJ_RETIRE_BASE | (1 << (seat & 3)); }

// The lowest retired seat wins; with none found, m_retire and toryoPn keep their values.
bool FindRetiredSeat(GameMain* gm) {
    for (int s = 0; s < 4; ++s) {
        if (IsRetireCode(gm->table->player[s].m_te)) {
            gm->m_retire = 1;
            gm->toryoPn = s;
            return true;
        }
    }
    return false;
}

void ResetMenusForGame(GameMain* gm) {
    gm->menuOpen = 0;
    gm->menuCursor = 0;
    gm->menuConfirm = 0;
    gm->m_retire = 0;
}
