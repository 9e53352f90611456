#include "scene/common/arbeit/StelboCamera.h"

#include "host/Graphics.h"

void StelboCamera::ApplyProjection(const Camera& camera) { Graphics::SetProjectionMatrix(&camera.projection); }
