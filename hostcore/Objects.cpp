#include "host/Objects.h"

#include <map>

#include "host/Bytes.h"
#include "host/Trace.h"

SceneObject::~SceneObject() {}
void SceneObject::Draw() { HostTrace::Call("SceneObject::Draw", {static_cast<const void*>(this)}); }
void SceneObject::Advance(float rate, float seconds) {
    HostTrace::Call("SceneObject::Advance", {static_cast<const void*>(this), rate, seconds});
}

void StageObject::Draw() { HostTrace::Call("StageObject::Draw", {static_cast<const void*>(this)}); }
void StageObject::SetActive(int active) {
    active_ = active;
    HostTrace::Call("StageObject::SetActive", {active});
}
ColorArgb StageObject::GetLightColor() const {
    return ColorArgb{uint32_t(HostTrace::Return("StageObject::GetLightColor", int64_t(0xFF808080)))};
}

void ShadowCaster::DrawModel(const void* model) { HostTrace::Call("ShadowCaster::DrawModel", {model}); }

void RenderObject::Advance(float seconds) { HostTrace::Call("RenderObject::Advance", {seconds}); }
void RenderObject::Draw(const void* cameraBlock, const char* text, const char* text2) {
    HostTrace::Call("RenderObject::Draw", {cameraBlock, text, text2});
}
void RenderObject::SetValue(int value) { HostTrace::Call("RenderObject::SetValue", {value}); }
int RenderObject::Test(int value) { return HostTrace::Return("RenderObject::Test", 0, {value}); }

ShadowCaster* ObjectManager::CreateShadowCaster(const void* shadowA, const void* shadowB) {
    HostTrace::Call("ObjectManager::CreateShadowCaster", {shadowA, shadowB});
    ++live_;
    return new ShadowCaster;
}
StageObject* ObjectManager::CreateBackground(const void* model, uint32_t size, const void* textures,
                                             void* graphicsBlock, uint32_t graphicsSize) {
    HostTrace::Call("ObjectManager::CreateBackground", {model, size, textures, graphicsBlock, graphicsSize});
    ++live_;
    return new StageObject;
}
RenderObject* ObjectManager::CreateRenderObject(const void* model, uintptr_t graphicsAddress,
                                                const void* screenObject) {
    HostTrace::Call("ObjectManager::CreateRenderObject", {model, uint64_t(graphicsAddress), screenObject});
    ++live_;
    return new RenderObject;
}
void ObjectManager::Release(SceneObject* object) {
    HostTrace::Call("ObjectManager::Release", {static_cast<const void*>(object)});
    if (!object) return;
    if (live_) --live_;
    delete object;
}
ObjectManager* GetObjectManager() {
    static ObjectManager manager;
    return &manager;
}

void StageSetup::Select(uint32_t key) { HostTrace::Call("StageSetup::Select", {key}); }
void StageSetup::BeginBuild() { HostTrace::Call("StageSetup::BeginBuild"); }
void StageSetup::EndBuild() { HostTrace::Call("StageSetup::EndBuild"); }
void StageSetup::Apply() { HostTrace::Call("StageSetup::Apply"); }
const void* StageSetup::FindFilterData(uint32_t key) {
    HostTrace::Call("StageSetup::FindFilterData", {key});
    return nullptr;
}
StageSetup* GetStageSetup() {
    static StageSetup setup;
    return &setup;
}

void MathBlock::Reset() { HostTrace::Call("MathBlock::Reset"); }
void MathBlock::Refresh() { HostTrace::Call("MathBlock::Refresh"); }
MathBlock* GetMathBlock() {
    static MathBlock block;
    return &block;
}

