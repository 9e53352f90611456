// The small 3D signs over the town's characters and at its places (arrows,
// talk bubbles, map markers, the lucky charm, the hunger gauge, the patrol
// lamp). Every sign in use is a clone of one of twelve prototypes built
// once per visit from the town's icon packs; clones share the prototypes'
// models.
#pragma once
#include "host/DrawList.h"
#include "host/ModelData.h"
#include "host/Types.h"

class Camera;
class Figure;
struct SceneMemoryAccess;

namespace city {
class CharacterBase;
class CCharacterItem;

// The prototypes and the model set of all icon files.
struct CharacterItemSet {
    static constexpr int kKinds = 12;
    CCharacterItem* prototypes[kKinds] = {};
    ModelData* models = nullptr;
};

// Gives the pending textures of `textures` their images from the texture
// pack (entries by the name key); prints each one missing as `who` and
// returns false when any was.
bool LoadPendingTextures(LayoutTextureManager* textures, const void* texturePack, const char* who);

class CCharacterItem : public DrawObject {
public:
    enum Kind {
        kAccessArrow = 0,
        kTalking = 1,
        kCircle = 2,
        kTalkingPlayer = 3,
        kAccessArrowRoll = 4,
        kPatrolLamp = 5,
        kMapEvent = 6,
        kMapStop = 7,
        kMapTaxi = 8,
        kExclamation = 9,
        kBilliken = 10,
        kHungry = 11,
    };

    ~CCharacterItem() override;
    void Draw() override = 0;
    virtual int Setup(ModelData* set) = 0;
    // Frees the drawing resources; the user deletes the item after it.
    virtual void Release() = 0;
    virtual void Update(float dt) = 0;
    virtual CCharacterItem* Clone() const = 0;
    virtual void SetPartFlag(uint32_t partKey, uint32_t mask, bool on);

    // The prototype set (created empty on first use).
    static CharacterItemSet* Create();
    // Reads the icon models and their textures and builds the prototypes.
    static void Load(CharacterItemSet* set, const void* modelPack, const void* texturePack);
    static bool LoadModelFile(CharacterItemSet* set, const void* data, uint32_t size, LayoutTextureManager* textures);
    // A new item of prototype `index` (0..11), or null; the caller releases
    // and deletes it before the set is destroyed.
    static CCharacterItem* CreateIcon(CharacterItemSet* set, int index);
    static CCharacterItem* CreateIcon(int index) { return CreateIcon(Create(), index); }
    static void ReleasePrototypes(CharacterItemSet* set);
    static void Destroy();
    // Release, delete and clear.
    static void Delete(CCharacterItem*& item);

    // The camera all items measure from and draw with (null: none drawn).
    static void SetCamera(Camera* camera);
    static Camera* GetCamera();

    bool IsShown() const;
    float GetHeightOffset() const;
    bool IsDrawnOnTop() const;
    void SetMotionTime(float t);
    bool IsMotionFinished() const { return motionFinished != 0; }
    void SetMotionLink(void* link) { motionLink = link; }

    CharacterBase* owner = nullptr;
    ColorArgb colour{0xFFFFFFFFu};
    uint8_t shown = 1;
    uint8_t animate = 1;
    int32_t placeId = 0;
    // The motion controller: seconds.
    uint8_t motionPlaying = 0;
    float motionTime = 0.0f;
    float motionLength = 0.0f;
    uint8_t motionFinished = 0;
    void* motionLink = nullptr;
    Vector3 position{0, 0, 0};
    Vector3 scale{1, 1, 1};
    uint8_t visible = 1;
    uint8_t onTop = 0;
    int32_t index = 0;
    // The map-mark manager's marks: the figure a mark follows (not owned).
    bool mapMark = false;
    Figure* follow = nullptr;

protected:
    CCharacterItem();
    // Advances the motion controller (looping) and returns its time.
    float AdvanceMotion(float dt);
    // The owner's node `name` placed by the owner's yaw; false without it.
    bool OwnerNode(const char* name, Vector3* out) const;
    float DistanceToOwner() const;
};

// One model of the set, one motion, one tinted part.
class CSimpleAnimationIcon : public CCharacterItem {
public:
    ~CSimpleAnimationIcon() override;
    void Draw() override;
    void Release() override;
    void Update(float dt) override;
    void SetPartFlag(uint32_t partKey, uint32_t mask, bool on) override;

