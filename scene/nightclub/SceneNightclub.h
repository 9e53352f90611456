// The club scene: one visit of the player to a hostess club (or one of the
// short scenes after a visit), all of it held by the club's game object.
#pragma once
#include "host/IScene.h"

class NightclubGame;

class SceneNightclub : public IScene {
public:
    SceneNightclub();
    ~SceneNightclub() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    NightclubGame* game() { return game_; }

private:
    NightclubGame* game_;
};
