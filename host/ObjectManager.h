// hostcore's object manager and the scene objects it makes: the stage
// background, the shadow caster, self-contained render objects and the
// animated figures of characters (host/Motion.h). Objects belong to hostcore;
// a scene gives each back with Release.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "host/Lighting.h"
#include "host/Types.h"

// One named animation of a scene object. The stand-in's animations run
// kLength seconds; one that plays without looping reports finished (3)
// once it has run its length.
class SceneAnimation {
public:
    static constexpr float kLength = 1.0f;
    static constexpr int kStopped = 0;
    static constexpr int kPlaying = 1;
    static constexpr int kFinished = 3;

    explicit SceneAnimation(uint32_t key) : key_(key) {}
    void Rewind();
    void SetPlaying(int playing);
    void SetLoop(int loop);
    void SetHold(int hold);
    void SetTime(float seconds);
    int GetState() const;
    void Advance(float seconds);
    uint32_t Key() const { return key_; }
    bool IsPlaying() const { return playing_ != 0; }
    bool IsLooping() const { return loop_ != 0; }

private:
    uint32_t key_;
    float time_ = 0.0f;
    int playing_ = 0;
    int loop_ = 0;
    int hold_ = 0;
};

// Where an object sits in one of the stand-in's lists of live objects
// (hostcore keeps them; scenes never touch them).
// A copy is not in the original's list; an assignment keeps the object's place.
template <typename T>
struct LiveLinks {
    T* prev = nullptr;
    T* next = nullptr;
    bool listed = false;
    LiveLinks() = default;
    LiveLinks(const LiveLinks&) {}
    LiveLinks& operator=(const LiveLinks&) { return *this; }
};

class SceneObject {
public:
    virtual ~SceneObject();
    virtual void Draw();
    // Advance the object's animation by `seconds` at `rate` frames per second
    // (its named animations that play advance by `seconds`).
    void Advance(float rate, float seconds);

    // The model's named animations, parts and materials by name key. The
    // stand-in's models hold every key asked for; parts start visible and
    // materials shown with colour 0.
    SceneAnimation* FindAnimation(uint32_t key);
    void SetPartVisible(uint32_t key, int visible);
    int IsPartVisible(uint32_t key) const;
    // The first material of the key: its hidden bit and its colour.
    void SetMaterialHidden(uint32_t key, int hidden);
    int IsMaterialHidden(uint32_t key) const;
    void SetMaterialColor(uint32_t key, ColorArgb color);
    ColorArgb GetMaterialColor(uint32_t key) const;
    // Where the object stands: its placement matrix, the translation in the
    // last row (recorded).
    void GetFrame(Matrix4* out) const;

private:
    friend struct StageMarkers;
    struct Part {
        uint32_t key;
        int visible;
    };
    struct Material {
        uint32_t key;
        int hidden;
        ColorArgb color;
    };
    Material* FindMaterial(uint32_t key);
    friend struct SceneObjectLinks;
    LiveLinks<SceneObject> live_;  // the object manager's list of what it made
    std::deque<SceneAnimation> animations_;
    std::vector<Part> parts_;
    std::vector<Material> materials_;
    Vector3 framePosition_{0.0f, 0.0f, 0.0f};
};

class StageObject;

// The stage's scene: its named objects (empty markers the stage's model
// carries where something stands on it). The stand-in's stages hold every
// name asked for, standing where the stage stands unless a test places them.
namespace Scene {
// The stage's object named by `nameKey` (recorded); null without a stage.
SceneObject* FindObject(StageObject* stage, uint32_t nameKey);
}  // namespace Scene

// The stage background object.
class StageObject : public SceneObject {
public:
    void Draw() override;
    // The stage's own per-frame update (its moving parts), after Advance.
    void Update(float seconds);
    void SetActive(int active);
    int IsActive() const { return active_; }
    // The colour of the stage's light environment (the scene's ambient colour).
    ColorArgb GetLightColor() const;
    // The stage's screen-filter setting (the stand-in's stages carry 0 unless
    // a test gives a result).
    int GetScreenFilter() const;
    // Where the stage stands and how it is turned (radians), recorded.
    void SetPosition(const Vector3* position);
    void SetRotation(const Vector3* radians);
    // The stage's own light set (its lights are lit around a position).
    LightSet* GetLightSet() { return &lights_; }

private:
    friend struct StageMarkers;
    struct Marker {
        uint32_t key;
        std::unique_ptr<SceneObject> object;
    };
    int active_ = 0;
    LightSet lights_;
    Vector3 position_{0.0f, 0.0f, 0.0f};
    std::deque<Marker> markers_;
};

// Draws a model's planar shadow.
class ShadowCaster : public SceneObject {
public:
    void DrawModel(const void* model);
};

// A self-contained animated object (the ad hoc result's holder).
class RenderObject : public SceneObject {
public:
    void Advance(float seconds);
    using SceneObject::Draw;
    void Draw(const void* cameraBlock, const char* text, const char* text2);
    void SetValue(int value);
    // 0 once the object has reached `value`'s state.
    int Test(int value);
};

class Figure;
class MotionLibrary;

// Called once for each data block of a new figure, with the slot pointer of
// the description: block 0..6 follows the motion sets; each block holds
// kFigureBlockWords little-endian 32-bit keys of the set's motions.
typedef void (*FigureDataCallback)(const int32_t* slot, int block, const void* data);
constexpr int kFigureBlockWords = 80;

// What a character or edit figure is built from: the model and texture names
// of a character, the edit block of an edit figure, the seven motion-set
// names and where the figure's motions go.
struct FigureDescription {
    static constexpr int kMotionSets = 7;
    static constexpr int kNameSize = 32;
    static constexpr int kEditPairs = 68;

