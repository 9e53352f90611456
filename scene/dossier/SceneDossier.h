// The enemy-information viewer: one enemy (param1 of the request) shown by
// hostcore's dossier model, over a story-battle background of the enemy's
// district, or without one for bosses.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Camera.h"
#include "host/Layout.h"
#include "host/IScene.h"
#include "scene/dossier/DossierResources.h"
#include "scene/dossier/SceneDossierDossier.h"

class SceneDossier : public IScene {
public:
    enum State : int32_t { kNew = 0, kWaiting = 1, kRunning = 2 };
    // Ids of the fixed bosses, who always use the boss set.
    static constexpr int32_t kFirstBossId = 10001;
    static constexpr int32_t kLastBossId = 10012;
    static constexpr int32_t kSecondDistrictStage = 20;

    SceneDossier() = default;
    ~SceneDossier() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    DossierResources* resources = nullptr;
    TextureManagerRef textures;
    SceneDossierDossier* model = nullptr;
    CSE background;
    Camera camera;
    uint8_t boss = 0;
    const uint8_t* backgroundIds = nullptr;
    int32_t state = kNew;

    uint32_t BackgroundCount() const { return backgroundCount_; }

private:
    // Read file `key` into the second arena; null when it is missing or
    // does not fit.
    const void* ReadPack(uint32_t key, bool copy, uint32_t* size);
    void* ReadTexturePack(uint32_t key, uint32_t* size);
    void ShowBackground(int32_t stage);

    uint32_t backgroundCount_ = 0;
};
