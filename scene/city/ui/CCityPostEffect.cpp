/*
 * Steers the town's picture through the shared ScreenEffect that GetScreenEffect returns, so the
 * class itself keeps little more than a blend bit and the camera sway's settings. Blend picks two
 * filters and raises bit 0 of flags; while that bit stands, each Update applies the mix, and Clear
 * ends it. Transitions, shake and the followed camera rig also advance from Update, one of them
 * per call, the rig first. CityEffects at the end is separate and passes particle work on to the
 * effect manager.
 */
#include "scene/city/ui/CCityPostEffect.h"

#include "host/Camera.h"
#include "host/Effects.h"
#include "host/NameHash.h"
#include "scene/common/CameraSway.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

namespace {
const char* const kFilterNames[7] = {"Normal", "Black", "White", "Greyscale", "Binary", "Nak1", "Pale"};
uint32_t g_filterKeys[7];
// Fills the keys that Init and SelectFilter read, so it has to run before either; until then they
// are 0.
void HashFilterNames() {
    for (int i = 0; i < 7; ++i) g_filterKeys[i] = HashName(kFilterNames[i]);
}
// The own filter's set-up record.
const float kOwnFilter[21] = {0.05f, 0.8f, 1.5f, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1};
constexpr uint32_t kOwnFilterKey = 8;
}  // namespace

OVERLAY_STATIC_INIT_PLAIN_EX(HashFilterNames)

CCityPostEffect::CCityPostEffect() : flags(0), rig(nullptr), swayRate(0.0f), followTarget(nullptr) {}

CCityPostEffect::~CCityPostEffect() { StopCameraSway(); }

// The 21 values set up this object as a filter, which Blend reaches as number 8. The filter put in
// place here is "Normal", not this one.
void CCityPostEffect::Init() {
    Setup(kOwnFilter, 21);
    GetScreenEffect()->SetFilterA(g_filterKeys[0], ScreenFilterLibrary::Find(g_filterKeys[0]));
}

// Leaves flags alone, so IsRunning stays false while only this mode is on.
void CCityPostEffect::EnableAmbientEffect() {
    ScreenEffect* e = GetScreenEffect();
    e->SetParamA(0.0f);
    e->SetParamB(0.0f);
    e->SetParamPair(0.76f, 0.76f);
    e->SetLevel(0.5f);
    e->EnableMode(2);
}

void CCityPostEffect::DisableAmbientEffect() { GetScreenEffect()->DisableMode(2); }

void CCityPostEffect::Term() {
    DisableAmbientEffect();
    Clear();
    ScreenEffect* e = GetScreenEffect();
    if (e->shake.level != 0) e->shake.Stop();
    e->shake.Reset();
    ToggleCapture();
    StopCameraSway();
    e->cameraSide.Reset();
}

void CCityPostEffect::SelectFilter(bool first, int number) {
    uint32_t key = 0;
    const void* data = nullptr;
    if (number == 8) {
        // The object is its own filter data, as the class derives from ScreenFilter.
        key = kOwnFilterKey, data = this;
    } else if (number >= 0 && number < 7) {
        key = g_filterKeys[number], data = ScreenFilterLibrary::Find(key);
    }
    // Number 7 (and any other) is the effect's own default: no filter data.
    if (first)
        GetScreenEffect()->SetFilterA(key, data);
    else
        GetScreenEffect()->SetFilterB(key, data);
}

void CCityPostEffect::Blend(int from, int to, float a, float b) {
    SelectFilter(true, from);
    SelectFilter(false, to);
    GetScreenEffect()->SetFilterMix(0, 0, a, b);
    flags |= 1u;
}

void CCityPostEffect::Clear() {
    GetScreenEffect()->Reset();
    flags &= uint8_t(~1u);
}

