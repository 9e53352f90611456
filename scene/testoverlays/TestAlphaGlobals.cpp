/*
 * Traces its static initialiser, then builds two named globals in a fixed order; the alpha scene
 * reports the first one's name.
 */
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/testoverlays/TestOverlay.h"

OVERLAY_GLOBAL_OBJECT(TestGlobal, g_alphaFirst)
OVERLAY_GLOBAL_OBJECT(TestGlobal, g_alphaSecond)

static void ConstructGlobals() {
    RecordStaticInit("TestAlphaGlobals");
    OVERLAY_GLOBAL_CONSTRUCT(g_alphaFirst, "first");
    OVERLAY_GLOBAL_CONSTRUCT(g_alphaSecond, "second");
}
OVERLAY_STATIC_INIT_PLAIN_EX(ConstructGlobals)
