#include "host/Screen.h"

#include "host/SceneManager.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/ScreenControl.h"

namespace {
int g_lastPosted = 0;
int g_posts = 0;
void ResetScreen() {
    g_lastPosted = 0;
    g_posts = 0;
}
StandIn::Module g_screenModule("Screen", &ResetScreen);
}  // namespace

Screen* GetScreen() {
    static Screen screen;
    return &screen;
}

// The stand-in's screen takes a posted value as the hand-over to the scene
// the poster queued: with one pending, the running scene ends for it.
void Screen::PostValue(Screen* /*screen*/, int value) {
    HOST_CALL(value);
    g_lastPosted = value;
    ++g_posts;
    SceneManager* scenes = GetSceneManager();
    if (value != 0 && scenes->GetPendingScene() && !scenes->IsChanging()) scenes->EndScene(3);
}

int ScreenControl::LastPostedValue() { return g_lastPosted; }
int ScreenControl::PostCount() { return g_posts; }
