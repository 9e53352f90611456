// The play diary as a module: one work block, the mode switch, the common
// screens, the fader and the save and load of the record set.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpdmode.h"
#include "mdlutl/src/utlfile.h"
#include "zekos/src/os2d.h"
#include "zekutl/src/utlsavedata.h"
#include "zekutl/src/utlssw.h"
#include "zekutl/src/utlvaluedraw.h"

struct PdFader {
    int32_t state;  // 0 fixed alpha, 1 idle, 2 fading
    Os2dRect rect;
    uint8_t alpha, from, to;
    uint16_t counter, count;
};
void pdFadeInit(PdFader* f, int depth);
void pdFadeSet(PdFader* f, int alpha);
void pdFadeStart(PdFader* f, int alpha, int frames);
bool pdFadeIsBusy(const PdFader* f);
void pdFadeUpdate(PdFader* f);
void pdFadeDraw(PdFader* f, Os2dGroup* group);

constexpr int kPdResourceCount = 24;
constexpr int kPdCommonScreens = 12;
constexpr int kPdDrawGroups = 9;
constexpr uint32_t kPdCommonMask = 2;

struct PdModule {
    PdModeSwitch sw;
    PdView view;
    PdataStore store;
    UtlSavedataRequest saveRequest;
    int32_t isLoad;
    char* detail;
    uint8_t* buffer;
    uint32_t bufferSize;
    int32_t loadAnswer;
    int32_t saveStep;  // save and load pop-ups: 0 start, 1 running
    FileEntry resources[kPdResourceCount];
    Os2dGroup* groups[kPdDrawGroups];
    SswScreen screens[kPdCommonScreens];
    ValueDrawTime time;
    int32_t timeShown;
    PdFader fader;
    const PdModeRow* modes;
};

// The module's steps, apart so that tests can drive them frame by frame.
// Row i of the twelve common screens' table.
SswScreenRowBind pdCommonRow(int i);
PdModule* pdModuleStart(const PdModeRow* modes);
// One frame of the main loop (update step when `update`, draw, switch step).
void pdModuleFrame(PdModule* m, bool update);
// Fade-out, the last mode's leave and the teardown.
void pdModuleEnd(PdModule* m);
PdModule* pdModuleGet();

// Runs the module with a mode table; returns -2 (back).
int32_t mdlUtlPdMainWith(const PdModeRow* modes);
int32_t mdlUtlPdMain(int32_t, int32_t);
// The diary's own modes (top, months, years, totals, graphs, statistics).
extern const PdModeRow kPdModes[kPdModeExit];
// Pop-ups 2..11 belong to the modes: each mode hooks its own while entered.
void mdlUtlPdSetModePopup(int id, int (*fn)(uint32_t, uint32_t));
int32_t mdlUtlPdSetMode(int32_t id);
int32_t mdlUtlPdGetPrevMode();
void mdlUtlPdSetRefresh();
int32_t mdlUtlPdGetRefresh();
void mdlUtlPdClearRefresh();
void mdlUtlPdSetPopupDone();
int32_t mdlUtlPdGetPopupDone();
void mdlUtlPdClearPopupDone();
void mdlUtlPdSetFrame(PdView* view);
void mdlUtlPdValueColor(ValueDraw* display, int32_t value);
// The module's four fades: 0 to 0 over 15, 1 to 128 over 15, 2 to 0 over 30, 3 to 255 over 30.
void mdlUtlPdFade(int which);
SswScreen* mdlUtlPdCommonScreen(int n);

int mdlUtlPdSaveStart();
int mdlUtlPdSavePoll();
int mdlUtlPdLoadStart(int quiet);
int mdlUtlPdLoadPoll();
void mdlUtlPdLoadClose();
