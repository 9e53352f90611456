/*
 * Holds the pending and current mode and carries out a change in a later step. pdModeCommand turns
 * a command into a request or an effect code for its caller; pdModeRequest only records the
 * target. pdModeStep then leaves the old mode and enters the new one in the same call, so two
 * modes are never entered at once.
 */
#include "mdlutl/src/mdlutlpdmode.h"

#include <cstring>

#include "mdlutl/src/mdlutlpdio.h"

void pdModeInit(PdModeSwitch* sw) {
    *sw = PdModeSwitch{};
    sw->mode = kPdModeTop;
    sw->nextMode = sw->prevMode = kPdModeExit;
    sw->running = 1;
}

// Asking for the current mode is valid: the next step leaves it and enters it again.
int32_t pdModeRequest(PdModeSwitch* sw, int32_t id) {
    sw->nextMode = id;
    sw->modeState = 2;
    return 1;
}

static const PdModeRow* PdmodeRow(const PdModeRow* table, int32_t mode) {
    return mode >= 0 && mode < kPdModeExit ? &table[mode] : nullptr;
}

void pdModeStep(PdModeSwitch* sw, const PdModeRow* table, PdataStore* store, PdView* view) {
    if (sw->mode == kPdModeExit) return;
    if (sw->modeState == 2) {
        // With `leaveOnly` set the requested mode is ignored: the current mode is left, state 0
        // follows, and the block below enters the same mode again.
        bool leaveOnly = sw->leaveOnly;
        if (leaveOnly) {
            sw->leaveOnly = 0;
        } else if (sw->nextMode == kPdModeExit) {
            // The exit keeps the last mode entered; it is left after the fade-out.
            sw->running = 0;
            sw->modeState = 1;
        }
        if (leaveOnly || sw->nextMode != kPdModeExit) {
            // The row is looked up while `mode` still names the old mode. A request for 5 in mode
            // 3 calls leave of 3, sets prevMode 3 and mode 5, then calls enter of 5.
            if (const PdModeRow* r = PdmodeRow(table, sw->mode))
                if (r->leave) r->leave();
            sw->modeState = 0;
        }
        if (!leaveOnly) {
            sw->prevMode = sw->mode;
            sw->mode = sw->nextMode;
        }
    }
    if (sw->mode != kPdModeExit && sw->modeState == 0) {
        if (const PdModeRow* r = PdmodeRow(table, sw->mode))
            if (r->enter) r->enter(store, view);
        // Set after enter returns, so a request made inside enter would be overwritten.
        sw->modeState = 1;
    }
}

// State 2 also blocks events, so a mode about to be left gets no more of them.
bool pdModeTakesEvents(const PdModeSwitch* sw, bool popupRunning, bool keyboardBusy) {
    return !popupRunning && sw->modeState == 1 && !keyboardBusy;
}

int pdModeCommand(PdModeSwitch* sw, PdataStore* store, PdView* view, const char* command, const char* argument) {
    if (!command || !argument) return kPdCmdNone;
    if (std::strcmp(command, "exec") == 0) {
        if (std::strcmp(argument, "data-clear") != 0) return kPdCmdNone;
        pdDataClear(store);
        view->refresh = 1;
        return kPdCmdClear;
    }
    if (std::strcmp(command, "module") != 0) return kPdCmdNone;
    static const struct {
        const char* name;
        int32_t mode;
    } modes[] = {{"top", kPdModeTop},       {"s-month", kPdModeSimpleMonth}, {"n-month", kPdModeMonth},
                 {"s-year", kPdModeSimpleYear}, {"n-year", kPdModeYear},     {"n-shop", kPdModeShop},
                 {"n-sum", kPdModeSum},     {"exit", kPdModeExit}};
    for (const auto& m : modes) {
        if (std::strcmp(argument, m.name) != 0) continue;
        pdModeRequest(sw, m.mode);
        return kPdCmdMode;
    }
    // Kept out of the table because it has a condition: without entries nothing is requested and
    // the caller gets kPdCmdNoData.
    if (std::strcmp(argument, "graph") == 0) {
        if (!view->hasEntries) return kPdCmdNoData;
        pdModeRequest(sw, kPdModeGraph);
        return kPdCmdMode;
    }
    if (std::strcmp(argument, "popup-save") == 0) return kPdCmdSave;
    if (std::strcmp(argument, "popup-load") == 0) return kPdCmdLoad;
    // Neither answer requests the exit mode, unlike "exit" in the table; the caller acts on the
    // code.
    if (std::strcmp(argument, "judge-exit") == 0) return view->modified ? kPdCmdAskExit : kPdCmdLeave;
    return kPdCmdNone;
}
