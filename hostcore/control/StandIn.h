// The stand-in's own control (tests and the runner).
#pragma once
#include <string>
#include <vector>

namespace StandIn {
// Bring every module back to its start state, as a fresh hostcore would be.
void Reset();
// The resident overlay is gone: every module forgets what it registered.
// The loader calls this after unloading an image.
void OverlayUnloaded();

// A pointer a module still holds that it was given from outside hostcore
// (scene code, resources), with the module's name.
struct HeldPointer {
    const char* module;
    const void* pointer;
};
std::vector<HeldPointer> HeldPointers();
// Names of the registered modules, in registration order.
std::vector<std::string> Modules();
}  // namespace StandIn
