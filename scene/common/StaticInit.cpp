#include "scene/common/StaticInit.h"

#include "common/bytes/Bytes.h"

OVERLAY_STATIC_INIT_PLAIN()

// Bounds of this image's initialiser table, made by the linker. Hidden, so a
// loaded image sees its own table and not the one of the program loading it.
extern "C" {
extern const StaticInitFn __start_hs_sinit[] __attribute__((visibility("hidden")));
extern const StaticInitFn __stop_hs_sinit[] __attribute__((visibility("hidden")));
}

void SetFileConstants(FileConstants* c) {
    c->twoPi = FloatFromBits(0x40C90FDBu);
    c->inv1023 = FloatFromBits(0x3A802008u);
    Vector3Set(&c->zero, 0.0f, 0.0f, 0.0f);
    Vector3Set(&c->one, 1.0f, 1.0f, 1.0f);
}

const StaticInitFn* StaticInitTableBegin() { return __start_hs_sinit; }
const StaticInitFn* StaticInitTableEnd() { return __stop_hs_sinit; }

void RunStaticInitialisers() {
    for (const StaticInitFn* f = StaticInitTableBegin(); f != StaticInitTableEnd(); ++f) (*f)();
}
