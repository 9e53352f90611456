// hostcore's reward system: items granted to the player.
#pragma once

// hostcore's reward system: a granted item goes into the item store and is
// shown to the player. The stand-in shows nothing: it is never busy.
class RewardSystem {
public:
    void Grant(int item, int count, int a, int b);
    bool IsBusy();
    // The running scene's draw, which the system calls while it shows a
    // reward over the scene (null: none).
    typedef void (*SceneDrawFn)(void* scene);
    void SetSceneDraw(SceneDrawFn fn, void* scene);
    SceneDrawFn GetSceneDraw() const { return sceneDraw_; }
    void* GetSceneDrawContext() const { return sceneDrawContext_; }

private:
    SceneDrawFn sceneDraw_ = nullptr;
    void* sceneDrawContext_ = nullptr;
};
RewardSystem* GetRewardSystem();
