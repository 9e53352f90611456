#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Bounds of this module's own lists, made by the linker. Hidden, so a loaded
// module reports its sections and not those of the program that loads it. A
// module without global objects has no "hs_gdtor" section: the weak bounds
// are then null.
extern "C" {
extern const StaticInitFn __start_hs_sinit[] __attribute__((visibility("hidden")));
extern const StaticInitFn __stop_hs_sinit[] __attribute__((visibility("hidden")));
extern const GlobalObjectRecord __start_hs_gdtor[] __attribute__((weak, visibility("hidden")));
extern const GlobalObjectRecord __stop_hs_gdtor[] __attribute__((weak, visibility("hidden")));
}

extern "C" __attribute__((visibility("default"))) void OverlayGetSections(OverlayModuleSections* out) {
    out->staticInitBegin = __start_hs_sinit;
    out->staticInitEnd = __stop_hs_sinit;
    out->destructorBegin = __start_hs_gdtor;
    out->destructorEnd = __stop_hs_gdtor;
}
