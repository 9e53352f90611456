// Module 1: the slot simulator.
#pragma once
#include <cstdint>
#include <string>

// What the module shows until the visit is built (the runner's options).
struct SlotScreenOptions {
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

// 43 (exit) when the game started the simulator, else -2 (back: root).
int32_t mdlSlotMain(int32_t, int32_t);
// The Out fields of a parameter block after a visit that played no game.
void mdlSlotResultsEqualInputs(uint8_t* param);
