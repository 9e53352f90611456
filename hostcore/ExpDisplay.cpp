/*
 * Times the level-up display: either show call starts a countdown, Update runs it down by dt, and
 * IsBusy reports 1 while time is left.
 */
#include "host/ExpDisplay.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
void ResetExpDisplay() { GetExpDisplay()->Reset(); }
StandIn::Module g_expDisplayModule("ExpDisplay", &ResetExpDisplay);
}  // namespace

void ExpDisplay::SetLayout(const CseRef& layout) {
    HOST_CALL(static_cast<const void*>(layout.get()));
    layout_ = layout;
}
int ExpDisplay::IsBusy(int which) const { return HOST_RETURN(shown_ > 0.0f ? 1 : 0, which); }
void ExpDisplay::Update(float dt) {
    // The last step may go below zero, so time left is tested as greater than zero.
    if (shown_ > 0.0f) shown_ -= dt;
}
void ExpDisplay::Draw() { HOST_CALL(); }
void ExpDisplay::Reset() {
    shown_ = 0.0f;
    layout_.reset();
}
void ExpDisplay::ShowLevelUp(int track, int level, int points) {
    HOST_CALL(track, level, points);
    // A second call restarts the time instead of adding to it.
    shown_ = kShowSeconds;
}
void ExpDisplay::ShowStyleLevelUp(int style, int fromLevel, int toLevel, int flags) {
    HOST_CALL(style, fromLevel, toLevel, flags);
    shown_ = kShowSeconds;
}
ExpDisplay* GetExpDisplay() {
    static ExpDisplay display;
    return &display;
}
void ReleaseExpDisplay() { HOST_CALL(); }
