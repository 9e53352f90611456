// The storage overlay's scene: runs one save, quick save or load of
// hostcore's save-data dialog and ends once the dialog is idle.
#pragma once
#include <cstdint>

#include "host/IScene.h"

class SceneStorage : public IScene {
public:
    enum Mode : int32_t {
        kNone = 0,
        kWaitSwitch = 1,
        kSave = 2,
        kAutoSave = 3,
        kLoad = 4,
        kLoadFlagged = 5,
        kSaveInPhase3 = 6,
        kRefused = 7,  // a kind other than 0..2: the scene only ends
    };

    void Initialize() override;
    void Finalize() override;
    void Update() override;

    int32_t Mode() const { return mode_; }
    int32_t Step() const { return step_; }

private:
    void Choose();

    int32_t mode_ = 0;
    int32_t nextMode_ = 0;
    int32_t step_ = 0;
    int32_t savedPhase_ = 0;
};
