// The system modules: the development menus, the boot chain (maker logo,
// title and its demo movies) and the movie modules.
#pragma once
#include <cstdint>

struct SswPlayer;

int32_t mdlRootMain(int32_t, int32_t);
int32_t mdlDebugMenuMain(int32_t, int32_t);
int32_t mdlModuleListMain(int32_t, int32_t);
int32_t mdlBootMain(int32_t, int32_t);
int32_t mdlMakerLogoMain(int32_t, int32_t);
int32_t mdlTitleMain(int32_t, int32_t);
int32_t mdlTitleDemoMain(int32_t, int32_t);
int32_t mdlOpMovieMain(int32_t, int32_t);
int32_t mdlDummyMain(int32_t, int32_t);
int32_t mdlTutoSlot00Main(int32_t, int32_t);
int32_t mdlTutoSlot01Main(int32_t, int32_t);
int32_t mdlTutoDiaryMain(int32_t, int32_t);
int32_t mdlTutoAnalyzerMain(int32_t, int32_t);
int32_t mdlTutoMiniGameMain(int32_t, int32_t);
int32_t mdlTutoMachineMain(int32_t, int32_t);
int32_t mdlTutoHistoryMain(int32_t, int32_t);

// A menu over `count` module ids: up and down move the cursor (wrapping),
// CIRCLE chooses; the cursor is kept in *cursorStore when one is given.
int32_t mdlMenu(const int32_t* list, int32_t count, int32_t* cursorStore);

// Steps a movie screen n times, carrying out the title commands of each
// step, and draws it into buffer `parity`: 1 when a "next" ended the screen.
int32_t mdlScreenStep(SswPlayer* player, int n, int parity);
int32_t mdlTitleCommands(SswPlayer* player);

// The title's game-started flag and the demo movie the title demo plays next.
bool mdlTitleGameStarted();
int32_t mdlTitleDemoNext();

// Cursors, flag and demo index back to their start (tests).
void mdlSystemResetForTests();
