#include "hostcore/StandInModule.h"
#include "hostcore/control/StandIn.h"

#include "host/Trace.h"
#include "hostcore/control/AdhocSocketControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/control/TownPeersControl.h"

namespace {
std::vector<StandIn::Module*>& ModuleRegistry() {
    static std::vector<StandIn::Module*> modules;
    return modules;
}
}  // namespace

namespace StandIn {
Module::Module(const char* n, Fn r, Fn u, HeldFn h) : name(n), reset(r), overlayUnloaded(u), held(h) {
    ModuleRegistry().push_back(this);
}

void Reset() {
    for (Module* m : ModuleRegistry())
        if (m->reset) m->reset();
}

void OverlayUnloaded() {
    for (Module* m : ModuleRegistry())
        if (m->overlayUnloaded) m->overlayUnloaded();
}

void BeginFrame(uint32_t frame) {
    FrameClockControl::Advance();
    PadControl::ApplyScriptFrame(frame);
    MessageWindowControl::FrameUpdate();
    GameMenuControl::FrameUpdate();
    SaveDataDialogControl::FrameUpdate();
    ResourceControl::FrameUpdate();
    HostTrace::BeginFrame(frame);
    TownPeersControl::Deliver(frame);
    AdhocSocketControl::BeginFrame();
}

std::vector<HeldPointer> HeldPointers() {
    std::vector<HeldPointer> out;
    std::vector<const void*> held;
    for (Module* m : ModuleRegistry()) {
        if (!m->held) continue;
        held.clear();
        m->held(&held);
        for (const void* p : held) out.push_back(HeldPointer{m->name, p});
    }
    return out;
}

std::vector<std::string> Modules() {
    std::vector<std::string> out;
    for (Module* m : ModuleRegistry()) out.push_back(m->name);
    return out;
}
}  // namespace StandIn
