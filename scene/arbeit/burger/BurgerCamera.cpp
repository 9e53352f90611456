#include "scene/arbeit/burger/BurgerCamera.h"

#include "host/Graphics.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BurgerCamera::BurgerCamera() {}
BurgerCamera::~BurgerCamera() {}

void BurgerCamera::Setup() {
    // 24 degrees over the 480 x 272 screen; the target is the centre lane's x.
    SetPerspective(0.41887903f, 1.7647059f, 1.0f, 300.0f);
    eye = Vector3{0.7f, 17.0f, 11.3f};
    target = Vector3{0.7f, 11.0f, -11.0f};
}

void BurgerCamera::Term() {}

void BurgerCamera::Apply() {
    Graphics::SetProjectionMatrix(&projection);
    Graphics::SetViewMatrix(&view);
}
