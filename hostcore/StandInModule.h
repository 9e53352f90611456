// How a stand-in module joins the lifecycle: one static object where the
// module is defined,
//
//     static StandIn::Module module("Sound", &ResetSound, &ForgetOverlay, &ListHeld);
//
// and StandIn::Reset / StandIn::OverlayUnloaded reach it with no list to keep.
#pragma once
#include <vector>

namespace StandIn {
class Module {
public:
    typedef void (*Fn)();
    typedef void (*HeldFn)(std::vector<const void*>* out);
    // `reset`: back to the start state. `overlayUnloaded`: forget whatever the
    // overlay registered (null: the module keeps nothing of an overlay).
    // `held`: append the outside pointers the module holds.
    Module(const char* name, Fn reset, Fn overlayUnloaded = nullptr, HeldFn held = nullptr);

    const char* name;
    Fn reset;
    Fn overlayUnloaded;
    HeldFn held;
};
}  // namespace StandIn