CameraRig::CameraRig() { HostTrace::Call("CameraRig::CameraRig"); }
CameraRig::~CameraRig() { HostTrace::Call("CameraRig::~CameraRig"); }
void CameraRig::SetMode(int mode, int a, int displayBuffer, float scale) {
    HostTrace::Call("CameraRig::SetMode", {mode, a, displayBuffer, scale});
}
void CameraRig::SetAngleLimits(float angle, float low, float high) {
    HostTrace::Call("CameraRig::SetAngleLimits", {angle, low, high});
}
void CameraRig::Follow(const Vector3* position, float seconds, float rate) {
    HostTrace::Call("CameraRig::Follow", {position ? position->x : 0.0f, position ? position->z : 0.0f, seconds, rate});
}
void CameraRig::SetEnabled(int enabled) {
    enabled_ = enabled;
    HostTrace::Call("CameraRig::SetEnabled", {enabled});
}
void CameraRig::Detach() { HostTrace::Call("CameraRig::Detach"); }

void LightSet::Prepare(int count) { HostTrace::Call("LightSet::Prepare", {count}); }
void LightSet::Begin(int lightReference) { HostTrace::Call("LightSet::Begin", {lightReference}); }
void LightSet::End() { HostTrace::Call("LightSet::End"); }

void HeatLight::Begin(int level, LightSet* lights, const Vector3* facing) {
    HostTrace::Call("HeatLight::Begin", {level, static_cast<const void*>(lights), static_cast<const void*>(facing)});
}
void HeatLight::End() { HostTrace::Call("HeatLight::End"); }

void GroundProbe::Query(const Vector3* position) {
    HostTrace::Call("GroundProbe::Query", {position ? position->x : 0.0f, position ? position->z : 0.0f});
}
bool GroundProbe::Found() { return HostTrace::Return("GroundProbe::Found", false); }
float GroundProbe::Intensity() { return HostTrace::Return("GroundProbe::Intensity", 0.5f); }

namespace MatrixStack {
void SetMode(int mode) { HostTrace::Call("MatrixStack::SetMode", {mode}); }
}  // namespace MatrixStack

void ScreenEffect::SetStageFlag(int flag) { HostTrace::Call("ScreenEffect::SetStageFlag", {flag}); }
void ScreenEffect::SetStageValueA(float value) { HostTrace::Call("ScreenEffect::SetStageValueA", {value}); }
void ScreenEffect::SetStageValueB(float value) { HostTrace::Call("ScreenEffect::SetStageValueB", {value}); }
void ScreenEffect::SetLevel(float level) { HostTrace::Call("ScreenEffect::SetLevel", {level}); }
void ScreenEffect::SetStageEnabled(int enabled) {
    stageEnabled_ = enabled;
    HostTrace::Call("ScreenEffect::SetStageEnabled", {enabled});
}
void ScreenEffect::ResetFilters() { HostTrace::Call("ScreenEffect::ResetFilters"); }
void ScreenEffect::ResetMix() { HostTrace::Call("ScreenEffect::ResetMix"); }
void ScreenEffect::SetFilterEnabled(int enabled) { HostTrace::Call("ScreenEffect::SetFilterEnabled", {enabled}); }
void ScreenEffect::EnableMode(uint32_t bits) {
    modes_ |= bits;
    HostTrace::Call("ScreenEffect::EnableMode", {bits});
}
void ScreenEffect::DisableMode(uint32_t bits) {
    modes_ &= ~bits;
    HostTrace::Call("ScreenEffect::DisableMode", {bits});
}
void ScreenEffect::SetFilterA(uint32_t key, const void* filter) {
    HostTrace::Call("ScreenEffect::SetFilterA", {key, filter});
}
void ScreenEffect::SetFilterB(uint32_t key, const void* filter) {
    HostTrace::Call("ScreenEffect::SetFilterB", {key, filter});
}
void ScreenEffect::SetFilterMix(int flag, int unused, float c, float d) {
    HostTrace::Call("ScreenEffect::SetFilterMix", {flag, unused, c, d});
}
void ScreenEffect::SetHitEffect(int on) { HostTrace::Call("ScreenEffect::SetHitEffect", {on}); }
void ScreenEffect::Begin() { HostTrace::Call("ScreenEffect::Begin"); }
bool ScreenEffect::IsBusy() { return HostTrace::Return("ScreenEffect::IsBusy", false); }
ScreenEffect* GetScreenEffect() {
    static ScreenEffect effect;
    return &effect;
}

