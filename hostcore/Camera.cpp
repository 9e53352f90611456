/*
 * Turns an eye, a target, a roll and perspective values into the projection and view matrices that
 * callers copy out. A camera may hold a motion; while it does, Update derives the pose from the
 * motion time and overwrites the pose fields before it builds the matrices. Setters change only
 * the inputs, so Update has to run before GetData shows their effect. The rig's calls are traced,
 * and one borrowed pointer remembers the scene's current camera.
 */
#include "host/Camera.h"
#include "hostcore/StandInModule.h"

#include <cmath>
#include <cstring>

#include "host/Matrix.h"
#include "host/MatrixStack.h"
#include "host/Motion.h"
#include "host/Trace.h"
#include "hostcore/control/MatrixStackControl.h"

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
// A null position is traced as 0, 0 instead of being read.
void CameraRig::Follow(const Vector3* position, float seconds, float rate) {
    HOST_CALL(position ? position->x : 0.0f, position ? position->z : 0.0f, seconds, rate);
}
void CameraRig::SetEnabled(int enabled) {
    enabled_ = enabled;
    HOST_CALL(enabled);
}
void CameraRig::Detach() { HOST_CALL(); }

namespace {
constexpr float kMotionFieldOfView = 0.69813174f;  // 40 degrees

// Right-handed view from `eye` at `target` with +y up, turned by `roll`.
void LookAt(Matrix4* out, const Vector3& eye, const Vector3& target, float roll) {
    float fx = target.x - eye.x, fy = target.y - eye.y, fz = target.z - eye.z;
    float fl = std::sqrt(fx * fx + fy * fy + fz * fz);
    // When eye and target coincide there is no direction to normalise, so the view falls back to
    // +z and avoids a division by zero.
    if (fl <= 0.0f) {
        fx = 0.0f, fy = 0.0f, fz = 1.0f;
    } else {
        fx /= fl, fy /= fl, fz /= fl;
    }
    float sx = -fz, sz = fx;  // forward x up
    float sl = std::sqrt(sx * sx + sz * sz);
    // Looking straight up or down makes forward parallel to the up axis and their cross product
    // zero; +x then serves as the side vector.
    if (sl <= 0.0f) {
        sx = 1.0f, sz = 0.0f;
    } else {
        sx /= sl, sz /= sl;
    }
    float sy = 0.0f;
    // Up is side x forward. For forward (0, 0, 1) the side is (-1, 0, 0) and this gives (0, 1, 0).
    float ux = sy * fz - sz * fy, uy = sz * fx - sx * fz, uz = sx * fy - sy * fx;
    if (roll != 0.0f) {
        const float c = std::cos(roll), s = std::sin(roll);
        // The turned side vector waits in rx, ry, rz because the up vector below still needs the
        // unturned one.
        const float rx = sx * c + ux * s, ry = sy * c + uy * s, rz = sz * c + uz * s;
        ux = ux * c - sx * s, uy = uy * c - sy * s, uz = uz * c - sz * s;
        sx = rx, sy = ry, sz = rz;
    }
    // Side, up and negated forward are spread over every fourth element, with the translation in
    // m[12] to m[14]. An eye at (0, 0, -5) looking at the origin gets m[14] = -5, which puts the
    // origin 5 units ahead along -z.
    float* m = out->m;
    m[0] = sx, m[1] = ux, m[2] = -fx, m[3] = 0.0f;
    m[4] = sy, m[5] = uy, m[6] = -fy, m[7] = 0.0f;
    m[8] = sz, m[9] = uz, m[10] = -fz, m[11] = 0.0f;
    m[12] = -(sx * eye.x + sy * eye.y + sz * eye.z);
    m[13] = -(ux * eye.x + uy * eye.y + uz * eye.z);
    m[14] = fx * eye.x + fy * eye.y + fz * eye.z;
    m[15] = 1.0f;
}

}  // namespace

// Owned by the camera: allocated in its constructor and deleted in its destructor.
struct Camera::Held {
    MotionRef motion;
};

Camera::Camera() : held_(new Held) {
    HostTrace::ObjectCreated(this);
    HOST_CALL(static_cast<const void*>(this));
}
Camera::~Camera() {
    HOST_CALL(static_cast<const void*>(this));
    HostTrace::ObjectReleased(this);
    delete held_;
}

bool Camera::HasMotion() const { return held_->motion.get() != nullptr; }

