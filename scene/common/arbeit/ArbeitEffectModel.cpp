/*
 * Advances and draws one effect through a handle that owns it, and loads the pack that effects are
 * created from. The factory's Load has to run before Create, which attaches the new effect to a
 * handle; attaching releases the one held before. Update gathers frame time and passes on whole
 * steps of 1/30 second, while the setters do nothing on an empty handle.
 */
#include "scene/common/arbeit/ArbeitEffectModel.h"

#include <cmath>

#include "host/Effects.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/ObjectManager.h"
#include "host/Archive.h"
#include "scene/common/arbeit/ArbeitResource.h"

namespace {
constexpr float kStep = 1.0f / 30.0f;
}

ArbeitEffectModel::ArbeitEffectModel() : effect(nullptr), time(0.0f), visible(1) {}
ArbeitEffectModel::~ArbeitEffectModel() { Release(); }

void ArbeitEffectModel::Attach(Effect* e) {
    // The handle takes ownership. The old effect is released first, so the new one must not be the
    // effect already held.
    Release();
    effect = e;
    time = 0.0f;
}

void ArbeitEffectModel::Release() {
    if (effect) GetObjectManager()->Release(effect);
    effect = nullptr;
}

void ArbeitEffectModel::Update(float dt) {
    if (!effect || !visible) return;
    time += dt;
    // Only whole steps are passed on and the remainder waits in time. With frames of 0.02 s, the
    // first call passes 0 and keeps 0.02; the second has 0.04, passes 0.0333 and keeps 0.0067.
    // Dropping the remainder would slow the effect down.
    const float step = std::floor(time / kStep) * kStep;
    effect->Update(step);
    time -= step;
}

void ArbeitEffectModel::Draw() {
    if (!effect || !visible) return;
    // Depth writes are off so that the effect does not hide what is drawn behind it later. They
    // are switched on again afterwards whatever the setting was before; the texture filter is left
    // as set here.
    Graphics::SetDepthWrite(0);
    Graphics::SetTextureFilter(1, 1);
    Effect::SetRenderMode(0, 0);
    effect->Draw();
    Effect::SetRenderMode(1, 1);
    Graphics::SetDepthWrite(1);
}

void ArbeitEffectModel::SetPosition(const Vector3* pos) {
    if (effect && pos) effect->position = *pos;
}
void ArbeitEffectModel::SetRotation(const Vector3* angles) {
    if (effect && angles) effect->rotation = *angles;
}

void ArbeitEffectModel::SetParam(float value) {
    if (effect) effect->SetParam(value);
}
void ArbeitEffectModel::SetInitialColor(ColorArgb colour) {
    if (effect) effect->SetInitialColor(colour);
}
void ArbeitEffectModel::SetColor(ColorArgb colour) {
    if (effect) effect->SetColor(colour);
}
void ArbeitEffectModel::FadeColor(ColorArgb colour, float seconds) {
    if (effect) effect->FadeColor(colour, seconds);
}
void ArbeitEffectModel::SetNodeColor(uint32_t nodeKey, ColorArgb colour) {
    if (effect) effect->SetNodeColor(nodeKey, colour);
}

ArbeitEffectModelFactory::ArbeitEffectModelFactory() {}
ArbeitEffectModelFactory::~ArbeitEffectModelFactory() {}

void ArbeitEffectModelFactory::Load(ArbeitResource* res, int dataEntry, int textureEntry) {
    // The pack is reached through static functions, so one is loaded at a time and the old one
    // goes first.
    Unload();
    JobEntry data = {nullptr, 0}, textures = {nullptr, 0};
    if (res) res->TakeEntryPair(dataEntry, textureEntry, &data, &textures);
    EffectPack::Load(data.data, data.size, textures.data, textures.size);
    // Empties the temporary heap once the pack has been given its data, so callers should keep
    // nothing there across Load.
    GetTempHeap()->Reset();
}

void ArbeitEffectModelFactory::Unload() { EffectPack::Unload(); }

void ArbeitEffectModelFactory::Create(uint32_t effectKey, bool variant, ArbeitEffectModel* out) {
    // Checked before anything is created, since an effect without a handle would have no owner.
    if (!out) return;
    out->Attach(variant ? EffectPack::CreateVariant(effectKey) : EffectPack::Create(effectKey));
}
