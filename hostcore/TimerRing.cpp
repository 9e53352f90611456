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
bool TimerRing::IsExpired() const { return running_ && remaining_ <= 0.0f; }
void TimerRing::Draw() {
    if (running_) HOST_CALL(remaining_, alpha_);
}
void TimerRing::Release() {
    running_ = false;
    node_ = nullptr;
}
