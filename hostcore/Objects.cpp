/*
 * Answers the engine's scene, camera, light, effect and motion calls without doing their work:
 * most are only traced, and queries return fixed values that let callers go on. A few calls leave
 * state behind, such as the manager's object count, the screen effect's mode bits, the fader's
 * target and the table of registered filters. The Get functions each hand out one shared instance.
 * ResetObjects returns the manager, effect, fader and filter table to their starting state.
 */
#include "host/Objects.h"

#include <map>

#include "host/Bytes.h"
#include "host/Trace.h"

SceneObject::~SceneObject() {}
void SceneObject::Draw() { HOST_CALL(static_cast<const void*>(this)); }
// Time is only traced; nothing in the object moves.
void SceneObject::Advance(float rate, float seconds) {
    HOST_CALL(static_cast<const void*>(this), rate, seconds);
}

void StageObject::Draw() { HOST_CALL(static_cast<const void*>(this)); }
void StageObject::SetActive(int active) {
    active_ = active;
    HOST_CALL(active);
}
ColorArgb StageObject::GetLightColor() const {
    return ColorArgb{uint32_t(HOST_RETURN(int64_t(0xFF808080)))};
}

void ShadowCaster::DrawModel(const void* model) { HOST_CALL(model); }

void RenderObject::Advance(float seconds) { HOST_CALL(seconds); }
void RenderObject::Draw(const void* cameraBlock, const char* text, const char* text2) {
    HOST_CALL(cameraBlock, text, text2);
}
void RenderObject::SetValue(int value) { HOST_CALL(value); }
int RenderObject::Test(int value) { return HOST_RETURN(0, value); }

ShadowCaster* ObjectManager::CreateShadowCaster(const void* shadowA, const void* shadowB) {
    HOST_CALL(shadowA, shadowB);
    // Each factory counts its object here and Release counts it off again, so the object must come
    // back through Release, which also deletes it.
    ++live_;
    return new ShadowCaster;
}
StageObject* ObjectManager::CreateBackground(const void* model, uint32_t size, const void* textures,
                                             void* graphicsBlock, uint32_t graphicsSize) {
    HOST_CALL(model, size, textures, graphicsBlock, graphicsSize);
    ++live_;
    return new StageObject;
}
RenderObject* ObjectManager::CreateRenderObject(const void* model, uintptr_t graphicsAddress,
                                                const void* screenObject) {
    HOST_CALL(model, uint64_t(graphicsAddress), screenObject);
    ++live_;
    return new RenderObject;
}
void ObjectManager::Release(SceneObject* object) {
    HOST_CALL(static_cast<const void*>(object));
    // A null object is traced but leaves the count alone.
    if (!object) return;
    // Stops at zero, so an object released when none is counted cannot push the number below it.
    if (live_) --live_;
    delete object;
}
ObjectManager* GetObjectManager() {
    static ObjectManager manager;
    return &manager;
}

void StageSetup::Select(uint32_t key) { HOST_CALL(key); }
void StageSetup::BeginBuild() { HOST_CALL(); }
void StageSetup::EndBuild() { HOST_CALL(); }
void StageSetup::Apply() { HOST_CALL(); }
// The answer is null for every key; filter data registered with ScreenFilterLibrary is not
// consulted.
const void* StageSetup::FindFilterData(uint32_t key) {
    HOST_CALL(key);
    return nullptr;
}
StageSetup* GetStageSetup() {
    static StageSetup setup;
    return &setup;
}

void MathBlock::Reset() { HOST_CALL(); }
void MathBlock::Refresh() { HOST_CALL(); }
MathBlock* GetMathBlock() {
    static MathBlock block;
    return &block;
}

