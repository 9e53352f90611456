// The screen controller: every interactive screen is a vector movie in a
// screen record. Modules post requests, poll states and react to events; the
// controller steps the movies, feeds them keys, exchanges bound values and
// turns their commands into requests or events.
#pragma once
#include <cstdint>

#include "zekos/src/osmem.h"
#include "zekos/src/pspsswplayer.h"

enum : uint32_t {
    kSswOpen = 0x1,
    kSswKeep = 0x2,
    kSswEnded = 0x4,
    kSswPlaying = 0x8,
    kSswTakesInput = 0x10,
    kSswKeysOff = 0x20,
    kSswFocus = 0x40,
    kSswRenderOnce = 0x80,
    kSswClosing = 0x100,
    kSswWaiting = 0x200,
    kSswFontOn = 0x400,
};

// Requests (bit n of a screen's request word).
enum : int {
    kSswReqStart = 0,
    kSswReqPause = 1,
    kSswReqPlay = 2,
    kSswReqGoto = 3,
    kSswReqContinue = 4,
    kSswReqKey9 = 5,
    kSswReqKey8 = 6,
    kSswReqStop = 7,
    kSswReqQuit = 8,
    kSswReqWait = 9,
    kSswReqFontOn = 10,
    kSswReqFontOff = 11,
    kSswReqKeysOn = 12,
    kSswReqKeysOff = 13,
    kSswReqFocus = 14,
    kSswReqDropFocus = 15,
    kSswStartRegister = 16,  // start request of a row: register only
    kSswStartNone = 17,      // start request of a row: open without a request
};

struct SswBinding {
    char name[10];
    uint16_t flags;  // bit 0 push the program value when the movie creates the variable; bit 1 used this pass
    int32_t* value;
};

struct SswSoundHandlers {
    void (*move)();
    void (*ok)();
    void (*cancel)();
    void (*disable)();  // "disable" and "error"
};

struct SswScreenRow {
    uint32_t groups;
    uint8_t entry;  // 0xFF: no screen
    uint8_t start;
    uint8_t input;
    uint8_t rateDivisor;
    uint8_t drawGroup;
    uint16_t depth;
};
struct SswScreenRowBind {
    SswScreenRow row;
    const SswBinding* bindings;
    uint16_t bindingCount;
    const SswSoundHandlers* sound;
};

struct SswScreen;
using SswCloseCallback = void (*)(SswScreen* screen);

struct SswScreen {
    ListNode node;
    SswPlayer player;
    SswBinding* bindings;
    uint16_t bindingCount;
    uint32_t requests;
    uint32_t state;
    uint32_t groups;
    Os2dGroup* drawGroup;
    int32_t gotoFrame;
    int32_t rateDivisor;
    uint32_t drawBuffer;
    const SswSoundHandlers* sound;
    SswCloseCallback closeCallback;
    const SswScreenRowBind* bindingSource;
    const void* movieData;
    uint32_t movieSize;
    uint32_t inputFlag;
    int32_t openRate;
    Os2dGroup* openGroup;
    uint16_t depth;
    char name[32];
    int16_t x, y;
};

struct UtlSswWork;

void utlSswInit(UtlSswWork* work);
void utlSswTerm();
uint32_t utlSswGetWorkSize();

int utlSswOpen(SswScreen* s, const void* data, uint32_t size, const char* name, int start, int input, int rate,
               Os2dGroup* group, int depth);
int utlSswRegister(SswScreen* s, const void* data, uint32_t size, const char* name, int start, int input, int rate,
                   Os2dGroup* group, int depth);
int utlSswReopen(SswScreen* s);
// The pack's size bounds its entries (see utlPackOpen).
int utlSswOpenScreens(const void* pack, uint32_t packSize, SswScreen* screens, int count, const SswScreenRow* rows,
                      int rowCount, Os2dGroup* const* groups, int keep);
int utlSswOpenScreensBind(const void* pack, uint32_t packSize, SswScreen* screens, int count,
                          const SswScreenRowBind* rows, int rowCount, Os2dGroup* const* groups, int keep);
void utlSswSetValueTable(SswScreen* s, SswBinding* bindings, uint16_t count);
void utlSswSetValueEx(SswScreen* s, const char* name, uint16_t flags);
void utlSswSetValue(SswScreen* s, const char* name);

void utlSswRequest(SswScreen* s, int n);
void utlSswRequestGroup(uint32_t mask, int n);
void utlSswGotoFrame(SswScreen* s, int frame);
void utlSswSetPos(SswScreen* s, int x, int y);
void utlSswSetInput(uint32_t padWord);
void utlSswUpdate();
void utlSswPutValues(SswScreen* s);
void utlSswGetValues(SswScreen* s);
const SswSoundHandlers* utlSswSetSoundHandlers(SswScreen* s, const SswSoundHandlers* table);
void utlSswSetCloseCallback(SswScreen* s, SswCloseCallback callback);
void utlSswSetGroupMask(SswScreen* s, uint32_t set, uint32_t clear);
void utlSswMoveToTop(SswScreen* s);

void utlSswStop(SswScreen* s);
void utlSswClose(SswScreen* s);
void utlSswCloseGroup(uint32_t mask);

SswScreen* utlSswFind(const char* name);
bool utlSswIsOpen(const SswScreen* s);
bool utlSswIsRunning(const SswScreen* s);
bool utlSswIsIdle(const SswScreen* s);
bool utlSswIsWaiting(const SswScreen* s);
bool utlSswIsFontOn(const SswScreen* s);
bool utlSswHasFocus(const SswScreen* s);
bool utlSswAnyFocus();
bool utlSswClearFocus();

// Screen events: commands the controller does not carry out itself.
struct SswEvent {
    ListNode node;
    char screen[16];
    char command[16];
    char argument[16];
};
struct SswEventRow {
    const char* screen;  // null matches anything
    const char* command;
    const char* argument;
    void (*handler)();
};
struct UtlSswEventWork;

void utlSswEventInit(UtlSswEventWork* work);
void utlSswEventTerm();
void utlSswEventPost(SswScreen* screen, const char* screenName, const char* command, const char* argument);
void utlSswEventFree(SswEvent* event);
const char* utlSswEventField(const SswEvent* event, int n);
void utlSswEventDispatch(const SswEventRow* rows, int rowCount, int dropUnmatched);
// The event whose handler runs (null outside a dispatch): rows share handlers.
SswEvent* utlSswEventCurrent();
// The first pending event (null when none): for modules that read events themselves.
SswEvent* utlSswEventFirst();