void CCityPostEffect::Start(int effect, uint8_t startFlags, float a, float b) {
    ScreenTransition& t = GetScreenEffect()->transition;
    t.SetTimes(startFlags, a, b);
    t.SetDelay(b);
    t.effectNumber = uint8_t(effect);
    // The low three bits of startFlags land in bits 1 to 3 and the other bits are kept: flags 0x01
    // with startFlags 5 gives 0x01 | 0x0A = 0x0B.
    t.flags = uint8_t((t.flags & ~0x0Eu) | ((startFlags & 0x7u) << 1));
    t.Start();
}

void CCityPostEffect::StartWithCapture(int effect, uint8_t startFlags, float a, float b) {
    GetScreenEffect()->transition.SetSource(GetScreenEffect()->captureSurface);
    Start(effect, startFlags, a, b);
}

// Neither branch asks for bit 0 to be set, so a call can end a transition but not begin one. Flags
// 0x0B become 0x0A, and a further call asks for 0.
void CCityPostEffect::ToggleCapture() {
    ScreenTransition& t = GetScreenEffect()->transition;
    if (t.flags & 1u)
        t.SetFlags(t.flags & ~1u);
    else
        t.SetFlags(0);
}

// The earlier sway is stopped first, before the rig is given new values. The rate is kept because
// Update hands it to the rig on each call.
void CCityPostEffect::StartCameraSway(int kind, float factor, float a, float b, float rate) {
    StopCameraSway();
    CameraSwayStart(rig, kind, factor, a, b);
    swayRate = rate;
}

void CCityPostEffect::StopCameraSway() { CameraSwayStop(rig); }

void CCityPostEffect::BeginBlurPass() { GetPass()->Begin(); }
void CCityPostEffect::EndBlurPass() { GetPass()->End(); }

// The vertical pair of taps gets 0.5 and the horizontal pair 0.2, so the two directions do not
// count alike.
void CCityPostEffect::RenderBlurPass() {
    ScreenPass* pass = GetPass();
    pass->SetSource(GetScreenEffect()->captureSurface);
    pass->AddTap(0.0f, -1.0f, 0.5f);
    pass->AddTap(0.0f, 1.0f, 0.5f);
    pass->AddTap(-1.0f, 0.0f, 0.2f);
    pass->AddTap(1.0f, 0.0f, 0.2f);
    pass->Render();
}

void CCityPostEffect::Update(float dt) {
    ScreenEffect* e = GetScreenEffect();
    // Mode 1 is on just for this update and apply, and is off again before the call returns.
    if (flags & 1u) {
        e->EnableMode(1);
        e->Update(dt);
        e->Apply();
        e->DisableMode(1);
    }
    // One branch runs per call: while an enabled rig follows its target, a transition or shake is
    // not advanced here. Without a followTarget the rig is passed over, since its eye is what the
    // rig follows.
    if (rig && followTarget && rig->IsEnabled())
        rig->Follow(&followTarget->eye, dt, swayRate);
    else if (e->transition.flags & 1u)
        e->transition.Update(1, dt);
    else if (e->shake.level != 0)
        e->shake.Update(e->shake.level);
    e->cameraSide.Update(dt);
}

namespace city {
void CityEffects::Load(const void* models, uint32_t modelSize, const void* textures, uint32_t textureSize) {
    EffectPack::Load(models, modelSize);
    EffectPack::Load(textures, textureSize);
}
// The manager is cleared before the packs go, so that it is not left running effects from them.
void CityEffects::Unload() {
    GetEffectManager()->Clear();
    EffectPack::Unload();
}
void CityEffects::Update(float dt) { GetEffectManager()->Update(60.0f, dt); }
void CityEffects::Draw() {
    GetEffectManager()->Draw();
    GetEffectManager()->DrawLayer(0);
}
void CityEffects::DrawLate() { GetEffectManager()->DrawLate(); }
EffectInstance* CityEffects::Play(uint32_t key, const Vector3* position) {
    EffectInstance* instance = GetEffectManager()->Play(key, 0);
    // The position is copied once at the start; to move the effect later, write to the returned
    // instance.
    if (instance && position) instance->position = *position;
    return instance;
}
}  // namespace city
