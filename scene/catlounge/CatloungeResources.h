// The cat cafe's services: the resource manager that owns its two arenas and
// every pack buffer, the ground of the current layout, the fixed camera with
// its zoom, and the drop-shadow model.
#pragma once
#include <cstdint>
#include <memory>

#include "host/BgCollision.h"
#include "host/Camera.h"
#include "host/Memory.h"
#include "host/ModelData.h"
#include "host/Motion.h"
#include "host/PackReader.h"
#include "host/Types.h"
#include "scene/common/SceneArenas.h"
#include "scene/common/SceneSingleton.h"

class CatloungeResourceManager : public SceneSingleton<CatloungeResourceManager> {
public:
    static constexpr int kStagePacks = 5;
    static constexpr int kFirstArea = 842;

    static CatloungeResourceManager* GetInstance() { return Instance(); }
    static void DestroyInstance();

    // The arenas (1 MB for textures aligned to 64, 4 MB for the rest aligned
    // to 16, heap 1) and the motion library.
    void Init();
    void Term();
    // Every pack of a visit: the stage packs into slots 0..4, "place",
    // "csv", the cat models, textures and motions, the shadow packs.
    void LoadAll();
    // Pack entry `key` of "place" / "csv" (null when absent), its size in
    // `size`.
    const uint8_t* FindPlaceEntry(uint32_t key, uint32_t* size = nullptr) const;
    const uint8_t* FindCsvEntry(uint32_t key, uint32_t* size = nullptr) const;
    // Key i of "motion_list_neko.bin", 0 beyond the list or without one.
    uint32_t GetCatMotionKey(int i) const;
    void* StagePack(int layout) const { return layout >= 0 && layout < kStagePacks ? stagePacks[layout] : nullptr; }
    uint32_t StagePackSize(int layout) const {
        return layout >= 0 && layout < kStagePacks ? stagePackSizes[layout] : 0;
    }
    MotionLibrary* Motions() { return motionLibrary; }

    SceneArenas arenas;  // 0 small (textures), 1 large
    void* catModelPack = nullptr;
    void* catTexturePack = nullptr;
    void* shadowModelPack = nullptr;
    void* shadowTexturePack = nullptr;
    void* catMotionPack = nullptr;
    void* stagePacks[kStagePacks] = {};
    void* placePack = nullptr;
    void* csvPack = nullptr;
    // The sizes the packs were loaded with: a pack is read within them, never
    // within the total size its own header claims.
    uint32_t catModelPackSize = 0;
    uint32_t catTexturePackSize = 0;
    uint32_t shadowModelPackSize = 0;
    uint32_t stagePackSizes[kStagePacks] = {};
    uint32_t placePackSize = 0;
    uint32_t csvPackSize = 0;
    TextureManagerRef textureManager;  // shared by what the cafe loads with textures
    MotionLibrary* motionLibrary = nullptr;

private:
    friend struct ::SceneMemoryAccess;
    CatloungeResourceManager() = default;
    ~CatloungeResourceManager() { Term(); }
    static const uint8_t* Find(void* pack, uint32_t packSize, uint32_t key, uint32_t* size);
};

class CatloungeCollision {
public:
    static constexpr uint32_t kWorkSize = 153600;
    void Create();
    void Destroy();
    // The ground and materials of area (a, b, c) from that layout's stage pack.
    void Load(int a, int b, int c, PackReader* reader);
    // The ground's height under `point`; 0 above no collision.
    float GroundHeight(const Vector3* point, float radius);

    BgCollision* collision = nullptr;
    MaterialTable* materials = nullptr;
    uint8_t* work = nullptr;
};

class CatloungeCamera : public Camera {
public:
    static constexpr float kAspect = 1.7647059f;
    static constexpr float kZoomRate = 2.0f;
    // Eye at byte 128, target at 140, field of view (degrees) at 156 of a
    // 184-byte place record.
    void SetFromPlace(const uint8_t* record);
    void SetEye(const Vector3& v);
    void SetTarget(const Vector3& v);
    void SetViewport(int x, int y, int width, int height);
    void Update(float dt);
    void Apply();
    void ResetViewport();
    void Term() {}

    int viewportX = 0, viewportY = 0, viewportWidth = 480, viewportHeight = 272;
    Vector3 desiredEye = {0, 0, 0};
    Vector3 desiredTarget = {0, 0, 0};
    float fov = 0.0f;
    float zoom = 1.0f;
    float zoomGoal = 1.0f;
};

// The one drop-shadow model under the player and the animated cats: the
// model "kage" of "kage2.mdj" with its textures, drawn unlit at a place,
// turn, scale and opacity.
class CatloungeShadowModel {
public:
    CatloungeShadowModel();
    ~CatloungeShadowModel();
    CatloungeShadowModel(const CatloungeShadowModel&) = delete;
    CatloungeShadowModel& operator=(const CatloungeShadowModel&) = delete;
    void LoadModel(const void* pack, uint32_t size);
    void LoadTextures(const void* pack);
    void Draw(const Vector3& position, const Vector3& rotation, const Vector3& scale, float opacity);
    bool loaded = false;

private:
    QwLod lod_;
    std::unique_ptr<LayoutTextureManager> textures_;
    std::unique_ptr<ModelData> model_;
};