CameraRig::CameraRig() { HOST_CALL(); }
CameraRig::~CameraRig() { HOST_CALL(); }
void CameraRig::SetMode(int mode, int a, int displayBuffer, float scale) {
    HOST_CALL(mode, a, displayBuffer, scale);
}
void CameraRig::SetAngleLimits(float angle, float low, float high) {
    HOST_CALL(angle, low, high);
}
void CameraRig::Follow(const Vector3* position, float seconds, float rate) {
    // Only x and z are traced, and a null position is written as 0 and 0, so in the trace it looks
    // the same as the origin.
    HOST_CALL(position ? position->x : 0.0f, position ? position->z : 0.0f, seconds, rate);
}
void CameraRig::SetEnabled(int enabled) {
    enabled_ = enabled;
    HOST_CALL(enabled);
}
void CameraRig::Detach() { HOST_CALL(); }

void LightSet::Prepare(int count) { HOST_CALL(count); }
void LightSet::Begin(int lightReference) { HOST_CALL(lightReference); }
void LightSet::End() { HOST_CALL(); }

void HeatLight::Begin(int level, LightSet* lights, const Vector3* facing) {
    HOST_CALL(level, static_cast<const void*>(lights), static_cast<const void*>(facing));
}
void HeatLight::End() { HOST_CALL(); }

void GroundProbe::Query(const Vector3* position) {
    HOST_CALL(position ? position->x : 0.0f, position ? position->z : 0.0f);
}
// Ground is never found, whatever position Query was given, while Intensity still answers 0.5.
bool GroundProbe::Found() { return HOST_RETURN(false); }
float GroundProbe::Intensity() { return HOST_RETURN(0.5f); }

namespace MatrixStack {
void SetMode(int mode) { HOST_CALL(mode); }
}  // namespace MatrixStack

void ScreenEffect::SetStageFlag(int flag) { HOST_CALL(flag); }
void ScreenEffect::SetStageValueA(float value) { HOST_CALL(value); }
void ScreenEffect::SetStageValueB(float value) { HOST_CALL(value); }
void ScreenEffect::SetLevel(float level) { HOST_CALL(level); }
void ScreenEffect::SetStageEnabled(int enabled) {
    stageEnabled_ = enabled;
    HOST_CALL(enabled);
}
void ScreenEffect::ResetFilters() { HOST_CALL(); }
void ScreenEffect::ResetMix() { HOST_CALL(); }
void ScreenEffect::SetFilterEnabled(int enabled) { HOST_CALL(enabled); }
// Bits accumulate over calls: enabling 0x1 and then 0x4 leaves 0x5, and disabling 0x1 after that
// leaves 0x4. Bits not named in a call are untouched.
void ScreenEffect::EnableMode(uint32_t bits) {
    modes_ |= bits;
    HOST_CALL(bits);
}
void ScreenEffect::DisableMode(uint32_t bits) {
    modes_ &= ~bits;
    HOST_CALL(bits);
}
void ScreenEffect::SetFilterA(uint32_t key, const void* filter) {
    HOST_CALL(key, filter);
}
void ScreenEffect::SetFilterB(uint32_t key, const void* filter) {
    HOST_CALL(key, filter);
}
void ScreenEffect::SetFilterMix(int flag, int unused, float c, float d) {
    HOST_CALL(flag, unused, c, d);
}
void ScreenEffect::SetHitEffect(int on) { HOST_CALL(on); }
void ScreenEffect::Begin() { HOST_CALL(); }
// Never busy, so a caller that waits for the effect goes on at its first check.
bool ScreenEffect::IsBusy() { return HOST_RETURN(false); }
ScreenEffect* GetScreenEffect() {
    static ScreenEffect effect;
    return &effect;
}

namespace {
// Holds the pointers as given and owns none of the data, so the data must stay in place as long as
// its entry does.
std::map<uint32_t, const void*>& Filters() {
    static std::map<uint32_t, const void*> filters;
    return filters;
}
}  // namespace

namespace ScreenFilterLibrary {
void Register(uint32_t key, const void* data) {
    HOST_CALL(key, data);
    // A second registration under the same key replaces the first. Null data is traced but does
    // not remove an earlier entry.
    if (data) Filters()[key] = data;
}
// Gives null for an unknown key without adding it, which indexing the map with [] would do.
const void* Find(uint32_t key) {
    auto it = Filters().find(key);
    return it == Filters().end() ? nullptr : it->second;
}
void Clear() { Filters().clear(); }
}  // namespace ScreenFilterLibrary

