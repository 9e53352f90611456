/*
 * Provides one shared overlay that always reports itself closed.
 */
#include "host/SceneOverlay.h"

#include "host/Trace.h"

int SceneOverlay::IsOpen() { return HOST_RETURN(0); }
SceneOverlay* GetSceneOverlay() {
    static SceneOverlay overlay;
    return &overlay;
}
