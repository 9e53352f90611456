// The character editor's scene: it holds the edit context from Initialize to
// Finalize. It reads no request and queues none: the scene that opens the
// editor has queued the scene to return to.
#pragma once
#include "host/IScene.h"

class EditContext;

class SceneEdit : public IScene {
public:
    ~SceneEdit() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    EditContext* Context() const { return context_; }

private:
    EditContext* context_ = nullptr;
};
