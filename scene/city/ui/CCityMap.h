// The town's minimap: the district map around the player, north up, with the
// player's arrow, icons for the map point list's points, edge arrows towards
// up to 15 of them and the goal marker; it fades while the player stands
// behind it on screen.
#pragma once
#include <cstdint>
#include <memory>

#include "host/Camera.h"
#include "host/MapView.h"
#include "host/ModelData.h"
#include "host/Types.h"

class RouteGraph;

namespace city {
class CharacterBase;

class CCityMapMapIconBase {
public:
    virtual ~CCityMapMapIconBase() = default;
    void Draw();

    int kind = 0;
    Vector3 position{0.0f, 0.0f, 0.0f};
    uint8_t hidden = 1;
    float x = 0.0f, y = 0.0f;
    float scale = 1.0f;
    float rotation = 0.0f;
    MapIconSet* iconSet = nullptr;
    uint32_t colour = 0xFFFFFFFFu;
    uint32_t colour2 = 0xFFFFFFFFu;
};

// The player's arrow.
class CCityMapMapIcon : public CCityMapMapIconBase {
public:
    void Update(float) {}
};

// An edge arrow towards a point outside the map square.
class CCityMapMapNextPoint : public CCityMapMapIconBase {
public:
    // Around the owner at `radius` (mode 0), or on the target when it lies
    // inside the square (mode 1).
    void Place(float centreX, float centreY);

    int placement = 0;
    float radius = 10.0f;
    const CCityMapMapIcon* owner = nullptr;
    Vector3 target{0.0f, 0.0f, 0.0f};
};

class CCityMap {
public:
    static constexpr int kMaxArrows = 15;
    static constexpr int kMaxPoints = 100;
    static constexpr float kGoalReachSq = 6561.0f;  // 81 units

    struct PointRecord {
        int kind;
        int unused;
        float rotation;
        float x, y;
        uint32_t colour;
    };

    CCityMap();
    virtual ~CCityMap();
    void Load(const void* modelPack, const void* texturePack, uint32_t textureSize, const RouteGraph* routes);
    void ChangeDistrict(const void* texturePack, uint32_t size);
    void Term();
    void Update(const CharacterBase* player, float dt);
    void Draw();
    void SetMode(int mode);
    int GetMode() const { return mode; }
    bool IsCovering(const Vector3& position) const;
    // Forwarded for the stray-cat action and the citizen manager, which do
    // not reach each other: the citizens drop and recreate their walkers;
    // the cats add their points again.
    void ResetCitizens();
    void RefreshCatMarkers();
    // Rebuilds a 16- (formats 0..2) or 32-bit (format 3) palette with its
    // alpha scaled; other formats are left alone.
    static void FadePalette(uint8_t* out, const uint8_t* source, uint32_t bytes, int format, float alpha);

    float alpha;
    uint8_t* workPalette;
    const uint8_t* sourcePalette;
    uint32_t paletteBytes;
    int paletteFormat;
    uint8_t visible;
    uint8_t fadingOut;
    MapIconSet iconSet;
    int arrowCount;
    MapView view;
    MapGoalMarker goal;
    PointRecord points[kMaxPoints];
    int pointCount;
    int blink;
    float iconScale;
    int mode;
    CCityMapMapIcon* playerIcon;
    CCityMapMapNextPoint* arrows;
    // The map square: "minimap_base.mdj" of the model pack, textured with
    // "minimap_base.tm2" of the texture pack, and its camera.
    static constexpr uint32_t kBaseModel = 0x0C2C62E1u;
    static constexpr uint32_t kBaseMaterial = 0xF8F3B6C4u;
    std::unique_ptr<LayoutTextureManager> textures;
    ModelData modelData;
    QwLod model;
    Camera camera;
    const TextureEntry* baseTexture;

private:
    void LoadModel(const void* modelPack);
    void LoadBaseTexture(const void* texturePack, uint32_t size);
    void DrawBase(Camera* saved);
    void RestoreCamera(Camera* saved);
    void Fade(float dt);
    void CentreForMode();
};
}  // namespace city
