// The network session's enemy information object.
#pragma once
#include "scene/city/CDossierBase.h"

class CDossierNet : public city::CDossierBase {
public:
    CDossierNet();
    // Keeps the layout; does not build the network page yet.
    void LoadNetwork(const void* layout, uint32_t size, LayoutTexturesPtr textures) override;
    void Release() override;
    // Does not run the page's screens yet: its state stays where it is.
    void Update(float dt) override;
    void Draw3D() override {}
    void Draw2D() override {}
    // Does not open the network page yet (no capture, sway or hand-over).
    void StartEncounter(const float* cameraData, bool network) override;
    void Finish() override;
    bool IsFinished() override { return state >= 7; }
    // Does not ask the network session yet: ready while network play is off.
    bool IsReady() override;
    bool IsBusy() override { return state != 0; }
    // The players taking part (position-flag byte 1 of the local player's
    // record, bit n - 1 = player n); bits past the fourth player are dropped.
    void SetParticipantMask(uint8_t mask) { participantMask = uint8_t(mask & 0x0Fu); }

    int state;
    uint8_t participantMask = 0;
    const void* layout;
};
