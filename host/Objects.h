// hostcore's scene objects and the small engine services around them that
// the battle drives: the object manager (stage background, shadow caster,
// render objects), stage set-up, the shared maths block, camera rig, lights,
// ground probe, matrix stack, screen effect and fader, the battle support
// calls, the motion library, effects, the battle switch and debug objects and
// the skill table. The stand-in records the calls and keeps the little state
// the scenes' tests look at.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/Graphics.h"
#include "host/Types.h"

// --- objects of the object manager ---

class SceneObject {
public:
    virtual ~SceneObject();
    virtual void Draw();
    // Advance the object's animation by `seconds` at `rate` frames per second.
    void Advance(float rate, float seconds);
};

// The stage background object.
class StageObject : public SceneObject {
public:
    void Draw() override;
    void SetActive(int active);
    int IsActive() const { return active_; }
    // The colour of the stage's light environment (the scene's ambient colour).
    ColorArgb GetLightColor() const;

private:
    int active_ = 0;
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

class ObjectManager {
public:
    ShadowCaster* CreateShadowCaster(const void* shadowA, const void* shadowB);
    // The stage background from its model and textures, built in the
    // graphics block the battle reserved for it.
    StageObject* CreateBackground(const void* model, uint32_t size, const void* textures, void* graphicsBlock,
                                  uint32_t graphicsSize);
    RenderObject* CreateRenderObject(const void* model, uintptr_t graphicsAddress, const void* screenObject);
    // Accepts null.
    void Release(SceneObject* object);

    // --- stand-in side ---
    size_t LiveObjects() const { return live_; }
    void Reset() { live_ = 0; }

private:
    size_t live_ = 0;
};
ObjectManager* GetObjectManager();

// --- engine services ---

class StageSetup {
public:
    // Select the stage set (name key of its ".csc" file).
    void Select(uint32_t key);
    void BeginBuild();
    void EndBuild();
    void Apply();
    // Filter data the stage set holds under a key, or null.
    const void* FindFilterData(uint32_t key);
};
StageSetup* GetStageSetup();

class MathBlock {
public:
    void Reset();
    void Refresh();
};
MathBlock* GetMathBlock();

class CameraRig {
public:
    CameraRig();
    ~CameraRig();
    void SetMode(int mode, int a, int displayBuffer, float scale);
    void SetAngleLimits(float angle, float low, float high);
    void Follow(const Vector3* position, float seconds, float rate);
    void SetEnabled(int enabled);
    void Detach();
    int IsEnabled() const { return enabled_; }

private:
    int enabled_ = 0;
};

class LightSet {
public:
    void Prepare(int count);
    void Begin(int lightReference);
    void End();
};

class HeatLight {
public:
    void Begin(int level, LightSet* lights, const Vector3* facing);
    void End();
};

class GroundProbe {
public:
    void Query(const Vector3* position);
    // Whether the last query found ground (the stand-in answers no unless a
    // test sets "GroundProbe::Found").
    bool Found();
    float Intensity();
    const ::Plane* Plane() const { return &plane_; }

private:
    ::Plane plane_ = {0.0f, 1.0f, 0.0f, 0.0f};
};

namespace MatrixStack {
void SetMode(int mode);
}

class ScreenEffect {
public:
    // The display-buffer word (read once when the battle starts).
    int displayBuffer = 1;
    // Offset of the effect's render target from video memory.
    uintptr_t renderTarget = 0x44000;

    void SetStageFlag(int flag);
    void SetStageValueA(float value);
    void SetStageValueB(float value);
    void SetLevel(float level);
    void SetStageEnabled(int enabled);
    void ResetFilters();
    void ResetMix();
    void SetFilterEnabled(int enabled);
    void EnableMode(uint32_t bits);
    void DisableMode(uint32_t bits);
    // Use a filter of the library (its key is kept for the record; null
    // filter data is the effect's pass-through).
    void SetFilterA(uint32_t key, const void* filter);
    void SetFilterB(uint32_t key, const void* filter);
    void SetFilterMix(int flag, int unused, float c, float d);
    void SetHitEffect(int on);
    void Begin();
    bool IsBusy();

    // --- stand-in side ---
    int StageEnabled() const { return stageEnabled_; }
    uint32_t Modes() const { return modes_; }

private:
    int stageEnabled_ = 0;
    uint32_t modes_ = 0;
};
ScreenEffect* GetScreenEffect();

// The screen filters by key (the screen effect mixes two of them).
namespace ScreenFilterLibrary {
// Register filter data under a key (null data is recorded and ignored).
void Register(uint32_t key, const void* data);
// The filter data of a key, or null.
const void* Find(uint32_t key);
void Clear();
}  // namespace ScreenFilterLibrary

// The screen ripple drawn on the screen effect's render target.
namespace ScreenRipple {
void Init(uintptr_t renderTarget);
void Release();
}  // namespace ScreenRipple

class ScreenFader {
public:
    // Fade from the current colour to `colour` over `seconds` after `delay`.
    void FadeTo(ColorArgb colour, float seconds, float delay);
    // The stand-in's fades finish at once unless a test sets "ScreenFader::IsFading".
    bool IsFading();
    uint32_t Target() const { return target_; }

private:
    uint32_t target_ = 0;
};
ScreenFader* GetScreenFader();

namespace BattleSupport {
void Prepare();
// Two variant numbers of the stage's motions; equal when the stage has one set.
void GetStageVariants(int stage, int adhoc, int* a, int* b);
}  // namespace BattleSupport

// The battle's shared motions: motion packs and single motion entries by key.
class MotionLibrary {
public:
    MotionLibrary();
    ~MotionLibrary();
    // Null data (a missing resource) is ignored. Packs start with a 32-bit word.
    void LoadPack(const void* data, int a, int b);
    void AddEntry(uint32_t key, const void* data, uint32_t size);

    // --- stand-in side ---
    // The first word of each pack loaded (tells packs apart after their
    // temporary memory is gone) and the keys of the entries added.
    const std::vector<uint32_t>& PackTags() const { return packTags_; }
    const std::vector<uint32_t>& EntryKeys() const { return entries_; }

private:
    std::vector<uint32_t> packTags_;
    std::vector<uint32_t> entries_;
};

// A model still loading (fighter figures).
class Figure {
public:
    bool IsDone();
    void Update();
};

// --- effects ---
class EffectManager {
public:
    void Update(float rate, float seconds);
    void Draw();
    void DrawLate();
    void Clear();
};
EffectManager* GetEffectManager();

namespace EffectPack {
void Load(const void* data, uint32_t size);
void Unload();
}  // namespace EffectPack

// --- battle host objects ---

// The battle switch object: its first word is the switch word the battle parts test.
class SwitchBlock {
public:
    uint32_t word = 0;
    void Load();
    void Reset();
    void Unload();
};

// Debug state created and released with a battle.
class DebugState {
public:
    void Load();
    void Reset();
    void Unload();
};

// hostcore's skill value table (the battle keeps a pointer to it).
class SkillTable {
public:
    int32_t values[64] = {};
};
SkillTable* GetSkillTable();
