/*
 * Keeps two independent flags, one for the loading screen and one for the busy sign, and records
 * the requests that change them. Start and Show both make IsRunning true at once; the delay is
 * recorded but not waited for.
 */
#include "host/LoadingScreen.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
bool g_running = false;
bool g_busyShown = false;
void ResetLoadingScreen() { g_running = g_busyShown = false; }
StandIn::Module g_loadingScreenModule("LoadingScreen", &ResetLoadingScreen, &ResetLoadingScreen);
}  // namespace

namespace LoadingScreen {
void Prepare() { HOST_CALL(); }
void Start(int delayFrames) {
    g_running = true;
    HOST_CALL(delayFrames);
}
void Stop() {
    g_running = false;
    HOST_CALL();
}
bool IsRunning() { return g_running; }
void Show() {
    g_running = true;
    HOST_CALL();
}
void Hide() {
    g_running = false;
    HOST_CALL();
}
void ShowBusy() {
    g_busyShown = true;
    HOST_CALL();
}
void HideBusy() {
    g_busyShown = false;
    HOST_CALL();
}
bool IsBusyShown() { return g_busyShown; }
}  // namespace LoadingScreen
