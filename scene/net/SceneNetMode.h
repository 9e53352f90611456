// Scene 1010: the network mode's front end. It draws nothing of its own: it
// holds the three resources every menu shares, plays the music and owns one
// menu (page) at a time, switching behind half-second fades. Page 8 leaves.
#pragma once
#include "host/IScene.h"

class NetModePage;

class SceneNetMode : public IScene {
public:
    static constexpr int kLeave = 8;
    static constexpr int kNetModeScene = 1010;

    explicit SceneNetMode(int firstPage);
    ~SceneNetMode() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    // 0 when `id` is already the current page (nothing happens), else 1.
    int SetSubScreen(int id);
    void CloseSubScreen();
    void StepSubScreen(float dt);

    // The page for `id` (1..7), null for any other.
    static NetModePage* CreatePage(int id);

    NetModePage* Current() const { return current_; }
    int CurrentId() const { return currentId_; }
    int RequestedId() const { return requestedId_; }

private:
    void* layoutData_ = nullptr;
    void* layoutTextures_ = nullptr;
    void* motions_ = nullptr;
    NetModePage* current_ = nullptr;
    int currentId_ = 0;
    int requestedId_ = 0;
};
