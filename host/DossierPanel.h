// hostcore's enemy-information panel: shown in the town before a street
// fight, it presents the enemy and then completes the hand-over to the
// battle by ending the town scene for the pending battle request.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class DossierPanel {
public:
    static constexpr uint8_t kBusyBit = 4;          // state byte: the presentation runs
    static constexpr float kPresentSeconds = 1.0f;  // the stand-in's presentation time

    DossierPanel();
    ~DossierPanel();
    void Load(const void* layoutPack, const void* data, LayoutTexturesPtr textures, int flags);
    void Release();
    // Runs the presentation; when it ends, the panel finishes and, when a
    // scene request is pending, ends the town scene (kind 3).
    void Update(float dt);
    void Draw3D();
    void Draw2D();
    void StartEncounter(const float* cameraData, uint8_t network);
    void Finish();
    bool IsFinished();
    bool IsReady();

    uint8_t state;

private:
    float remaining_;
    bool finished_;
    bool loaded_;
};
