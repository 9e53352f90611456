// The town's shared drop shadow: one model every character places under
// itself and draws with its own transparency.
#pragma once
#include "host/Types.h"

class Figure;

namespace city {
class CharacterShadow {
public:
    // Builds the shadow's figure from its model and texture data.
    void Load(const void* model, const void* texture);
    void Finalize();
    void Update(float dt);
    void DrawAt(const Vector3& position, const Vector3& scale, const Vector3& degrees, float alpha);
    Figure* figure = nullptr;
};
}  // namespace city
