// The ranking overlay's scene: hostcore opens it after a ranked fight with
// the list to show in param1 (0 first district, 1 second, 2 bosses).
#pragma once
#include "host/IScene.h"
#include "scene/ranking/RankingBoard.h"

class SceneRanking : public IScene {
public:
    ~SceneRanking() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    RankingBoard* board = nullptr;
};
