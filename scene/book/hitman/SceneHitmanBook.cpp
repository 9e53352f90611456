/*
 * Applies the overlay's static-init and scene-constructor macros to SceneHitmanBook.
 */
#include "scene/book/hitman/SceneHitmanBook.h"

#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

OVERLAY_SCENE_CONSTRUCTOR(SceneHitmanBook)
