/*
 * Keeps the state of a timed panel: SetMessage stores the keys and duration, Open restarts the
 * clock, and Update closes the panel once the time shown reaches the duration.
 */
#include "host/MissionPanel.h"

#include "host/Trace.h"

void MissionPanel::Reset() {
    title = text = 0;
    seconds = shown = 0.0f;
    open = false;
}

void MissionPanel::Setup() {
    HOST_CALL();
    Reset();
}

void MissionPanel::Update(float dt) {
    HOST_CALL(dt);
    if (!open) return;
    shown += dt;
    // A duration of zero or less sets no time limit.
    if (seconds > 0.0f && shown >= seconds) open = false;
}

void MissionPanel::Draw() { HOST_CALL(open); }

void MissionPanel::Release() {
    HOST_CALL();
    Reset();
}

void MissionPanel::SetMessage(uint32_t titleKey, uint32_t textKey, float s) {
    HOST_CALL(titleKey, textKey);
    title = titleKey;
    text = textKey;
    seconds = s;
}

void MissionPanel::Open() {
    HOST_CALL(text);
    open = true;
    shown = 0.0f;
}

void MissionPanel::Clear() { title = text = 0; }

void MissionPanel::Close(int kind, int immediate) {
    HOST_CALL(kind, immediate);
    open = false;
}
