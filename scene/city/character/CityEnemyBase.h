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
};
}  // namespace city