    int BindModel(uint32_t modelKey);
    static CSimpleAnimationIcon* CloneInto(const CSimpleAnimationIcon* prototype, CSimpleAnimationIcon* icon,
                                           uint32_t modelKey);
    void SetPartColour(uint32_t partKey, uint32_t argb);
    // Scale that keeps an icon `distance` from the camera the same size on
    // screen: `zoomDistance` is the camera's base distance plus zoom.
    static float ScaleFor(float distance, float zoomDistance, float fieldOfView);

    ModelData* modelSet = nullptr;
    QwLod* lod = nullptr;
    QwMotionData motionData;
    uint32_t colourPart = 0;

protected:
    // Places the icon over its owner's head (the base draw's step).
    void PlaceOverHead();
    void DrawModel(bool placed);
    void DrawFlat();  // the stop and taxi markers' draw after placing
    void StartMotion();
};

// Icon kinds of one model: the model key, the part flagged on clones and,
// for the arrows, the part tinted with the colour.
template <int Kind, uint32_t ModelKey, uint32_t FlagPart, bool FlagOn, uint32_t TintPart = 0>
class CSimpleIconKind : public CSimpleAnimationIcon {
public:
    int Setup(ModelData* set) override {
        modelSet = set;
        BindModel(ModelKey);
        if (TintPart) SetPartColour(TintPart, 0xFF00FF00u);
        return 1;
    }
    CCharacterItem* Clone() const override;
    void Draw() override {
        if (TintPart) SetPartColour(TintPart, colour.argb);
        CSimpleAnimationIcon::Draw();
    }
};

using CAccessArrow = CSimpleIconKind<0, 0x446B73E8u, 0x19A3C0DDu, true, 0x19A3C0DDu>;
using CTalkingIcon = CSimpleIconKind<1, 0x446B73EBu, 0xEE2578E7u, true>;
using CCircleIcon = CSimpleIconKind<2, 0x446B73EAu, 0x70F3D594u, true>;
using CTalkingIconPlayer = CSimpleIconKind<3, 0x446B73EDu, 0xEE2578E7u, true>;
using CAccessArrowRoll = CSimpleIconKind<4, 0x446B73ECu, 0x6E6C19C9u, true, 0x6E6C19C9u>;
using CExclamationIcon = CSimpleIconKind<9, 0x799D1166u, 0x44AF0164u, true>;

// Additive event marker: always animated, scaled by its user.
class CMapIconEvent : public CSimpleAnimationIcon {
public:
    int Setup(ModelData* set) override;
    CCharacterItem* Clone() const override;
    void Draw() override;
    void Update(float dt) override;
};

// The stop marker fades in near the player and out away from it.
class CMapIconStop : public CSimpleAnimationIcon {
public:
    int Setup(ModelData* set) override;
    CCharacterItem* Clone() const override;
    void Draw() override;
    void Update(float dt) override;
};

class CMapIconTaxi : public CSimpleAnimationIcon {
public:
    int Setup(ModelData* set) override;
    CCharacterItem* Clone() const override;
    void Draw() override;
};

class CBillikenIcon : public CSimpleAnimationIcon {
public:
    int Setup(ModelData* set) override;
    CCharacterItem* Clone() const override;
    void Draw() override;
};

// The hunger gauge over a companion: one model per level 0..2.
class HungryIcon : public CCharacterItem {
public:
    static constexpr uint32_t kLevelModel = 0x947FECC5u;
    ~HungryIcon() override;
    void Draw() override;
    int Setup(ModelData* set) override;
    void Release() override;
    void Update(float dt) override;
    CCharacterItem* Clone() const override;
    void SetPartFlag(uint32_t, uint32_t, bool) override {}
    void SetLevel(int newLevel);

    ModelData* modelSet = nullptr;
    QwLod* lods[3] = {};
    PartAnimator* animators[3] = {};
    QwLod* currentLod = nullptr;
    PartAnimator* currentAnimator = nullptr;
    float drawScale = 1.0f;
    int32_t level = 0;
};

// The patrol lamp over some roaming enemies.
class CPatolamp : public CCharacterItem {
public:
    static constexpr uint32_t kModel = 0x4924D2EFu;
    ~CPatolamp() override;
    void Draw() override;
    int Setup(ModelData* set) override;
    void Release() override;
    void Update(float dt) override;
    CCharacterItem* Clone() const override;
    void SetPartFlag(uint32_t, uint32_t, bool) override {}

    ModelData* modelSet = nullptr;
    QwLod* lod = nullptr;
    PartAnimator* animator = nullptr;
    float drawScale = 0.0f;
};
}  // namespace city
