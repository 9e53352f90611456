/*
 * Keeps a list of callback and context pairs and calls them in registration order when Dispatch is
 * given an event kind. Adding, removing, counting and resetting all take g_powerLock, so the list
 * is not read while it changes.
 */
#include "host/PowerEvents.h"

#include <mutex>
#include <utility>
#include <vector>

#include "hostcore/StandInModule.h"
#include "hostcore/control/PowerEventsControl.h"

namespace {
PowerEvents g_events;
std::mutex g_powerLock;
std::vector<std::pair<PowerCallbackFn, void*>> g_callbacks;
}  // namespace

PowerEvents* PowerEventsPtr = &g_events;

int PowerEvents::AddCallback(PowerCallbackFn fn, void* context) {
    std::lock_guard<std::mutex> guard(g_powerLock);
    if (!fn || int(g_callbacks.size()) >= kMaxCallbacks) return -1;
    g_callbacks.emplace_back(fn, context);
    return 0;
}

int PowerEvents::RemoveCallback(PowerCallbackFn fn, void* context) {
    std::lock_guard<std::mutex> guard(g_powerLock);
    // The same pair may be registered twice; one call removes the earliest entry only.
    for (auto it = g_callbacks.begin(); it != g_callbacks.end(); ++it) {
        if (it->first == fn && it->second == context) {
            g_callbacks.erase(it);
            return 0;
        }
    }
    return -1;
}

namespace PowerEventsControl {
void Dispatch(int kind) {
    std::vector<std::pair<PowerCallbackFn, void*>> copy;
    {
        std::lock_guard<std::mutex> guard(g_powerLock);
        copy = g_callbacks;
    }
    // The calls run on the copy with the lock released: std::mutex is not recursive, so a callback
    // that adds or removes entries would otherwise block on itself.
    for (auto& cb : copy) cb.first(kind, cb.second);
}
int Registered() {
    std::lock_guard<std::mutex> guard(g_powerLock);
    return int(g_callbacks.size());
}
}  // namespace PowerEventsControl

namespace {
void ResetPower() {
    std::lock_guard<std::mutex> guard(g_powerLock);
    g_callbacks.clear();
    PowerEventsPtr = &g_events;
}
// Callbacks point into the overlay's code.
StandIn::Module g_powerEventsModule("PowerEvents", &ResetPower, &ResetPower);
}  // namespace
