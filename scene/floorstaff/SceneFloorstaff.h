// The club floor-staff game's scene (overlay floorstaff): it owns every
// resource of the game (textures, 72 layouts, the data pack with the code
// tables) and the game record, loads everything in one Initialize, runs the
// game once a frame and ends itself when the game has finished. It queues
// no scene: the one pending when the game was opened follows.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "host/SceneManager.h"
#include "host/IScene.h"
#include "scene/floorstaff/ck_game.h"

class SceneFloorstaff : public IScene {
public:
    static constexpr int kSceneId = 141;

    SceneFloorstaff();
    ~SceneFloorstaff() override;
    // The request that opened the scene (hostcore's, right after construction);
    // argument 1 non-zero selects the raised variant.
    void SetSceneRequest(const SceneRequest* request);
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    // What the tests look at.
    FloorstaffGame* Game() { return &game_; }
    FloorstaffLayoutSlot* Layouts() { return layouts_; }
    const SceneRequest& Request() const { return request_; }

private:
    SceneRequest request_ = {};
    TextureManagerRef baseTextures_;
    FloorstaffGame game_;
    void* cseBuffer_ = nullptr;
    FloorstaffLayoutSlot layouts_[CK_LAYOUT_SLOTS];
    void* binBuffer_ = nullptr;
};
