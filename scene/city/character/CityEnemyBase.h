// A roaming street enemy of the town: a type-C figure built from its
// encounter spawn record, steered by a roaming enemy controller that it
// owns.
#pragma once
#include "scene/city/character/CharacterTypeC.h"

namespace city {
class CityEnemyBase : public CharacterTypeC {
public:
    // `record`: the 24-byte encounter spawn record (copied by the controller).
    void Initialize(const uint8_t* record) override;
    void Finalize() override;
    // The blue arrow or the patrol lamp, owned by this enemy.
    void AttachItem(int kind) override;
    void DetachItem() override;

    static constexpr int kPatrolA = 805, kPatrolB = 53;
    static constexpr int kArrow = 0, kPatrolLamp = 5;
};

// Another player's enemy in a network session: its figure in the plain look
// (the description's variant is not used), moved by the network data, under
// the blue arrow.
class CityNetworkEnemy : public CityEnemyBase {
public:
    void Initialize(const uint8_t* record) override;
};
}  // namespace city
