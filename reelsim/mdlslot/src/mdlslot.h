// Module 1: the slot simulator, a visit to one machine.
#pragma once
#include <cstdint>
#include <string>

// The runner's test screen of the operating layer, shown in place of the visit
// when the runner asks for it.
struct SlotScreenOptions {
    bool testScreen = false;
    int frames = 120;
    std::string disc;
    std::string movie;
    std::string screens;
    std::string records;
    int start = 1;  // the first module
};
struct SlotScreenOutcome {
    int pictureWidth = 0, pictureHeight = 0;
    int framesRun = 0;
    int dialogButton = -1;
    int errors = 0;
    std::string movie;    // the movie's report lines
    std::string screens;  // the screen's report line
    std::string records;  // the record round's report line
};
void mdlSlotSetTestScreen(const SlotScreenOptions* options, SlotScreenOutcome* outcome);
bool mdlSlotTestScreenWanted();
int32_t mdlSlotTestScreenMain();
// The Out fields of a parameter block after a visit that played no game.
void mdlSlotResultsEqualInputs(uint8_t* param);

// 43 (exit) when the game started the simulator, else -2 (back: root).
int32_t mdlSlotMain(int32_t, int32_t);

// The player's tray and purse during a visit.
struct SlotShell {
    int32_t windowOpen;
    int32_t windowWasOpen;
    int32_t number;
    int32_t medals;
    int32_t money;
    int32_t needMedals;
    uint32_t maskedButtons;
    int32_t view;
    uint32_t stickBits, stickNewBits;
    int32_t stickY;
    int32_t pending;
    uint32_t flags;
};
SlotShell* mdlSlotShell();

// Copy in from the parameter block (the machine is set up), one frame of the
// visit (1: the visit ends), and the write-back.
void mdlSlotInit(uint8_t* param);
int32_t mdlSlotStep();
// One frame of the visit as the loop runs it: the step, the cabinet, the
// windows and the 2D layer, between the frame's begin and end; returns the
// step's end. Its own function so that its cost can be counted per frame.
int32_t mdlSlotFrame();
// The visit's 3D set-up: offset, viewport, depth range, scissor, camera, projection, blending.
void mdlSlotSetup3d();
// The 3D library started on the first of the visit's two display lists
// (`listBytes` each), then the set-up above.
void mdlSlotStart3d(void* list, uint32_t listBytes);
void mdlSlotTerm(uint8_t* param);
void mdlSlotCheckWindows();
void mdlSlotReadStick();
bool mdlSlotStickLever();

int32_t mdlSlotTakeMedals(int32_t n);
void mdlSlotCommitMedals();
void mdlSlotAddMedals(int32_t n);
int32_t mdlSlotGetMedals();
void mdlSlotRequestRental();
void mdlSlotRent(SlotShell* shell);
void mdlSlotClearAutoFlag();
bool mdlSlotIsAutoPlay();
uint32_t mdlSlotGetMaskedButtons();
void mdlSlotPlayReelSound();
void mdlSlotStopReelSound();
void mdlSlotPlayPayoutSound();
