#include "host/ScreenEffect.h"

#include <map>

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/ScreenEffectControl.h"
#include "hostcore/control/ScreenFaderControl.h"

struct ScreenEffectAccess {
    static int StageEnabled(const ScreenEffect* e) { return e->stageEnabled_; }
    static uint32_t Modes(const ScreenEffect* e) { return e->modes_; }
};

namespace {
// Filter data by key: pointers into whatever registered it (a stage set, an
// overlay's own tables).
std::map<uint32_t, const void*>& Filters() {
    static std::map<uint32_t, const void*> filters;
    return filters;
}
}  // namespace

void ScreenEffect::SetStageFlag(int flag) { HOST_CALL(flag); }
void ScreenEffect::SetStageFilter(int filter) { HOST_CALL(filter); }
void ScreenEffect::SetStageValueA(float value) { HOST_CALL(value); }
void ScreenEffect::SetStageValueB(float value) { HOST_CALL(value); }
void ScreenEffect::SetLevel(float level) {
    level_ = level;
    HOST_CALL(level);
}
void ScreenEffect::SetCenter(float x, float y) { HOST_CALL(x, y); }
void ScreenEffect::SetOption(int option) { HOST_CALL(option); }
void ScreenEffect::SetModeInt(int value) { HOST_CALL(value); }
void ScreenEffect::SetModeFloatA(float value) { HOST_CALL(value); }
void ScreenEffect::SetModeFloatB(float value) { HOST_CALL(value); }
void ScreenEffect::SetFlagA(int flag) { HOST_CALL(flag); }
void ScreenEffect::SetValueA(float value) { HOST_CALL(value); }
void ScreenEffect::SetSwitch(int on) { HOST_CALL(on); }
void ScreenEffect::SetAmount(float amount) { HOST_CALL(amount); }
void ScreenEffect::SetStageEnabled(int enabled) {
    stageEnabled_ = enabled;
    HOST_CALL(enabled);
}
void ScreenEffect::ResetFilters() { HOST_CALL(); }
void ScreenEffect::ResetMix() { HOST_CALL(); }
void ScreenEffect::SetFilterEnabled(int enabled) { HOST_CALL(enabled); }
void ScreenEffect::EnableMode(uint32_t bits) {
    modes_ |= bits;
    HOST_CALL(bits);
}
void ScreenEffect::DisableMode(uint32_t bits) {
    modes_ &= ~bits;
    HOST_CALL(bits);
}
void ScreenEffect::SetFilterA(uint32_t key, const void* filter) { HOST_CALL(key, filter); }
void ScreenEffect::SetFilterB(uint32_t key, const void* filter) { HOST_CALL(key, filter); }
void ScreenEffect::SetFilterMix(int flag, int unused, float c, float d) { HOST_CALL(flag, unused, c, d); }
void ScreenEffect::SetHitEffect(int on) { HOST_CALL(on); }
void ScreenEffect::SetParamA(float value) { HOST_CALL(value); }
void ScreenEffect::SetParamB(float value) { HOST_CALL(value); }
void ScreenEffect::SetParamPair(float a, float b) { HOST_CALL(a, b); }
void ScreenEffect::Update(float dt) { HOST_CALL(dt, modes_); }
void ScreenEffect::Apply() { HOST_CALL(modes_); }
void ScreenEffect::Reset() {
    level_ = 0.0f;
    HOST_CALL();
}

void ScreenTransition::SetTimes(int newFlags, float a, float b) { HOST_CALL(newFlags, a, b); }
void ScreenTransition::SetDelay(float delay) { HOST_CALL(delay); }
void ScreenTransition::SetSource(uintptr_t surface) { HOST_CALL(GraphicsControl::TraceAddress(surface)); }
void ScreenTransition::SetFlags(int newFlags) {
    flags = uint8_t(newFlags);
    HOST_CALL(newFlags);
}
void ScreenTransition::Start() {
    flags |= 1u;
    HOST_CALL(effectNumber, flags);
}
void ScreenTransition::Update(int mode, float dt) { HOST_CALL(mode, dt); }

void ScreenShake::Stop() { HOST_CALL(level); }
void ScreenShake::Reset() {
    level = 0;
    HOST_CALL();
}
void ScreenShake::Update(int newLevel) { HOST_CALL(newLevel); }

void CameraSide::Reset() { HOST_CALL(); }
void CameraSide::Update(float dt) { HOST_CALL(dt); }
void CameraSide::Attach(ScreenEffect* effect) {
    attached_ = effect;
    HOST_CALL(effect != nullptr);
}
void CameraSide::Detach() {
    attached_ = nullptr;
    HOST_CALL();
}
void CameraSide::SetEnabled(int enabled) {
    enabled_ = enabled;
    HOST_CALL(enabled);
}
void CameraSide::Draw() {
    if (enabled_) HOST_CALL();
}

void ScreenPass::Begin() { HOST_CALL(); }
void ScreenPass::End() { HOST_CALL(); }
void ScreenPass::SetSource(uintptr_t surface) { HOST_CALL(GraphicsControl::TraceAddress(surface)); }
void ScreenPass::AddTap(float x, float y, float weight) {
    ++taps;
    HOST_CALL(x, y, weight);
}
void ScreenPass::Render() {
    HOST_CALL(taps);
    taps = 0;
}

ScreenFilter::ScreenFilter() { HostTrace::ObjectCreated(this); }
ScreenFilter::~ScreenFilter() { HostTrace::ObjectReleased(this); }
void ScreenFilter::Setup(const float* record, int count) {
    HOST_CALL(static_cast<const void*>(this), count, count > 0 ? record[0] : 0.0f);
}
void ScreenEffect::Begin() { HOST_CALL(); }
void ScreenEffect::BeginMask() { HOST_CALL(); }
void ScreenEffect::EndMask() { HOST_CALL(); }
bool ScreenEffect::IsBusy() { return HOST_RETURN(false); }
ScreenEffect* GetScreenEffect() {
    static ScreenEffect effect;
    return &effect;
}

namespace ScreenFilterLibrary {
void Register(uint32_t key, const void* data) {
    HOST_CALL(key, data);
    if (data) Filters()[key] = data;
}
const void* Find(uint32_t key) {
    auto it = Filters().find(key);
    return it == Filters().end() ? nullptr : it->second;
}
void Clear() {
    HOST_CALL();
    Filters().clear();
}
}  // namespace ScreenFilterLibrary

namespace ScreenRipple {
void Init(uintptr_t renderTarget) { HOST_CALL(GraphicsControl::TraceAddress(renderTarget)); }
void Release() { HOST_CALL(); }
}  // namespace ScreenRipple

namespace ScreenEffectControl {
int StageEnabled() { return ScreenEffectAccess::StageEnabled(GetScreenEffect()); }
uint32_t Modes() { return ScreenEffectAccess::Modes(GetScreenEffect()); }
uint32_t FaderTarget() { return ScreenFaderControl::Target(); }
size_t FilterCount() { return Filters().size(); }
}  // namespace ScreenEffectControl

namespace {
void ResetScreenEffect() {
    *GetScreenEffect() = ScreenEffect();
    Filters().clear();
}
void ForgetFilters() { Filters().clear(); }
void ListFilters(std::vector<const void*>* out) {
    for (const auto& f : Filters()) out->push_back(f.second);
}
StandIn::Module g_screenEffectModule("ScreenEffect", &ResetScreenEffect, &ForgetFilters, &ListFilters);
}  // namespace
