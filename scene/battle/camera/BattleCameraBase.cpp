#include "scene/battle/camera/BattleCameraBase.h"

#include <cmath>
#include <cstring>

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleCameraBase::BattleCameraBase()
    : anchor{0.0f, 0.0f, 0.0f},
      eye{0.0f, 0.0f, 0.0f},
      target{0.0f, 0.0f, 0.0f},
      yaw(0.0f),
      fieldOfView(kCameraNormalFieldOfView),
      speed(1.0f),
      finished(0),
      fighters{nullptr, nullptr, nullptr},
      mode(0),
      zoomTarget_(kCameraNormalFieldOfView),
      zoomStep_(0.0f),
      zoomTicks_(0.0f),
      zoomRate_(0.0f) {}

BattleCameraBase::~BattleCameraBase() {}

void BattleCameraBase::Start(int /*a*/, unsigned type, int /*c*/, Fighter* fighter) {
    mode = int32_t(type);
    finished = 0;
    fighters[0] = fighter;
}

void BattleCameraBase::Update(float ticks) {
    if (ticks <= 0.0f) return;
    if (zoomTicks_ > 0.0f) {
        float step = ticks < zoomTicks_ ? ticks : zoomTicks_;
        fieldOfView += zoomStep_ * step;
        zoomTicks_ -= step;
        if (zoomTicks_ <= 0.0f) fieldOfView = zoomTarget_;
        return;
    }
    // Ease back to the normal view.
    if (zoomRate_ > 0.0f && fieldOfView != kCameraNormalFieldOfView) {
        float d = kCameraNormalFieldOfView - fieldOfView;
        float move = zoomRate_ * ticks;
        if (d > 0.0f)
            fieldOfView = d < move ? kCameraNormalFieldOfView : fieldOfView + move;
        else
            fieldOfView = -d < move ? kCameraNormalFieldOfView : fieldOfView - move;
    }
}

void BattleCameraBase::ZoomTo(float fov, float ticks, float rate) {
    zoomTarget_ = fov;
    zoomRate_ = rate;
    if (ticks <= 0.0f) {
        fieldOfView = fov;
        zoomTicks_ = 0.0f;
        zoomStep_ = 0.0f;
        return;
    }
    zoomTicks_ = ticks;
    zoomStep_ = (fov - fieldOfView) / ticks;
}

void BattleCameraLookAt(Matrix4* out, const Vector3& eye, const Vector3& target) {
    float fx = target.x - eye.x, fy = target.y - eye.y, fz = target.z - eye.z;
    float fl = std::sqrt(fx * fx + fy * fy + fz * fz);
    if (fl <= 0.0f) {
        fx = 0.0f, fy = 0.0f, fz = 1.0f;
    } else {
        fx /= fl, fy /= fl, fz /= fl;
    }
    // side = forward x up
    float sx = -fz, sy = 0.0f, sz = fx;
    float sl = std::sqrt(sx * sx + sz * sz);
    if (sl <= 0.0f) {
        sx = 1.0f, sz = 0.0f;
    } else {
        sx /= sl, sz /= sl;
    }
    // up = side x forward
    float ux = sy * fz - sz * fy, uy = sz * fx - sx * fz, uz = sx * fy - sy * fx;
    float* m = out->m;
    m[0] = sx, m[1] = ux, m[2] = -fx, m[3] = 0.0f;
    m[4] = sy, m[5] = uy, m[6] = -fy, m[7] = 0.0f;
    m[8] = sz, m[9] = uz, m[10] = -fz, m[11] = 0.0f;
    m[12] = -(sx * eye.x + sy * eye.y + sz * eye.z);
    m[13] = -(ux * eye.x + uy * eye.y + uz * eye.z);
    m[14] = fx * eye.x + fy * eye.y + fz * eye.z;
    m[15] = 1.0f;
}

void BattleCameraPerspective(Matrix4* out, float scale, float fovRadians, float aspect, float nearZ, float farZ) {
    std::memset(out->m, 0, sizeof out->m);
    float f = scale / std::tan(fovRadians * 0.5f);
    out->m[0] = f / aspect;
    out->m[5] = f;
    out->m[10] = (farZ + nearZ) / (nearZ - farZ);
    out->m[11] = -1.0f;
    out->m[14] = 2.0f * farZ * nearZ / (nearZ - farZ);
}
