/*
 * Supplies the casino scene base with the FreeCell table's scene number, resource and state.
 */
#include "scene/casino/freecell/SceneFreecell.h"

#include "scene/casino/freecell/FreecellResource.h"
#include "scene/casino/freecell/FreecellState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneFreecell)

SceneFreecell::SceneFreecell() {}
SceneFreecell::~SceneFreecell() {}
int SceneFreecell::GetSceneId() { return kSceneId; }
CasinoResource* SceneFreecell::NewResource() { return new FreecellResource(this); }
// The cast is unchecked, so resource_ must already hold the object from NewResource; the state
// number is ignored.
CasinoState* SceneFreecell::NewState(int) { return new FreecellGameState(static_cast<FreecellResource*>(resource_)); }
