// The player character of the town: a type-B male figure (model kind 0 in
// a normal session, 5 + own slot in a network one) with the freezing and
// release of its control. Its controller comes with the town's characters.
#pragma once
#include <cstdint>

#include "scene/city/character/CharacterTypeB.h"

namespace city {
class PlayerTypeBMale : public CharacterTypeBMale {
public:
    PlayerTypeBMale();

    // Builds the figure of the model index set before (no record).
    void Initialize(const uint8_t* record) override;
    // Gives the figure back.
    void Finalize() override;
    void SetModelIndex(int index) { modelIndex = index; }
    // The controller's state (0 when it has none).
    int GetState() const { return controllerState; }
    // Controller state 3, input off; does not play the stand motion yet.
    void FreezeControl();
    // Controller state 0, input on; returns what the state change returns.
    int ReleaseControl();

    int modelIndex;
    int controllerState;
    uint8_t inputEnabled;
};
}  // namespace city
