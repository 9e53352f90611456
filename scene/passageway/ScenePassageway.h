// Scene 15: one back-alley passage of the chase, chosen by the request's
// first argument (0 to 8). The scene owns the shared resource holder and
// the one passage state it creates from the passage number.
#pragma once
#include "host/IScene.h"
#include "scene/passageway/PassagewayResource.h"

class PassagewayState;

class ScenePassageway : public IScene {
public:
    ScenePassageway();
    ~ScenePassageway() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    // The state for passage `passage` (null outside 0..8).
    static PassagewayState* CreateState(PassagewayResource* resource, int passage);
    PassagewayResource* GetResource() { return &resource_; }
    PassagewayState* GetState() { return state_; }

private:
    PassagewayResource resource_;
    PassagewayState* state_;
};
