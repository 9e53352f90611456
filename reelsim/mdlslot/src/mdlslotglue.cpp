/*
 * Joins three parties: the machine driver calls in through a table of plain functions, the current
 * SlotApp receives those calls, and the shell supplies button state. Every entry point asks for
 * the application anew and does nothing useful without one. A machine step clears the inputs,
 * feeds the pad unless automatic play holds it off, then runs the application. The small glue
 * block carries the driver pointer and the automatic-play switch between steps, so it has to be
 * created before automatic play can start.
 */
#include "mdlslot/src/mdlslotglue.h"

#include <chrono>
#include <cstdio>
#include <new>

#include "mdlslot/src/Application.h"
#include "mdlslot/src/mdlslot.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ossnd.h"

namespace {

// Null before mdlSlotGlueCreate, after mdlSlotGlueFree and when the allocation failed, so users
// test it first.
SlotGlue* g_glue = nullptr;
uint32_t (*g_seedSource)() = nullptr;

// The machine's seed comes from the clock, not the C library's generator:
// nothing seeds that one, so its first number is the same in every run and
// every visit (the program starts afresh for each) would play the same
// machine. The runner's --seed gives a fixed one.
uint32_t ClockSeed() {
    // The XOR of both tick counts is cut to its low 32 bits, the part that changes fastest.
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count() ^
                    std::chrono::system_clock::now().time_since_epoch().count());
}

// Each entry forwards to the instance and answers 0, except the medal pair.
template <void (SlotApp::*Op)()>
int32_t Forward(int32_t, int32_t, int32_t) {
    // An event that arrives while no application exists is dropped, and the driver still gets 0.
    if (SlotApp* app = SlotAppCurrent()) (app->*Op)();
    return 0;
}
template <void (SlotApp::*Op)(int)>
int32_t ForwardArg(int32_t a, int32_t, int32_t) {
    if (SlotApp* app = SlotAppCurrent()) (app->*Op)(a);
    return 0;
}
int32_t None(int32_t, int32_t, int32_t) { return 0; }
int32_t Take(int32_t n, int32_t, int32_t) {
    SlotApp* app = SlotAppCurrent();
    return app ? app->TakeMedal(n) : 0;
}
int32_t Has(int32_t, int32_t, int32_t) {
    SlotApp* app = SlotAppCurrent();
    return app ? app->HasMedals() : 0;
}

// The position in the table is the event number, so entries must not be moved or left out; an
// event without work gets None. Entry 20 is a null pointer, not None, and cannot be called.
const MachineCallbacks kCallbacks = {{
    None,                                     // 0 setting confirmed
    Forward<&SlotApp::OnGameReady>,           // 1
    None,                                     // 2 medal inserted
    Forward<&SlotApp::OnBet>,                 // 3
    Forward<&SlotApp::OnReplayBet>,           // 4
    Forward<&SlotApp::OnMedalBet>,            // 5 inserted medal bet
    Forward<&SlotApp::OnMedalBet>,            // 6
    Forward<&SlotApp::OnLever>,               // 7
    None,                                     // 8
    Forward<&SlotApp::OnAim>,                 // 9
    ForwardArg<&SlotApp::OnStopPress>,        // 10
    None,                                     // 11 reel stopped
    Forward<&SlotApp::OnAllStopped>,          // 12
    ForwardArg<&SlotApp::OnPrize>,            // 13
    ForwardArg<&SlotApp::OnCreditIn>,         // 14
    ForwardArg<&SlotApp::OnMedalOut>,         // 15
    ForwardArg<&SlotApp::OnGameEnd>,          // 16
    Take,                                     // 17
    Has,                                      // 18
    None,                                     // 19
    nullptr,                                  // 20: no entry
}};

}  // namespace

void mdlSlotGlueCreate() {
    // A second call keeps the existing block, with its driver and automatic-play state.
    if (g_glue) return;
    g_glue = static_cast<SlotGlue*>(osMemAlloc(0, sizeof(SlotGlue), "glue", __LINE__));
    if (g_glue) *g_glue = SlotGlue{nullptr, 0};
}

void mdlSlotGlueFree() {
    if (g_glue) osMemFree(0, g_glue);
    g_glue = nullptr;
}

SlotGlue* mdlSlotGlue() { return g_glue; }

const MachineCallbacks* mdlSlotCallbacks() { return &kCallbacks; }

void mdlSlotMachineStep() {
    SlotApp* app = SlotAppCurrent();
    if (!app) return;
    app->inputBits = 0;
    // Fetched at the first step that has both block and application, then kept for the life of the
    // block.
    if (g_glue && !g_glue->driver) g_glue->driver = app->Driver();
    // Without a glue block the pad is still fed; only a set autoMode holds it back.
    if (!g_glue || !g_glue->autoMode) mdlSlotFeedPad();
    app->Update(1.0f / 60.0f);
}

void mdlSlotFeedPad() {
    SlotApp* app = SlotAppCurrent();
    if (!app) return;
    const uint32_t held = osPadGetHold();
    // Stops follow the mask of buttons held over a closing window; bets and
    // the lever do not.
    const uint32_t b = held & ~mdlSlotGetMaskedButtons();
    // Each stop is reported every step, as 1 or 0, so a release reaches the application too.
    app->PressStop(0, (b & kPadSquare) ? 1 : 0);
    app->PressStop(1, (b & kPadCross) ? 1 : 0);
    app->PressStop(2, (b & kPadCircle) ? 1 : 0);
    // R wins over L: with both held only the bet of 3 is sent. With neither held, the release goes
    // out as PressBet(1, 0).
    if (held & kPadR) app->PressBet(3, 1);
    else app->PressBet(1, (held & kPadL) ? 1 : 0);
    // The stick is asked only while Down is not held; either one pulls the lever.
    if (!(held & kPadDown) && mdlSlotStickLever()) app->PressLever(1);
    else app->PressLever((held & kPadDown) ? 1 : 0);
}

void mdlSlotStartAutoPlay() {
    SlotApp* app = SlotAppCurrent();
    // Nothing is changed unless both block and application exist, so the application's flags and
    // the switch are set together.
    if (!g_glue || !app) return;
    app->SetAutoPlay(1);
    app->autoRunning = 1;
    app->autoUntilBonus = 1;
    g_glue->autoMode = 1;
}

void mdlSlotStopAutoMode() {
    // Clears the switch alone, so the pad is fed again from the next step; the application's own
    // automatic-play fields stay as they are.
    if (g_glue) g_glue->autoMode = 0;
}

void mdlSlotDrawMachine() {
    if (SlotApp* app = SlotAppCurrent()) app->Draw(0, 0);
}

uint32_t mdlSlotSeed() { return g_seedSource ? g_seedSource() : ClockSeed(); }

// Passing null goes back to the clock seed.
void mdlSlotSetSeedSource(uint32_t (*source)()) { g_seedSource = source; }

void mdlSlotMachineSound(void*, const MachineSoundOp& op) {
    switch (op.kind) {
        case MachineSoundOp::kPlay:
            osSndMachPlay(op.channel, op.value, op.looped ? 1 : 0);
            break;
        case MachineSoundOp::kStop:
            osSndMachStop(op.channel);
            break;
        case MachineSoundOp::kSetLevel:
            osSndMachSetLevel(op.channel, op.value, op.time);
            break;
    }
}

void mdlSlotMachineMessage(const char* text) { std::printf("slot machine: %s\n", text); }
