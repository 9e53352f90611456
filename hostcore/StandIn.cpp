#include "hostcore/StandInModule.h"
#include "hostcore/control/StandIn.h"

// The module registry only: the frame step (StandInFrame.cpp) reaches every
// module, and the data tools that link the console through this must not.

namespace {
std::vector<StandIn::Module*>& ModuleRegistry() {
    static std::vector<StandIn::Module*> modules;
    return modules;
}
}  // namespace

namespace StandIn {
Module::Module(const char* n, Fn r, Fn u, HeldFn h, Fn ing)
    : name(n), reset(r), overlayUnloaded(u), held(h), overlayUnloading(ing) {
    ModuleRegistry().push_back(this);
}

void Reset() {
    for (Module* m : ModuleRegistry())
        if (m->reset) m->reset();
}

void OverlayUnloading() {
    for (Module* m : ModuleRegistry())
        if (m->overlayUnloading) m->overlayUnloading();
}

void OverlayUnloaded() {
    for (Module* m : ModuleRegistry())
        if (m->overlayUnloaded) m->overlayUnloaded();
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
