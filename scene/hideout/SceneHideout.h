// The hideout overlay's scene: one hideout layout with one menu at a time on
// top of it, run by the menu stack it owns.
#pragma once
#include "host/IScene.h"

class HideoutMenuController;

class SceneHideout : public IScene {
public:
    SceneHideout();
    ~SceneHideout() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    HideoutMenuController* Controller() { return controller_; }

private:
    HideoutMenuController* controller_ = nullptr;
};
