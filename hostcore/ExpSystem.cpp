#include "host/ExpSystem.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
ExpSystem g_expSystem;
void ResetExpSystem() { g_expSystem = ExpSystem(); }
// The display and notice are the overlay's.
void ForgetExpSystemOverlay() { g_expSystem.display = nullptr, g_expSystem.notice = nullptr; }
void ListExpSystemHeld(std::vector<const void*>* out) {
    if (g_expSystem.display) out->push_back(g_expSystem.display);
    if (g_expSystem.notice) out->push_back(g_expSystem.notice);
}
StandIn::Module g_expSystemModule("ExpSystem", &ResetExpSystem, &ForgetExpSystemOverlay, &ListExpSystemHeld);
}  // namespace

void ExpSystem::SetOptions(ExpSystem*, int a, int b, int c, int d, int e) { HOST_CALL(a, b, c, d, e); }
void ExpSystem::AddExp(ExpSystem* system, int points) {
    HOST_CALL(points);
    system->totalAdded += points;
    ++system->awards;
}
void ExpSystem::Install(ExpSystem* system, ExpDisplay* display, SkillNotice* notice) {
    HOST_CALL(display, notice);
    system->display = display;
    system->notice = notice;
}
ExpSystem* GetExpSystem() { return &g_expSystem; }
