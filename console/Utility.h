// Stand-in for the console's system utilities: the save-data utility (a store
// of directories on the host), the message dialog and the on-screen keyboard.
// Each goes through the status sequence 1 (initialising), 2 (visible),
// 3 (quitting), 4 (finished), 0 (shut down), moving from 1 and from 4 at the
// next vertical blank; the user's answers are scripted (console/Control.h).
#pragma once
#include <cstdint>

namespace console {

enum : int {
    kUtilityErrorBusy = -0x7FFC0001,
    kUtilityErrorBadParam = -0x7FFC0002,
    kUtilityErrorBadStatus = -0x7FFC0003,
};

struct UtilityCommon {
    uint32_t size;
    int language, buttonSwap;
    int graphicsThread, accessThread, fontThread, soundThread;
    int result;  // written when the utility finishes
};

// Save data. Results: 0 success, 1 cancelled by the user, 2 nothing chosen
// (lists without data), the negative codes below for errors.
enum : int {
    kSavedataResultCancel = 1,
    kSavedataResultNoSelection = 2,
    kSavedataErrorNoData = -0x7FFB0001,
    kSavedataErrorBroken = -0x7FFB0002,
    kSavedataErrorNoSpace = -0x7FFB0003,
    kSavedataErrorParam = -0x7FFB0004,
};

struct SavedataFile {
    void* buffer;
    uint32_t bufferSize, size, reserved;
};

struct SavedataParams {
    UtilityCommon base;
    int mode;  // 0 auto-load, 1 auto-save, 2 load, 3 save, 4 list-load, 5 list-save, 6 list-delete, 7 all-delete, 8
               // sizes
    int overwrite;
    char gameName[16];
    char saveName[20];
    const char (*saveNameList)[20];  // ended by an empty name
    char fileName[16];
    void* dataBuf;
    uint32_t dataBufSize, dataSize;
    const char* title;
    const char* saveTitle;
    const char* detail;
    int parentalLevel;
    SavedataFile icon0, icon1, pic1, snd0;
    SavedataFile newDataIcon;
    const char* newDataTitle;
    uint8_t key[16];
    int secureVersion;
    // Records of the sizes operation (8): free space, data information, used space.
    uint32_t* freeSpace;  // 5 words
    char* dataInfo;       // 64 bytes: game name (16), save name (20)
    uint32_t* usedSpace;  // 7 words: [1] = kilobytes the save needs
};

int SavedataInitStart(SavedataParams* params);
int SavedataGetStatus();
int SavedataUpdate(int speed);
int SavedataShutdownStart();

// Message dialog. Buttons: 0 none, 1 yes, 2 no, 3 back.
enum : int { kDialogModeError = 0, kDialogModeText = 1 };
enum : int { kDialogOptionText = 0x1, kDialogOptionYesNo = 0x10, kDialogOptionDefaultNo = 0x100 };

struct MsgDialogParams {
    UtilityCommon base;
    int mode;
    uint32_t errorValue;
    char message[512];
    int options;
    int buttonPressed;
};

int MsgDialogInitStart(MsgDialogParams* params);
int MsgDialogGetStatus();
int MsgDialogUpdate(int speed);
int MsgDialogShutdownStart();

// On-screen keyboard. Field results: 0 unchanged, 1 cancelled, 2 changed.
struct OskField {
    int language;
    int inputType;  // 0 any, 15 Latin letters, digits and symbols, 1 Latin digits
    int lines;
    const uint16_t* description;
    const uint16_t* initialText;
    uint16_t* outText;
    int outTextLength;  // characters, the terminator included
    int result;
};

struct OskParams {
    UtilityCommon base;
    int fieldCount;
    OskField* fields;
};

int OskInitStart(OskParams* params);
int OskGetStatus();
int OskUpdate(int speed);
int OskShutdownStart();

// The language and button layout the system's own overlays (volume, the home
// menu) use; kept for a test to read.
int ImposeSetLanguageMode(int language, int button);

}  // namespace console
