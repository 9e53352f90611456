/*
 * Forwards calls to one render object that the object manager creates and takes back; while none
 * is held, the calls do nothing.
 */
#include "scene/battle/stage/BattleRenderHolder.h"

#include "host/ObjectManager.h"
#include "host/ScreenEffect.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattleRenderHolder::Create(const void* model, uintptr_t graphicsAddress) {
    if (!model) return;
    object = GetObjectManager()->CreateRenderObject(model, graphicsAddress, GetScreenEffect());
}

void BattleRenderHolder::Advance(float seconds) {
    if (object) object->Advance(seconds);
}

void BattleRenderHolder::Draw(const void* cameraBlock, const char* text) {
    if (object) object->Draw(cameraBlock, text, text);
}

void BattleRenderHolder::SetValue(int value) {
    if (object) object->SetValue(value);
}

// A missing object reads as clear, just as when Test returns 0.
bool BattleRenderHolder::IsClear(int value) { return !object || object->Test(value) == 0; }

void ReleaseSceneObject(BattleRenderHolder* holder) {
    if (!holder || !holder->object) return;
    GetObjectManager()->Release(holder->object);
    // Clearing the pointer makes a second release return early and HasObject report false.
    holder->object = nullptr;
}
