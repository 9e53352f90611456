/*
 * Steps the resource's screen fader by the frame time, if there is a resource.
 */
#include "scene/casino/common/CasinoState.h"

#include "scene/casino/common/CasinoResource.h"

void CasinoState::Update(float dt) {
    if (resource) resource->fader.Update(dt);
}
