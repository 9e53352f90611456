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
    // Takes position-flag byte 1 of the local player's network record; does
    // nothing yet (the network data record is not built).
    void SetFlagByte() {}

    int state;
    const void* layout;
};
