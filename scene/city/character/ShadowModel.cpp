/*
 * Loads one model from a pack and draws it again for each caller at the position, scale, turn and
 * opacity passed in. Load builds the model and LoadTextures then fills in its textures, so they
 * run in that order. Either can leave `ready` false, which turns DrawAt into a no-op. Update picks
 * one height offset from the camera, shared by all draws until the next Update.
 */
#include "scene/city/character/ShadowModel.h"

#include "host/Camera.h"
#include "host/Console.h"
#include "host/Graphics.h"
#include "host/Layout.h"
#include "host/Matrix.h"
#include "host/MatrixStack.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {

ShadowModel::ShadowModel() = default;

ShadowModel::~ShadowModel() { Finalize(); }

// Returns 1 on the failure path as well, so success can only be read from IsReady.
int ShadowModel::Load(const void* modelPack) {
    Finalize();
    lod = SceneNew<QwLod>();
    modelData = SceneNew<ModelData>();
    textures = SceneNew<LayoutTextureManager>(static_cast<const PackReader*>(nullptr));
    variant = 0;
    PackReader reader;
    const void* file = modelPack && reader.Attach(modelPack) ? reader.EntryData(kModelEntry) : nullptr;
    if (!lod || !modelData || !textures || !file || !modelData->Load(file, reader.EntrySize(kModelEntry), textures) ||
        !lod->SetModel(0, modelData, kModel)) {
        // A pack without the model (or a damaged file) leaves no model to draw:
        // said on the console and the shadow stays undrawn, instead of drawing
        // from a model that was never read.
        HostPrintf("shadow: no model 0x%08X in the shadow models\n", unsigned(kModel));
        return 1;
    }
    for (int level = 0; level < QwLod::kLevels; ++level) {
        if (ModelInstance* i = lod->GetLevel(level)) i->SetFlags(0x800, true);
    }
    ready = true;
    return 1;
}

void ShadowModel::LoadTextures(const void* texturePack) {
    if (!textures) return;
    // This only ever clears `ready`, so good textures cannot revive a shadow whose model failed to
    // load.
    if (!LoadPendingTextures(textures, texturePack, "shadow")) ready = false;
}

void ShadowModel::Finalize() {
    // Users go before what they use: `lod` was given `modelData`, and `modelData` was given
    // `textures`.
    SceneDelete(lod);
    SceneDelete(modelData);
    SceneDelete(textures);
    lod = nullptr;
    modelData = nullptr;
    textures = nullptr;
    ready = false;
}

void ShadowModel::Update(float) {
    const Camera* camera = CharacterBase::GetCamera();
    // Exactly 140 counts as high: an eye at 139.9 gives a 0.5 offset in DrawAt, one at 140 gives
    // 2.0.
    lifted = camera && !(camera->eye.y < 140.0f) ? 1 : 0;
}

void ShadowModel::DrawAt(const Vector3& position, const Vector3& scale, const Vector3& degrees, float alpha) {
    if (!ready) return;
    // Pi / 180, so 90 degrees become about 1.5708 radians.
    const float k = 0.017453292f;
    Vector3 at = position;
    at.y += lifted ? 2.0f : 0.5f;
    const Vector3 radians{AngleNormalize360(degrees.x) * k, AngleNormalize360(degrees.y) * k,
                          AngleNormalize360(degrees.z) * k};
    Matrix4 turn, scaling, m;
    Matrix::SetRotationTranslation(&turn, &radians, &at);
    Matrix::SetScaling(&scaling, &scale);
    Matrix::Multiply(&m, &scaling, &turn);
    MatrixStack::SetMode(2);
    MatrixStack::Load(&m);
    Graphics::DisableState(Graphics::kLighting);
    Graphics::SetModelVariant(variant);
    Graphics::SetDrawOpacity(alpha);
    Graphics::SetDecalMode(0);
    lod->Prepare(0);
    lod->Draw(0);
    Graphics::EndDraw();
    // The states go back to fixed values, not to saved ones, so lighting is on after the call even
    // if the caller had turned it off.
    Graphics::SetDecalMode(1);
    Graphics::EnableState(Graphics::kLighting);
    MatrixStack::Pop();
    Graphics::SetModelVariant(0);
    Graphics::SetDrawOpacity(1.0f);
}
}  // namespace city