namespace {
std::map<uint32_t, const void*>& Filters() {
    static std::map<uint32_t, const void*> filters;
    return filters;
}
}  // namespace

namespace ScreenFilterLibrary {
void Register(uint32_t key, const void* data) {
    HostTrace::Call("ScreenFilterLibrary::Register", {key, data});
    if (data) Filters()[key] = data;
}
const void* Find(uint32_t key) {
    auto it = Filters().find(key);
    return it == Filters().end() ? nullptr : it->second;
}
void Clear() { Filters().clear(); }
}  // namespace ScreenFilterLibrary

namespace ScreenRipple {
void Init(uintptr_t renderTarget) { HostTrace::Call("ScreenRipple::Init", {uint64_t(renderTarget)}); }
void Release() { HostTrace::Call("ScreenRipple::Release"); }
}  // namespace ScreenRipple

void ScreenFader::FadeTo(ColorArgb colour, float seconds, float delay) {
    target_ = colour.argb;
    HostTrace::Call("ScreenFader::FadeTo", {colour.argb, seconds, delay});
}
bool ScreenFader::IsFading() { return HostTrace::Return("ScreenFader::IsFading", false); }
ScreenFader* GetScreenFader() {
    static ScreenFader fader;
    return &fader;
}

namespace BattleSupport {
void Prepare() { HostTrace::Call("BattleSupport::Prepare"); }
void GetStageVariants(int stage, int adhoc, int* a, int* b) {
    int va = HostTrace::Return("BattleSupport::GetStageVariants", 0, {stage, adhoc});
    if (a) *a = va;
    if (b) *b = va;
}
}  // namespace BattleSupport

MotionLibrary::MotionLibrary() { HostTrace::Call("MotionLibrary::MotionLibrary"); }
MotionLibrary::~MotionLibrary() { HostTrace::Call("MotionLibrary::~MotionLibrary"); }
void MotionLibrary::LoadPack(const void* data, int a, int b) {
    HostTrace::Call("MotionLibrary::LoadPack", {data, a, b});
    if (data) packTags_.push_back(ReadU32LE(static_cast<const uint8_t*>(data)));
}
void MotionLibrary::AddEntry(uint32_t key, const void* data, uint32_t size) {
    HostTrace::Call("MotionLibrary::AddEntry", {key, data, size});
    if (data && size) entries_.push_back(key);
}

bool Figure::IsDone() { return HostTrace::Return("Figure::IsDone", true); }
void Figure::Update() { HostTrace::Call("Figure::Update"); }

void EffectManager::Update(float rate, float seconds) { HostTrace::Call("EffectManager::Update", {rate, seconds}); }
void EffectManager::Draw() { HostTrace::Call("EffectManager::Draw"); }
void EffectManager::DrawLate() { HostTrace::Call("EffectManager::DrawLate"); }
void EffectManager::Clear() { HostTrace::Call("EffectManager::Clear"); }
EffectManager* GetEffectManager() {
    static EffectManager manager;
    return &manager;
}

namespace EffectPack {
void Load(const void* data, uint32_t size) { HostTrace::Call("EffectPack::Load", {data, size}); }
void Unload() { HostTrace::Call("EffectPack::Unload"); }
}  // namespace EffectPack

void SwitchBlock::Load() { HostTrace::Call("SwitchBlock::Load"); }
void SwitchBlock::Reset() { HostTrace::Call("SwitchBlock::Reset"); }
void SwitchBlock::Unload() { HostTrace::Call("SwitchBlock::Unload"); }

void DebugState::Load() { HostTrace::Call("DebugState::Load"); }
void DebugState::Reset() { HostTrace::Call("DebugState::Reset"); }
void DebugState::Unload() { HostTrace::Call("DebugState::Unload"); }

SkillTable* GetSkillTable() {
    static SkillTable table;
    return &table;
}
