// The credits overlay: after the ending it loads the play-end layout, sets
// the game phase, starts the ending music and hands over to the title.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/IScene.h"
#include "scene/common/SceneSingleton.h"
#include "scene/common/title/ITitleState.h"

// The resource holder: the unpacked layout and texture packs, the texture
// manager and the "901_playend" layout.
class CreditsResource : public SceneSingleton<CreditsResource> {
public:
    static CreditsResource* Get() { return Instance(); }
    static void Destroy() { DestroyInstance(); }
    void Load();
    // Frees both buffers (the textures and layout keep no pointer into them
    // that is used after the scene).
    void Free();

    void* cseData;
    void* cseTexture;
    TextureManagerRef textures;
    CseRef layout;

private:
    friend struct ::SceneMemoryAccess;
    CreditsResource();
    ~CreditsResource();
};

// State 0, the only one: asks once for the title with parameter 9.
class CreditsState_Credits : public ITitleState {
public:
    void Enter(int p1, int p2) override;
    void Leave() override {}
    void Update(float dt) override;
    void Draw() override {}

    int32_t word0 = 0;
    int32_t word1 = 0;
    CseRef layout;
};
ITitleState* CreateCreditsState(int id);

class SceneCredits : public IScene {
public:
    void Initialize() override;
    void Finalize() override;
    void Update() override;
};
