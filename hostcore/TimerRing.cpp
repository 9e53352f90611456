/*
 * Counts down the seconds given to Start, stopping at zero, and traces the ring while it is
 * running and visible.
 */
#include "host/TimerRing.h"

#include "host/Trace.h"

void TimerRing::AttachPart(CSENode* node) { node_ = node; }
void TimerRing::Start(float seconds) {
    HOST_CALL(seconds);
    remaining_ = seconds > 0.0f ? seconds : 0.0f;
    running_ = true;
}
void TimerRing::SetAlpha(int alpha) { alpha_ = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha; }
void TimerRing::Update(float seconds) {
    if (!running_) return;
    remaining_ -= seconds;
    if (remaining_ < 0.0f) remaining_ = 0.0f;
}
// Stays true after the countdown ends, until Start or Release; a timer that was never started is
// not expired.
bool TimerRing::IsExpired() const { return running_ && remaining_ <= 0.0f; }
void TimerRing::SetPosition(int x, int y) { x_ = x, y_ = y; }
void TimerRing::SetSegments(int count, const uint32_t* argb, const float* until) {
    segmentCount_ = count < 0 ? 0 : count > kMaxSegments ? kMaxSegments : count;
    // Both arrays must hold at least segmentCount_ entries.
    for (int i = 0; i < segmentCount_; ++i) argb_[i] = argb[i], until_[i] = until[i];
}
void TimerRing::Draw() {
    if (running_ && visible_) HOST_CALL(remaining_, alpha_);
}
void TimerRing::Release() {
    running_ = false;
    node_ = nullptr;
}
