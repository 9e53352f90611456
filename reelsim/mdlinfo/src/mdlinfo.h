// The information windows over the machine: the figures window and the
// explanation, rental, no-money and exit windows, each a vector movie that
// reports its events through its command list.
#pragma once
#include <cstdint>

#include "zekos/src/pspsswplayer.h"

struct Os2dGroup;

// Window states (what mdlInfoUpdate returns); 5 ends the visit and stays.
enum : int32_t {
    kInfoNone = 0,
    kInfoExplain = 1,
    kInfoRental = 2,
    kInfoNoMoney = 3,
    kInfoExit = 4,
    kInfoEnd = 5
};

struct InfoWindow {
    void* data;
    int32_t size;
    SswPlayer player;
    SswObject* root;
    int32_t next;  // the next command to read
};

enum InfoFigure {
    kFigMoney,
    kFigNumber,
    kFigMedals,
    kFigGames,
    kFigInterval,
    kFigBB,
    kFigRB,
    kFigVT,
    kFigCount
};

struct InfoWindowSet {
    uint32_t trigger;
    int32_t stickX, stickKey, stickDir, stickFrames;
    Os2dGroup* group;
    InfoWindow windows[5];
    int32_t figures[kFigCount];
    uint8_t changed[kFigCount];
    int32_t redraws[kFigCount];  // how often each figure was redrawn
    int32_t rentalMoney;
    int32_t rentActive, rentFrames, rentRequest;
    int32_t state;
    int32_t parity;
    // Digit objects: row 0 the machine number (3), rows 1..6 medals, games,
    // games since the last bonus, BB, RB, VT (7 each); the rental money (9).
    SswObject* digits[7][7];
    SswObject* money[9];
    // The movies and their tree-change counts when the digits were looked up.
    SswMovie* digitsFrom[2];
    uint32_t digitsAt[2];
};

bool mdlInfoInit(Os2dGroup* group);
void mdlInfoTerm();
InfoWindowSet* mdlInfoSet();
// Looks the digit objects up again (the windows' timelines place them).
void mdlInfoFindDigits();
int32_t mdlInfoUpdate();
void mdlInfoDraw();
void mdlInfoOpenExplain();
void mdlInfoOpenRental();
void mdlInfoOpenNoMoney();
void mdlInfoOpenExit();
void mdlInfoSetMoney(int32_t v);
void mdlInfoSetNumber(int32_t v);
void mdlInfoSetMedals(int32_t v);
void mdlInfoSetGames(int32_t v);
void mdlInfoSetBonusInterval(int32_t v);
void mdlInfoSetBBCount(int32_t v);
void mdlInfoSetRBCount(int32_t v);
void mdlInfoSetVTCount(int32_t v);
bool mdlInfoRentRequested();
void mdlInfoClearRentRequest();
// The next command of a window: kind 0 none left, 1 "snd" (out = the system
// sound), 2 "smsg", 3 "emsg", 4 "jmp", 5 any other; kinds 2..5 give the
// argument, the window event.
int32_t mdlInfoNextCommand(InfoWindow* w, int32_t* sound, const char** argument);
// Digit objects: n objects show the value, units first; the ones above are hidden.
void mdlInfoSetDigits(SswMovie* movie, SswObject* const* objects, int n, int32_t value);
// Eight objects: the low four digits and the ten-thousands beside them.
void mdlInfoSetMoney4(SswMovie* movie, SswObject* const* objects, int32_t value);
