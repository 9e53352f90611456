// The play diary's mode switch: eight modes entered and left one at a time,
// and the module commands that pick them.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpd.h"

enum PdMode {
    kPdModeTop = 0,
    kPdModeSum = 1,
    kPdModeYear = 2,
    kPdModeMonth = 3,
    kPdModeShop = 4,
    kPdModeGraph = 5,
    kPdModeSimpleMonth = 6,
    kPdModeSimpleYear = 7,
    kPdModeExit = 8,
};

struct PdModeRow {
    int32_t id;
    void (*enter)(PdataStore* store, PdView* view);
    void (*leave)();
    void (*draw)();
    void (*update)();
};

struct PdModeSwitch {
    int32_t mode, nextMode, prevMode;
    int32_t modeState;  // 0 not entered, 1 active, 2 switch requested
    int32_t leaveOnly;
    int32_t running;
};

// Top first, nothing pending, running.
void pdModeInit(PdModeSwitch* sw);
// A later request replaces a pending one.
int32_t pdModeRequest(PdModeSwitch* sw, int32_t id);
// One switch step: leaves the current mode on request and enters the next.
void pdModeStep(PdModeSwitch* sw, const PdModeRow* table, PdataStore* store, PdView* view);
// Mode updates and screen events run only for an entered mode while no
// pop-up and no on-screen keyboard is running.
bool pdModeTakesEvents(const PdModeSwitch* sw, bool popupRunning, bool keyboardBusy);

enum PdCommandEffect { kPdCmdNone, kPdCmdMode, kPdCmdNoData, kPdCmdSave, kPdCmdLoad, kPdCmdClear, kPdCmdAskExit, kPdCmdLeave };
// Applies a "module" or "exec" command of the module's event table; what it did.
int pdModeCommand(PdModeSwitch* sw, PdataStore* store, PdView* view, const char* command, const char* argument);
