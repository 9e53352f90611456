// The shooting gallery's scene (overlay targetrange): it owns every resource
// of the rail shooting game and its state block, loads everything in one
// Initialize, runs the game manager once a frame and ends itself when the
// game asks to. A watchdog restarts music that stopped without being asked.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/IScene.h"
#include "scene/targetrange/game/gs_game.h"

class SceneTargetrange : public IScene {
public:
    static constexpr int kSceneId = 140;
    static constexpr int kMusicCheckFrames = 120;

    SceneTargetrange();
    ~SceneTargetrange() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    // What the tests look at.
    GS_TARGETRANGE_DATA* Game() { return &game_; }
    const GsCseSlot* Layouts() const { return layouts_; }
    float MusicPosition() const { return musicPosition_; }
    int MusicCheckCountdown() const { return musicCheck_; }

private:
    void UpdateSound();

    TextureManagerRef baseTextures_;
    GS_TARGETRANGE_DATA game_;
    void* cseBuffer_ = nullptr;
    GsCseSlot layouts_[GS_CSE_SLOTS];
    GsCseSlot bgLayouts_[GS_BG_SLOTS];
    TextureManagerRef stageTextures_;
    void* soundPack_ = nullptr;
    uint8_t* soundData_[4] = {nullptr, nullptr, nullptr, nullptr};
    uint32_t soundSizes_[4] = {0, 0, 0, 0};
    float musicPosition_ = 0.0f;
    int musicCheck_ = kMusicCheckFrames;
};
