// Message dialog, on-screen keyboard and the running-utility record: one
// system utility runs at a time.
#pragma once
#include <cstdint>

#include "console/Utility.h"

enum : uint32_t { kUtilityKeyboard = 0, kUtilitySavedata = 1, kUtilityDialog = 2, kUtilityNone = 4 };

struct UtilityState {
    uint32_t running;
};

struct DialogRequest {
    const char* text;  // UTF-8, up to 512 bytes; null shows the error code's text
    uint32_t errorCode;
    uint32_t flags;   // bit 1 yes/no with "no" preselected, bit 0 yes/no, else OK
    uint32_t button;  // written on close: 0 none, 1 yes, 2 no, 3 back
};

struct DialogWork {
    console::MsgDialogParams params;
    DialogRequest* request;
    int* doneFlag;
    int done;
};

struct KeyboardField {
    uint32_t kind;  // 0 any, 1 Latin letters, digits and symbols, 2 digits
    const uint16_t* description;
    const uint16_t* initialText;
    uint16_t* output;
    uint32_t outputLength;
    uint32_t lines;
    uint32_t result;  // 0 unchanged, 1 cancelled, 2 changed
};

struct KeyboardWork {
    console::OskParams params;
    console::OskField* fieldData;
    KeyboardField* fields;
    int count;
    int* doneFlag;
    int done;
};

UtilityState* osUtilityInit(UtilityState* work);
void osUtilityTerm();
void osUtilitySetActive(uint32_t n);
uint32_t osUtilityGetActive();

DialogWork* osDialogInit(DialogWork* work);
void osDialogTerm();
int osDialogOpen(DialogRequest* request, int* doneFlag);
int osDialogUpdate(int speed);
bool osDialogIsBusy();
int osDialogGetResult();

KeyboardWork* osKeyboardInit(KeyboardWork* work);
void osKeyboardTerm();
bool osKeyboardOpen(KeyboardField* fields, int count, int* doneFlag);
int osKeyboardUpdate(int speed);
bool osKeyboardIsBusy();

// The common part of every utility's parameter record.
void osUtilityFillCommon(console::UtilityCommon* common, uint32_t size);
