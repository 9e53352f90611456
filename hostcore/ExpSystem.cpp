/*
 * Adds experience to the player record and manages the one ExpDisplay, which is made on first
 * request. ReleaseExpDisplay and the module reset both destroy it, and the next GetExpDisplay
 * makes a fresh one, so callers shouldn't keep the pointer across either.
 */
#include "host/ExpSystem.h"

#include <boost/shared_ptr.hpp>
#include <memory>

#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
struct ExpSystemState {
    ExpSystem system;
    std::unique_ptr<ExpDisplay> display;
};
ExpSystemState& ExpSystemData() {
    static ExpSystemState state;
    return state;
}
void ResetExpSystem() {
    // The system's pointer doesn't own the display, so it is cleared before the display is
    // destroyed.
    ExpSystemData().system.display = nullptr;
    ExpSystemData().display.reset();
}
StandIn::Module g_expSystemModule("ExpSystem", &ResetExpSystem);
}  // namespace

ExpDisplay::~ExpDisplay() {}
void ExpDisplay::SetLayout(const CseRef& layout) {
    HOST_CALL(layout ? 1 : 0);
    // Only whether a layout was given is remembered; no reference to it is kept.
    hasLayout_ = bool(layout);
}
void ExpDisplay::Reset() {
    HOST_CALL();
    hasLayout_ = false;
    shown_ = 0.0f;
}
int ExpDisplay::IsBusy(int which) const { return HOST_RETURN(shown_ > 0.0f ? 1 : 0, which); }
void ExpDisplay::Update(float dt) {
    if (shown_ > 0.0f) shown_ -= dt;
}
void ExpDisplay::Draw() { HOST_CALL(); }
void ExpDisplay::ShowLevelUp(int track, int level, int points) {
    HOST_CALL(track, level, points);
    shown_ = kShowSeconds;
}
void ExpDisplay::ShowStyleLevelUp(int style, int fromLevel, int toLevel, int flags) {
    HOST_CALL(style, fromLevel, toLevel, flags);
    shown_ = kShowSeconds;
}

ExpSystem::~ExpSystem() {}
void ExpSystem::SetOptions(int a, int b, int c, int d, int e) { HOST_CALL(a, b, c, d, e); }
void ExpSystem::AddExp(int points) {
    HOST_CALL(points);
    GameRecord* player = PlayerDataPtr;
    if (!player) return;
    // Summed in 64 bits and then bounded: 2147483000 plus 1000 stores 2147483647, and 50 plus -80
    // stores 0.
    const int64_t sum = int64_t(player->S32(PlayerData::kExperience)) + points;
    player->SetS32(PlayerData::kExperience, int32_t(sum < 0 ? 0 : sum > INT32_MAX ? INT32_MAX : sum));
}
bool ExpSystem::IsBusy() { return false; }

ExpSystem* GetExpSystem() { return &ExpSystemData().system; }
ExpDisplay* GetExpDisplay() {
    if (!ExpSystemData().display) ExpSystemData().display.reset(new ExpDisplay());
    return ExpSystemData().display.get();
}
void ReleaseExpDisplay() {
    HOST_CALL();
    // Cleared only if it points at the display about to go; a pointer to another display stays.
    if (ExpSystemData().system.display == ExpSystemData().display.get()) ExpSystemData().system.display = nullptr;
    ExpSystemData().display.reset();
}