void Camera::SetPerspective(float fov, float a, float n, float f) {
    fieldOfView = fov;
    aspect = a;
    nearZ = n;
    farZ = f;
}

void Camera::ClearMotion() {
    HOST_CALL(static_cast<const void*>(this));
    held_->motion.reset();
    playing_ = false;
    motionTime_ = 0.0f;
}

// Setting a motion rewinds it but does not start it; StartMotion does that. An empty reference is
// accepted and traced as key 0.
void Camera::SetMotion(const MotionRef& motion) {
    HOST_CALL(static_cast<const void*>(this), motion ? int64_t(motion->GetKey()) : int64_t(0));
    held_->motion = motion;
    playing_ = false;
    motionTime_ = 0.0f;
}

void Camera::StartMotion() {
    HOST_CALL(static_cast<const void*>(this));
    playing_ = held_->motion.get() != nullptr;
    motionTime_ = 0.0f;
}

// The length is a frame count, so the time given to SetMotionTime is measured in frames as well.
float Camera::GetMotionLength() const { return held_->motion ? float(held_->motion->GetFrameCount()) : 0.0f; }

void Camera::SetMotionTime(float time) { motionTime_ = time; }

void Camera::StopMotion() { playing_ = false; }

void Camera::Update(float dt) {
    HOST_CALL(static_cast<const void*>(this), dt);
    if (held_->motion) {
        // The stand-in's camera motions hold no keys: the pose circles a
        // quarter turn about a point 8 above the placement over the motion's
        // length, so a reader sees it move and stop.
        const float length = GetMotionLength();
        // Time past the end holds the last pose, and a zero length gives t = 0. With length 60,
        // time 30 gives t = 0.5 and a local eye near (21.2, 6, 21.2); time 90 gives (30, 6, 0).
        const float t = length > 0.0f ? (motionTime_ < length ? motionTime_ : length) / length : 0.0f;
        const float a = t * 1.5707964f;
        const Vector3 localEye{30.0f * std::sin(a), 6.0f, 30.0f * std::cos(a)};
        const Vector3 localTarget{0.0f, 8.0f, 0.0f};
        // The pose is placed by the matrix stack's view-mode matrix.
        const Matrix4 place = MatrixStackControl::Current(MatrixStack::kView);
        eye = Matrix::TransformVector(&place, &localEye);
        target = Matrix::TransformVector(&place, &localTarget);
        roll = 0.0f;
        fieldOfView = kMotionFieldOfView;
    }
    Matrix::SetPerspective(&projection, fieldOfView, aspect, nearZ, farZ);
    LookAt(&view, eye, target, roll);
}

// The caller's buffer needs room for 43 floats: 11 values, then 16 for the projection and 16 for
// the view.
void Camera::GetData(float* out) const {
    const float head[] = {eye.x, eye.y, eye.z, target.x, target.y, target.z, roll, fieldOfView, aspect, nearZ, farZ};
    std::memcpy(out, head, sizeof head);
    std::memcpy(out + 11, projection.m, sizeof projection.m);
    std::memcpy(out + 27, view.m, sizeof view.m);
}

// Only the inputs are reset; both matrices keep their last values until the next Update.
void Camera::Reset() {
    HOST_CALL(static_cast<const void*>(this));
    held_->motion.reset();
    playing_ = false;
    motionTime_ = 0.0f;
    eye = Vector3{0.0f, 0.0f, 0.0f};
    target = Vector3{0.0f, 0.0f, 1.0f};
    roll = 0.0f;
    fieldOfView = 0.0f;
    aspect = 1.0f;
    nearZ = 1.0f;
    farZ = 1000.0f;
}

namespace {
// Borrowed, not owned: nothing here deletes the camera, and passing null to Set drops it.
Camera* g_viewCamera = nullptr;
void ForgetViewCamera() { g_viewCamera = nullptr; }
// The camera a scene set is the scene's (the town's camera manager holds it).
void ListViewCamera(std::vector<const void*>* out) {
    if (g_viewCamera) out->push_back(g_viewCamera);
}
StandIn::Module g_viewCameraModule("ViewCamera", &ForgetViewCamera, &ForgetViewCamera, &ListViewCamera);
}  // namespace

namespace ViewCamera {
void Set(Camera* camera) {
    g_viewCamera = camera;
    HOST_CALL(static_cast<const void*>(camera));
}
void SetRange(float nearZ, float farZ) { HOST_CALL(nearZ, farZ); }
Camera* Get() { return g_viewCamera; }
}  // namespace ViewCamera
