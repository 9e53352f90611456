// The people the citizen manager places from citizen records: citizens
// (type-C figures with a citizen controller and an optional move script)
// and the invisible talk and crowd points that only hold a record and a
// position.
#pragma once
#include "scene/city/character/CharacterTypeC.h"

namespace city {
class CitizenTypeC : public CharacterTypeC {
public:
    void Initialize(const uint8_t* record) override;
    void Finalize() override;
    void AttachItem(int kind) override;
    void DetachItem() override;
};

class CitizenPoint : public CitizenTypeC {
public:
    void Draw() override {}
    void Initialize(const uint8_t* record) override;
    void Finalize() override {}
    void Update(float) override {}
    void DrawItem() override {}
    void PlayMotion(uint32_t, bool) override {}
};
}  // namespace city
