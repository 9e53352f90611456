// The town's drop shadow: one model every character places under itself in
// turn and draws with its own scale, turn and transparency.
#pragma once
#include <cstdint>

#include "host/ModelData.h"
#include "host/Types.h"

namespace city {
class ShadowModel {
public:
    static constexpr uint32_t kModelEntry = 0x43790F9Fu;
    static constexpr uint32_t kModel = 0xA9604428u;

    ShadowModel();
    ~ShadowModel();
    ShadowModel(const ShadowModel&) = delete;
    ShadowModel& operator=(const ShadowModel&) = delete;

    // The shadow model from "shadow_mdl.pack", then its textures from
    // "shadow_tex.pack". A missing model entry or texture is printed and
    // leaves the shadow drawing nothing.
    int Load(const void* modelPack);
    void LoadTextures(const void* texturePack);
    // Both packs, as the town's loading hands them over.
    void Load(const void* modelPack, const void* texturePack) {
        Load(modelPack);
        LoadTextures(texturePack);
    }
    void Finalize();
    // A high camera (140 and above) lifts the shadow clear of the ground.
    void Update(float dt);
    void DrawAt(const Vector3& position, const Vector3& scale, const Vector3& degrees, float alpha);
    bool IsReady() const { return ready; }

    QwLod* lod = nullptr;
    ModelData* modelData = nullptr;
    LayoutTextureManager* textures = nullptr;
    int32_t variant = 0;
    uint8_t lifted = 0;
    bool ready = false;
};
}  // namespace city