    char model[kNameSize];
    char texture[kNameSize];
    char motionSets[kMotionSets][kNameSize];
    MotionLibrary* library;  // takes the figure's motions; may be null
    void* workArea;          // the slot's graphics work area
    uint32_t workAreaSize;
    FigureDataCallback callback;  // may be null
    const int32_t* slot;
    // Edit figures: 68 part pairs, the edit kind and the edit index.
    uint16_t editParts[kEditPairs][2];
    int32_t editKind;
    int32_t editIndex;
    // Edit kind 2: the whole edited character record the figure is built
    // from (its parts, colours and body values).
    uint8_t editRecord[336];
};

// The character record a scene fills byte by byte for CreateCharacter (308
// bytes, little-endian): seven motion-set names of 32 bytes, five words from
// 0xE0 (0xE4 the texture memory as an offset into graphics memory, 0xE8 its
// size), the model name at 0xF4 and the texture name at 0x114 (32 bytes
// each, ending in 0).
namespace CharacterRecord {
constexpr uint32_t kSize = 308;
constexpr size_t kMotionSets = 0x000;
constexpr size_t kTextureMemory = 0x0E4;
constexpr size_t kTextureMemorySize = 0x0E8;
constexpr size_t kModel = 0x0F4;
constexpr size_t kTexture = 0x114;
constexpr size_t kNameSize = 32;
}  // namespace CharacterRecord

namespace EditFigure {
// An empty edit block (every part pair 0xFFFF) of `kind`.
void InitParts(FigureDescription* description, int kind);
// Turns a saved edit character record (272 bytes) into its kneel-and-beg
// look: the stand-in marks the last part pair, so the next build differs.
constexpr uint16_t kDogezaLookPart = 0xD06E;
void SetDogezaLook(uint8_t* record);
}  // namespace EditFigure

class ObjectManager {
public:
    // A character's figure from its model and texture names.
    Figure* CreateCharacter(const FigureDescription* description);
    // The same from a character record (CharacterRecord); null for a record
    // of another size or texture memory outside graphics memory.
    Figure* CreateCharacter(const uint8_t* record, uint32_t size);
    // An edit figure assembled from the description's edit block.
    Figure* CreateFigure(const FigureDescription* description);
    // An animated figure of the model whose name key is `key` (a model of
    // the sets the scene's model library holds); recorded with the key.
    Figure* CreateFigureByKey(uint32_t key);
    ShadowCaster* CreateShadowCaster(const void* shadowA, const void* shadowB);
    // The stage background from its model and textures, built in the
    // graphics block the battle reserved for it.
    StageObject* CreateBackground(const void* model, uint32_t size, const void* textures, void* graphicsBlock,
                                  uint32_t graphicsSize);
    RenderObject* CreateRenderObject(const void* model, uintptr_t graphicsAddress, const void* screenObject);
    // Accepts null.
    void Release(SceneObject* object);
    // Frees at once what Release left for the end of the frame (the
    // stand-in frees at Release, so only the call is recorded).
    void FlushReleased();
    // The town's player model `index` (0..3) from its model and texture data
    // with the costume's number; released with ReleaseModelData.
    void CreatePlayerModel(const void* model, const void* texture, int costume, int index);
    // A block of model data (hostcore's format) whose models CreateObject
    // then makes (a battle's bystanders); null or empty is skipped.
    void RegisterModelData(const void* data, uint32_t size);
    // Gives back the player models and the registered model data.
    void ReleaseModelData();
    // Releases every figure the manager made and still holds (a scene's
    // reload drops its characters at once); they go with FlushReleased.
    void ReleaseFigures();
    // The town's figures: a type-B figure of player model `variant` (0..3;
    // null when that model was not made) and an object of model `modelId`
    // from the non-player sets (null for an id below 1).
    Figure* CreateTypeBFigure(int variant);
    Figure* CreateObject(int modelId);
    // The non-player model sets W, S and E from their model and texture data,
    // given back together with ReleaseCityModels.
    void LoadNpcSetW(const void* models, const void* textures);
    void LoadNpcSetS(const void* models, const void* textures);
    void LoadNpcSetE(const void* models, const void* textures);
    void ReleaseCityModels();
    // The job games' figures from a model and a texture entry (three builders
    // and one that gives the figure an id), and a hostess model.
    Figure* CreateFigureFromPack(const void* model, const void* texture);
    Figure* CreateFigureFromPackA(const void* model, const void* texture);
    Figure* CreateFigureFromPackB(const void* model, const void* texture);
    Figure* CreateFigureWithId(const void* model, const void* texture, int id);
    Figure* CreateModel(const void* model, const void* texture);
    // The club's player and rival customer: the same figure as CreateModel,
    // each made by its own builder.
    Figure* CreateHeroModel(const void* model, const void* texture);
    Figure* CreateRivalModel(const void* model, const void* texture);
};
ObjectManager* GetObjectManager();

// A pack of models by key loaded into the object manager (a battle's
// weapons): one pack at a time, in hostcore's pack format, one model an
// entry. The object manager keeps the keys, so the pack's memory may go.
namespace ModelPack {
// False (nothing loaded) for null, short or corrupt data; a new pack
// replaces the one loaded.
bool Load(const void* data, uint32_t size);
// A model of the loaded pack by key, given back with ObjectManager::Release;
// null when no pack is loaded or it holds no such key. The model is rooted
// at kRootNodeKey.
Figure* Create(uint32_t key);
void Unload();
constexpr uint32_t kRootNodeKey = 0xA68AC712u;
}  // namespace ModelPack
