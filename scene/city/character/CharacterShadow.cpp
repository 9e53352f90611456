/*
 * Places and draws one shadow figure that is reused for whoever asks, so DrawAt sets position,
 * scale, rotation and opacity anew each time.
 */
#include "scene/city/character/CharacterShadow.h"

#include "host/Motion.h"
#include "host/ObjectManager.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
// Releases the earlier figure first, so it can be called again; if either pointer is null no
// figure is left and DrawAt does nothing.
void CharacterShadow::Load(const void* model, const void* texture) {
    Finalize();
    if (model && texture) figure = GetObjectManager()->CreateModel(model, texture);
}

void CharacterShadow::Finalize() {
    if (figure) GetObjectManager()->Release(figure);
    figure = nullptr;
}

void CharacterShadow::Update(float) {}

void CharacterShadow::DrawAt(const Vector3& position, const Vector3& scale, const Vector3& degrees, float alpha) {
    if (!figure) return;
    const float k = 0.017453292f;
    const Vector3 radians{AngleNormalize360(degrees.x) * k, AngleNormalize360(degrees.y) * k,
                          AngleNormalize360(degrees.z) * k};
    figure->SetPosition(&position);
    figure->SetScale(&scale);
    figure->SetRotation(&radians);
    figure->SetTranslucent(1);
    figure->SetOpacity(alpha);
    figure->Draw();
}
}  // namespace city
