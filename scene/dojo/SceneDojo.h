// The dojo overlay's scene: the controller does the work.
#pragma once
#include "host/IScene.h"

class DojoController;

class SceneDojo : public IScene {
public:
    SceneDojo() = default;
    ~SceneDojo() override = default;
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    DojoController* Controller() { return controller_; }

private:
    DojoController* controller_ = nullptr;
};
