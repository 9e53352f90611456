// The hall data as a module: one work block, the four application states
// run through a state table, the common screen, the fader and the utility
// save of the record set.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpdmodule.h"
#include "mdlutl/src/utlfile.h"
#include "mdlutl/src/utlhdata.h"
#include "zekos/src/os2d.h"
#include "zekutl/src/utlsavedata.h"
#include "zekutl/src/utlssw.h"
#include "zekutl/src/utlsswpos.h"
#include "zekutl/src/utlvaluedraw.h"

constexpr int kHdFileCount = 21;
constexpr int kHdDrawGroups = 9;
constexpr int kHdStateEnd = 5;

enum HdFile {
    kHdFileBackDelete = 0,
    kHdFileBackLoad = 1,
    kHdFileBackSave = 2,
    kHdFileIcon0 = 3,
    kHdFilePic1 = 4,
    kHdFileCheck = 5,
    kHdFileCommon = 10,
    kHdFileEdit = 11,
    kHdFileList = 12,
    kHdFileView = 18,
    kHdFileTime = 20,
};

// One row per application state; any hook may be missing.
struct HdStateRow {
    void (*enter)(HallStore* store, FileEntry* files);
    void (*leave)();
    void (*frame)();
    void (*update)();
};

struct HdModule {
    int32_t state, next, prev;
    int32_t phase;  // 0 entering, 1 running, 2 change requested
    FileEntry files[kHdFileCount];
    Os2dGroup* groups[kHdDrawGroups];
    int32_t editCode;  // 0/1 new hall, 2 retry after the demonstration, 3 edit a hall
    uint32_t date;
    uint8_t unsaved;
    uint8_t returnRequest;
    HallStore store;
    UtlSavedataRequest request;
    int32_t isLoad;
    uint8_t* image;
    uint32_t imageSize;
    char* detail;
    int32_t loadAnswer;
    int32_t popupStep;  // save and load pop-ups: 0 start, 1 running
    int32_t running;
    SswScreen common;
    ValueDrawTime time;
    int32_t timeShown;
    PdFader fader;
    struct HdSelect* select;
    SswScreen hallPopup[2];
    SswScreenRowBind hallPopupRows[2];
    SswBinding hallPopupBinding;
    int32_t hallPopupResult;
    int32_t hallPopupOpen;
    const HdStateRow* states;
};

// The module's steps, apart so that tests can drive them frame by frame.
HdModule* hdModuleStart(const HdStateRow* states);
void hdModuleFrame(HdModule* m);
void hdModuleEnd(HdModule* m);
HdModule* hdModuleGet();
// A screen value bound to a program variable.
SswBinding hdBinding(const char* name, int32_t* value);
// The named position groups of pack entry `entry` of a screen pack: the
// positions (free with utlSswPosFreeGroups), or null when the entry or any
// object is missing.
int16_t (*hdLoadPositionGroups(const FileEntry& pack, int entry, const SswPosGroup* groups, int count,
                               SswPosGroupOut* out))[2];
// Fills every cell of a number display with dashes (a value not known).
void hdValueDashes(ValueDraw* display);
int32_t mdlUtlHallMainWith(const HdStateRow* states);
int32_t mdlUtlHallMain(int32_t, int32_t);

void hdSetNextState(int32_t state);
void hdRequestReturn();
bool hdIsReturnRequested();
void hdClearReturn();
void hdFadeIn();
void hdFadeOut();
void hdHalfFade(int alpha);
bool hdFadeBusy();
void hdStopStream();
void hdSetToday(uint32_t* date);
void hdSetDateFromHall(const HallEntry* entry);
void hdSetUnsaved();

int hdSaveStart();
int hdSaveFinish();
int hdLoadStart(int automatic);
int hdLoadPoll();
void hdLoadClose();
