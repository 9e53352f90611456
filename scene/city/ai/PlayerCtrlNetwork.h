// The replay of another player's character in a network town: its record's
// samples, shown a few sixtieths behind its own clock, or the controller
// state the record forces.
#pragma once
#include <cstdint>

#include "scene/city/ai/PlayerCtrl.h"

namespace city {

class PlayerCtrlNetworkPc : public PlayerCtrlBase {
public:
    static constexpr int kForcedFallState = 14;

    PlayerCtrlNetworkPc();
    void Update(float dt) override;
    void UpdateStand(float) override {}
    void UpdateMove(float) override {}

private:
    void ApplyPresence(int samplePlace);
};
}  // namespace city
