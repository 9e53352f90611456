// Scene 210: the target book of one district (the request's first argument,
// 0 or 1). It ends itself with transition 3 and queues nothing.
#pragma once
#include "scene/book/common/SceneBook.h"

class HitmanBookResource;
class HitmanBookMainState;

class SceneHitmanBook : public SceneBook {
public:
    SceneHitmanBook();
    ~SceneHitmanBook() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    int GetSceneId() override { return 210; }

    HitmanBookResource* GetResource() { return resource_; }
    HitmanBookMainState* GetState() { return state_; }

private:
    void ChangeState(int id);
    HitmanBookResource* resource_;
    HitmanBookMainState* state_;
    int stateId_;
};
