// The player character of the town, as the town core uses it: position,
// facing, model index and the freezing and release of its control.
#pragma once
#include <cstdint>

#include "host/Types.h"

namespace city {
class PlayerTypeBMale {
public:
    PlayerTypeBMale();

    // Does not move the player yet: its controller and motions are not built.
    void Update(float dt);
    void SetModelIndex(int index) { modelIndex = index; }
    // The second set-up slot; does not set anything up yet.
    void Setup(int) {}
    // Does not release the figure yet (no figure is built).
    void Finalize() {}
    // The controller's state (0 when it has none).
    int GetState() const { return controllerState; }
    // Controller state 3, input off; does not play the stand motion yet.
    void FreezeControl();
    // Controller state 0, input on; returns what the state change returns.
    int ReleaseControl();

    Vector3 position;
    float angle;
    float scale;
    int modelIndex;
    int controllerState;
    uint8_t inputEnabled;
};
}  // namespace city
