// The normal session's enemy information object: every slot goes to
// hostcore's panel, which completes the hand-over to the battle.
#pragma once
#include "scene/city/character/CCityDossier.h"
#include "scene/city/CDossierBase.h"

namespace city {
class CDossierCommon : public CDossierBase {
public:
    CDossierCommon();
    ~CDossierCommon() override;
    void Load(const void* layoutPack, const void* data, LayoutTexturesPtr textures) override;
    void Release() override;
    void Update(float dt) override;
    void Draw3D() override;
    void Draw2D() override;
    void StartEncounter(const float* cameraData, bool network) override;
    void Finish() override;
    bool IsFinished() override;
    bool IsReady() override;
    bool IsBusy() override;

    CCityDossier panel;
};
}  // namespace city
