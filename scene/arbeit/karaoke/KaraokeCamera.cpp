/*
 * Hands the camera's own projection and view matrices to Graphics by address.
 */
#include "scene/arbeit/karaoke/KaraokeCamera.h"

#include "host/Graphics.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void KaraokeCamera::ApplyProjection() { Graphics::SetProjectionMatrix(&projection); }
void KaraokeCamera::ApplyView() { Graphics::SetViewMatrix(&view); }
