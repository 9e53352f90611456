// The town's enemy-information window: hostcore's window with the town's
// screen treatment, the same the network page gives itself.
#pragma once
#include "host/DossierPanel.h"

namespace city {
class CCityDossier : public DossierPanel {
public:
    void StartCapture() override;
    void ToggleCapture() override;
    void StartBlend() override;
    void ClearEffect() override;
    // Sways by the camera data's float 37 (nothing without data).
    void StartSway(const float* cameraData) override;
    void StopSway() override;
};
}  // namespace city
