/*
 * Gives the type-B figures their models, indexed motions and network name plate. CreateModel swaps
 * the figure, starts the stand motion and ties the blend to the model; ReleaseModel gives the
 * figure back. The plate has its own life: UpdateKind moves it along with the character, while
 * drawing is left to a separate DrawMarker call.
 */
#include "scene/city/character/CharacterTypeB.h"

#include "host/Camera.h"
#include "host/ObjectManager.h"
#include "scene/city/CityState.h"
#include "scene/city/character/OverheadPlate.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
constexpr uint32_t CharacterTypeBBase::kMotions[6];

CharacterTypeBBase::CharacterTypeBBase() : word(0), marker(nullptr) {
    scriptId = 1;
    motionKey = 0;
}

bool CharacterTypeBBase::PlayMotionIndex(int index) {
    if (index < 0 || index > 5) return false;
    // Indexes 4 and 5 share a key, so asking for 5 while 4 plays returns false and the motion runs
    // on.
    return ChangeMotion(kMotions[index], true);
}

bool CharacterTypeBBase::IsNodeTracked() {
    return motionKey != 0x3B736CA2u && motionKey != 0x3B736CA0u && motionKey != kFallbackPlayer;
}

void CharacterTypeBBase::CreateModel(int kind, int) {
    int variant = -1;
    if (kind == 0) variant = 0;
    // Kinds 5 to 8 become variants 0 to 3, so kind 7 gives 2; kinds 0 and 5 both use variant 0.
    if (kind >= 5 && kind <= 8) variant = kind - 5;
    if (variant >= 0) {
        // A model made before is given back rather than lost.
        ReleaseModel();
        model = GetObjectManager()->CreateTypeBFigure(variant);
    }
    PlayMotion(kStand, true);
    // The output is the position itself; GetNodeWorld writes it last, after reading it, so the
    // root's offset is added once.
    GetNodeWorld(kRootNode, &Position());
    blend.figure = model;
}

void CharacterTypeBBase::ReleaseModel() {
    if (model) GetObjectManager()->Release(model);
    model = nullptr;
    blend.figure = nullptr;
}

void CharacterTypeBBase::UpdateKind(float dt) {
    CharacterBase::UpdateKind(dt);
    UpdateMarker(dt);
}

// The marker is not drawn with the model: the town draws the markers it
// shows after its 3D passes.
void CharacterTypeBBase::DrawModel() { CharacterBase::DrawModel(); }

void CharacterTypeBBase::CreateMarker() {
    if (marker || !CityState::IsNetworkMode()) return;
    marker = new OverheadPlate;
    marker->Init();
}

void CharacterTypeBBase::DestroyMarker() {
    if (!marker) return;
    marker->Release();
    delete marker;
    marker = nullptr;
}

void CharacterTypeBBase::UpdateMarker(float dt) {
    if (!marker) return;
    marker->SetWorldPosition(Position().x, Position().y, Position().z);
    const Camera* camera = GetCamera();
    marker->Update(camera ? &camera->eye : nullptr, camera ? &camera->target : nullptr, dt);
}

void CharacterTypeBBase::DrawMarker() {
    if (marker && (stateFlags & 1u)) marker->Draw();
}
}  // namespace city
