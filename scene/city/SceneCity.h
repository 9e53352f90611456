// The town overlay's scene: every slot goes to the town's root object.
#pragma once
#include <cstdint>

#include "host/IScene.h"

class SceneCity : public IScene {
public:
    SceneCity();
    ~SceneCity() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void BackgroundUpdate() override;

    uint32_t word;
};
