/*
 * Keeps the playing state of a viewed model and the movement of its camera, while drawing is only
 * traced. The caller picks a costume, motion or camera goal, and a per-frame Update then counts
 * down loading, advances the motion and slides eye and target along their tracks.
 */
#include "host/ModelViewer.h"

#include "host/Trace.h"

ViewerModel::ViewerModel() { HostTrace::ObjectCreated(this); }
ViewerModel::~ViewerModel() { HostTrace::ObjectReleased(this); }
void ViewerModel::Init(MotionLibrary* motions, void* resources) {
    HOST_CALL(static_cast<const void*>(this), static_cast<const void*>(motions), resources);
}
void ViewerModel::SetCostume(int costume) {
    HOST_CALL(static_cast<const void*>(this), costume);
    costume_ = costume;
    // The countdown restarts even for the same costume, and Update takes off one per call whatever
    // dt is.
    loadFrames_ = kLoadFrames;
}
void ViewerModel::PlayMotion(uint32_t key, int loop, int blend) {
    HOST_CALL(static_cast<const void*>(this), key, loop, blend);
    motion_ = key;
    loop_ = loop != 0;
    frame_ = 0.0f;
    motionEnded = 0;
}
void ViewerModel::Rotate(float x, float y, float z) {
    (void)x, (void)z;
    angle_ += y;
}
void ViewerModel::Update(float dt) {
    if (loadFrames_ > 0) --loadFrames_;
    // Key 0 means no motion. A looping motion never ends and its frame_ stays where PlayMotion put
    // it.
    if (motion_ == 0 || loop_ || motionEnded) return;
    // Motions run at 30 frames a second: a dt of 0.5 adds 15 frames.
    frame_ += dt * 30.0f;
    if (frame_ >= kMotionFrames) motionEnded = 1;
}
void ViewerModel::Draw() { HOST_CALL(static_cast<const void*>(this), costume_, motion_); }
void ViewerModel::Term() { HOST_CALL(static_cast<const void*>(this)); }

ViewerCamera::ViewerCamera() { HostTrace::ObjectCreated(this); }
ViewerCamera::~ViewerCamera() { HostTrace::ObjectReleased(this); }
void ViewerCamera::Init() { HOST_CALL(static_cast<const void*>(this)); }
void ViewerCamera::SetViewport(int x, int y, int width, int height) {
    HOST_CALL(static_cast<const void*>(this), x, y, width, height);
}
void ViewerCamera::Update(float dt) {
    Step(&eyeTrack_, &eye_, dt);
    Step(&targetTrack_, &target_, dt);
}
void ViewerCamera::Step(Track* t, Vector3* v, float dt) {
    // A track whose time is used up no longer writes, so a value set directly afterwards stays.
    if (t->elapsed >= t->seconds) return;
    t->elapsed += dt;
    // The fraction is held at 1 so that a long last step does not overshoot the goal.
    const float f = t->elapsed >= t->seconds ? 1.0f : t->elapsed / t->seconds;
    v->x = t->from.x + (t->to.x - t->from.x) * f;
    v->y = t->from.y + (t->to.y - t->from.y) * f;
    v->z = t->from.z + (t->to.z - t->from.z) * f;
}
void ViewerCamera::SetPosition(const Vector3& eye) {
    HOST_CALL(static_cast<const void*>(this), eye.x, eye.y, eye.z);
    eye_ = eye;
    // Drops any running move; otherwise the next Update would overwrite the position just set.
    eyeTrack_ = Track{};
}
void ViewerCamera::SetTarget(const Vector3& target) {
    HOST_CALL(static_cast<const void*>(this), target.x, target.y, target.z);
    target_ = target;
    targetTrack_ = Track{};
}
void ViewerCamera::MovePosition(const Vector3& eye, float frames) {
    HOST_CALL(static_cast<const void*>(this), eye.x, eye.y, eye.z, frames);
    // Step treats a track of zero seconds as finished and would never reach the goal, so such a
    // move is made at once.
    if (frames <= 0.0f) return SetPosition(eye);
    // Starts from the present eye, so a new move given halfway through another does not jump. 45
    // frames become 1.5 seconds.
    eyeTrack_ = Track{eye_, eye, frames / 30.0f, 0.0f};
}
void ViewerCamera::MoveTarget(const Vector3& target, float frames) {
    HOST_CALL(static_cast<const void*>(this), target.x, target.y, target.z, frames);
    if (frames <= 0.0f) return SetTarget(target);
    targetTrack_ = Track{target_, target, frames / 30.0f, 0.0f};
}
void ViewerCamera::BeginDraw() { HOST_CALL(static_cast<const void*>(this)); }
void ViewerCamera::EndDraw() { HOST_CALL(static_cast<const void*>(this)); }
void ViewerCamera::Move(float x, float y, float z, float dt) {
    offset_[0] += x * dt;
    offset_[1] += y * dt;
    offset_[2] += z * dt;
}
void ViewerCamera::SetPreset(int preset) {
    HOST_CALL(static_cast<const void*>(this), preset);
    preset_ = preset;
    // Whatever Move has added up belongs to the old preset and is dropped with it.
    offset_[0] = offset_[1] = offset_[2] = 0.0f;
}
void ViewerCamera::Term() { HOST_CALL(static_cast<const void*>(this)); }
