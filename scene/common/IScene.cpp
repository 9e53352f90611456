/*
 * Frees an object's block when bit 0 of the flags is set, running no destructor.
 */
#include "host/IScene.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void TrivialDestroy(void* p, unsigned flags) {
    if (p && (flags & 1)) OperatorDelete(p);
}
