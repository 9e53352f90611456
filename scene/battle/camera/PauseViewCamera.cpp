#include "scene/battle/camera/PauseViewCamera.h"

#include <cstring>

#include "scene/battle/camera/BattleCameraBase.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
void Identity(Matrix4* m) {
    std::memset(m->m, 0, sizeof m->m);
    m->m[0] = m->m[5] = m->m[10] = m->m[15] = 1.0f;
}
}  // namespace

PauseViewCamera::PauseViewCamera() : eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 0.0f} {
    Identity(&projection);
    Identity(&view);
}

PauseViewCamera::~PauseViewCamera() {}

void PauseViewCamera::Begin(const Vector3& e, const Vector3& t, const Matrix4& p) {
    eye = e;
    target = t;
    projection = p;
    BattleCameraLookAt(&view, eye, target);
}

void PauseViewCamera::Update(float /*ticks*/) {}
