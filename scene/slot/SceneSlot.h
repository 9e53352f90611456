// The slot overlay's scene: shows an info picture, packs the game records and
// the boot block into video memory and starts the slot simulator.
#pragma once
#include <boost/shared_ptr.hpp>

#include "host/Draw2D.h"
#include "host/Layout.h"
#include "host/IScene.h"

class SceneSlot : public IScene {
public:
    SceneSlot();
    ~SceneSlot() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    // 2 until Initialize has run, then 0 waiting for the fade, 1 hand-over, 2 done.
    int State() const { return state_; }
    const void* Payload() const { return payload_; }
    const QwTextureRef& Picture() const { return picture_; }

private:
    void HandOver();
    void Draw();

    int state_ = 2;
    void* payload_ = nullptr;
    LayoutTexturesPtr textures_;
    QwTextureRef picture_;
};
