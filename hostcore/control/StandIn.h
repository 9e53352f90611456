// The stand-in's own control (tests and the runner).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace StandIn {
// Bring every module back to its start state, as a fresh hostcore would be.
void Reset();
// The resident overlay is about to go (its scene already destroyed): every
// module destroys the overlay's objects it owns. The loader calls this before
// the overlay's global destructors run and its image is unloaded.
void OverlayUnloading();
// The resident overlay is gone: every module forgets what it registered.
// The loader calls this after unloading an image.
void OverlayUnloaded();
// hostcore's work at the start of a frame, before the scene's Update: the
// clock moves on, the pad script's line for `frame` is applied, the host's
// windows and menus take their turn and the trace numbers what follows.
// The runner and the frame-cost benchmarks share it, so a benchmark's frame
// is the runner's.
void BeginFrame(uint32_t frame);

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
