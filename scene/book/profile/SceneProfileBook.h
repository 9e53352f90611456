// Scene 211: the profile book (the request's arguments pick its title
// picture and caption). It ends itself with transition 3 and queues nothing.
#pragma once
#include "scene/book/common/SceneBook.h"

class ProfileBookResource;
class ProfileBookMainState;

class SceneProfileBook : public SceneBook {
public:
    SceneProfileBook();
    ~SceneProfileBook() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    int GetSceneId() override { return 211; }

    ProfileBookResource* GetResource() { return resource_; }
    ProfileBookMainState* GetState() { return state_; }

private:
    void ChangeState(int id);
    ProfileBookResource* resource_;
    ProfileBookMainState* state_;
    int stateId_;
};
