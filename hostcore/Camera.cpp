#include "host/Camera.h"

#include "host/Trace.h"

CameraRig::CameraRig() {
    HostTrace::ObjectCreated(this);
    HOST_CALL(static_cast<const void*>(this));
}
CameraRig::~CameraRig() {
    HOST_CALL(static_cast<const void*>(this));
    HostTrace::ObjectReleased(this);
}
void CameraRig::SetMode(int mode, int a, int displayBuffer, float scale) { HOST_CALL(mode, a, displayBuffer, scale); }
void CameraRig::SetAngleLimits(float angle, float low, float high) { HOST_CALL(angle, low, high); }
void CameraRig::Follow(const Vector3* position, float seconds, float rate) {
    HOST_CALL(position ? position->x : 0.0f, position ? position->z : 0.0f, seconds, rate);
}
void CameraRig::SetEnabled(int enabled) {
    enabled_ = enabled;
    HOST_CALL(enabled);
}
void CameraRig::Detach() { HOST_CALL(); }