namespace ScreenRipple {
void Init(uintptr_t renderTarget) { HOST_CALL(uint64_t(renderTarget)); }
void Release() { HOST_CALL(); }
}  // namespace ScreenRipple

void ScreenFader::FadeTo(ColorArgb colour, float seconds, float delay) {
    // The target colour is taken at once and IsFading is always false, so to a caller the fade is
    // over as soon as it is asked for, whatever the seconds and delay.
    target_ = colour.argb;
    HOST_CALL(colour.argb, seconds, delay);
}
bool ScreenFader::IsFading() { return HOST_RETURN(false); }
ScreenFader* GetScreenFader() {
    static ScreenFader fader;
    return &fader;
}

namespace BattleSupport {
void Prepare() { HOST_CALL(); }
// Both outputs receive the same value, 0, and either pointer may be null if the caller does not
// want it.
void GetStageVariants(int stage, int adhoc, int* a, int* b) {
    int va = HOST_RETURN(0, stage, adhoc);
    if (a) *a = va;
    if (b) *b = va;
}
}  // namespace BattleSupport

MotionLibrary::MotionLibrary() { HOST_CALL(); }
MotionLibrary::~MotionLibrary() { HOST_CALL(); }
void MotionLibrary::LoadPack(const void* data, int a, int b) {
    HOST_CALL(data, a, b);
    // Only the pack's first four bytes are kept, read as a little-endian number, so data that is
    // not null must have at least four bytes.
    if (data) packTags_.push_back(ReadU32LE(static_cast<const uint8_t*>(data)));
}
void MotionLibrary::AddEntry(uint32_t key, const void* data, uint32_t size) {
    HOST_CALL(key, data, size);
    // Keeps the key but neither the data nor its size. An entry without data or with size 0 is
    // traced and dropped, and a key added twice is listed twice.
    if (data && size) entries_.push_back(key);
}

// Always done, so code that waits for a figure to finish does not wait.
bool Figure::IsDone() { return HOST_RETURN(true); }
void Figure::Update() { HOST_CALL(); }

void EffectManager::Update(float rate, float seconds) { HOST_CALL(rate, seconds); }
void EffectManager::Draw() { HOST_CALL(); }
void EffectManager::DrawLate() { HOST_CALL(); }
void EffectManager::Clear() { HOST_CALL(); }
EffectManager* GetEffectManager() {
    static EffectManager manager;
    return &manager;
}

namespace EffectPack {
void Load(const void* data, uint32_t size) { HOST_CALL(data, size); }
void Unload() { HOST_CALL(); }
}  // namespace EffectPack

void SwitchBlock::Load() { HOST_CALL(); }
void SwitchBlock::Reset() { HOST_CALL(); }
void SwitchBlock::Unload() { HOST_CALL(); }

void DebugState::Load() { HOST_CALL(); }
void DebugState::Reset() { HOST_CALL(); }
void DebugState::Unload() { HOST_CALL(); }

SkillTable* GetSkillTable() {
    static SkillTable table;
    return &table;
}

#include "hostcore/StandInModule.h"
namespace {
void ResetObjects() {
    // The manager is reset in place, and the effect and fader below are assigned fresh values, so
    // pointers obtained earlier from the Get functions stay valid.
    GetObjectManager()->Reset();
    *GetScreenEffect() = ScreenEffect();
    *GetScreenFader() = ScreenFader();
    ScreenFilterLibrary::Clear();
}
// Adds one pointer for each key, so data registered under two keys appears twice. What the vector
// already holds is kept.
void ListHeldObjects(std::vector<const void*>* out) {
    for (const auto& f : Filters()) out->push_back(f.second);
}
// The two hooks differ in reach: the overlay one clears only the filter table, while mode bits,
// fade target and object count last until the full reset.
StandIn::Module g_objectsModule("Objects", &ResetObjects, &ScreenFilterLibrary::Clear, &ListHeldObjects);
}  // namespace
