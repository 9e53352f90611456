// Every figure of the town: a hostcore figure tied to the town's movers,
// motions by key from the city's motion library, blends, its controller,
// the citizen record it was placed from, an overhead item and its shadow.
// Two model families derive from it: type B (the player and the type-B
// companions) and type C (everyone built from a model id).
#pragma once
#include <cstdint>

#include "host/DrawList.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "host/Types.h"
#include "scene/city/world/BlendAlpha.h"
#include "scene/city/world/CRotate.h"
#include "scene/city/world/CTranslate.h"

class Camera;

namespace city {
class CityCharacterAiBase;
class CCharacterItem;

class CharacterBase : public DrawObject {
public:
    static constexpr uint32_t kRootNode = Figure::kRootNodeKey;
    static constexpr uint32_t kFallbackPlayer = 0xCD2032C9u;
    static constexpr uint32_t kFallbackOther = 0xA198C219u;
    // stateFlags bits.
    static constexpr uint8_t kActive = 0x01, kVisible = 0x04, kRemove = 0x08, kMovers = 0x10, kScriptReturn = 0x20;

    CharacterBase();
    ~CharacterBase() override;

    // Slot 1: the shadow under the root node, then the model.
    void Draw() override;
    virtual void Initialize(const uint8_t* record) = 0;
    virtual void Finalize() = 0;
    virtual void Update(float dt);
    virtual void UpdateModel(float dt);
    virtual void UpdateKind(float dt);
    virtual void DrawModel();
    // Final, like GetNodeLocal and GetNodeWorld: no kind of character
    // places its shadow or nodes otherwise, and the collision and drawing
    // ask for nodes many times a frame, so they call (and inline) them
    // directly rather than through the table.
    virtual void DrawShadow(uint32_t nodeKey) final;
    virtual void DrawItem();
    virtual void AttachItem(int kind);
    virtual void DetachItem();
    virtual void PlayMotion(uint32_t key, bool blend);
    virtual bool PlayMotionIndex(int index);
    virtual bool GetNodeLocal(uint32_t nodeKey, Vector3* out) final;
    virtual void PlayMotionByName(const char* name, bool blend);
    virtual void GetNodeWorld(uint32_t nodeKey, Vector3* out) final;
    virtual void GetNodeWorldByName(const char* name, Vector3* out);
    virtual Figure* GetModel();
    virtual bool IsNodeTracked();
    virtual void Notify(int kind, int value);
    virtual bool IsFree();

    // False for key 0 or the motion playing now; else the position follows
    // the root node and the motion starts.
    bool ChangeMotion(uint32_t key, bool blend);
    // True unless the character's controller reports state 1 (busy).
    bool IsNotBusy() const;
    void SetAi(CityCharacterAiBase* newAi);
    // The move script of pack entry `chunkKey`, started at `labelKey` when
    // the chunk has it; nothing without the entry or a controller.
    void LoadMoveScript(uint32_t chunkKey, uint32_t labelKey);
    // Placed from a 68-byte citizen record (kept, not owned).
    void SetRecord(const uint8_t* citizenRecord);
    void GetCameraAreaCentre(Vector3* out) const;
    void GetRecordPosition(Vector3* out) const;
    bool IsUnlisted() const;
    static bool IsListedId(int id);
    void SetTag(int value, const ColorArgb* colour);
    bool GetTag(int* value, ColorArgb* colour) const;
    float GetCameraFade() const;
    // The current city camera for all characters (null: none).
    static void SetCamera(Camera* camera);
    static Camera* GetCamera();
    static void SetDepthTestOff(bool off);
    static void BeginLight(const Vector3* position);
    static void EndLight();

    const Vector3& Position() const { return translate.position; }
    Vector3& Position() { return translate.position; }
    float Yaw() const { return rotate.angles.y; }

    Figure* model;
    CTranslate translate;
    Vector3 scale;
    CRotate rotate;
    float lastStep[2];
    Vector3 previousPosition;
    float kindValue;  // 16 (type C: 5; the player and companions: 1); nothing in the town reads it
    float wallAngle;
    int32_t scriptId;
    CharacterMotion motion;
    float blendDecay;
    BlendAlpha blend;
    float blendWeight;
    CityCharacterAiBase* ai;
    uint32_t motionKey;
    uint32_t roleFlags;
    const uint8_t* record;
    int32_t cameraArea;
    CCharacterItem* item;
    int32_t markPlace;
    uint8_t groundMaterial;
    bool model801;
    int32_t tagValue;
    ColorArgb tagColour;
    float heightOffset;
    uint8_t stateFlags;
    // Seconds before the citizen may chatter again (type-C characters count it down).
    float chatWait = 0.0f;
    // The motion the character returns to (a script's one-shot motion ends in
    // it; the registry's default pose and the talk check set it too), and
    // whether it has been played again.
    uint32_t baseMotion = 0;
    int32_t baseMotionApplied = 1;
    // The push the collision gave the last update (zero when nothing was hit): a script's walk
    // that keeps being pushed back is stuck.
    Vector3 correction{0, 0, 0};
};
}  // namespace city
