#include "host/MissionPanel.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"

void MissionPanel::Setup() { *this = MissionPanel(); }

void MissionPanel::Update(float dt) {
    if (!open) return;
    shown += dt;
    if (seconds > 0.0f && shown >= seconds) open = false;
}

void MissionPanel::Draw() {}
void MissionPanel::Release() { *this = MissionPanel(); }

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

namespace {
MissionPanel g_panel;
void ResetPanel() { g_panel = MissionPanel(); }
StandIn::Module g_panelModule("MissionPanel", &ResetPanel);
}  // namespace

MissionPanel* GetMissionPanel() { return &g_panel; }
