/*
 * Init ignores its argument and returns the current town state.
 */
#include "scene/city/CityStub.h"

#include "scene/city/CityState.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

city::CityState* CityStub::Init(CityResourceNames*) { return city::CityState::Current(); }
