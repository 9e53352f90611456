// The title overlay's scene: owns the title resource, the title motion
// library and the title state manager for its life, and drives the states.
#pragma once
#include "host/IScene.h"

class SceneTitle : public IScene {
public:
    SceneTitle();
    ~SceneTitle() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;
};

// The title music: the second one once the system record asks for it.
const char* TitleMusicPath();
