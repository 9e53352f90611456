/*
 * A handle holds at most one model and passes update, draw and placement on to it, doing nothing
 * while it is empty. The factory keeps no state of its own: loading and unloading go through
 * ModelPackHolder, the same holder that handles create their models from, so the pack has to be
 * loaded before a handle is filled.
 */
#include "scene/common/arbeit/ArbeitItemModel.h"

#include "host/Memory.h"
#include "host/ObjectManager.h"
#include "host/Archive.h"
#include "host/ModelObjects.h"
#include "scene/common/arbeit/ArbeitResource.h"

ArbeitItemModel::ArbeitItemModel() : model(nullptr) {}
ArbeitItemModel::~ArbeitItemModel() { ArbeitItemModel::Release(); }

void ArbeitItemModel::Create(int modelId) {
    Release();
    model = ModelPackHolder::Create(modelId);
}

void ArbeitItemModel::Release() {
    if (model) GetObjectManager()->Release(model);
    // Cleared so that a second Release, or the destructor after one, does not release the same
    // model twice.
    model = nullptr;
}

void ArbeitItemModel::Update(float dt) {
    if (model) model->Update(dt);
}
void ArbeitItemModel::Draw() {
    if (model) model->Draw();
}
void ArbeitItemModel::SetPosition(const Vector3* pos) {
    if (model && pos) model->position = *pos;
}
Vector3* ArbeitItemModel::GetPosition(Vector3* out) {
    // An empty handle reports the origin, so a zero position does not prove that a model exists.
    if (out) *out = model ? model->position : Vector3{0, 0, 0};
    return out;
}
void ArbeitItemModel::SetRotation(const Vector3* angles) {
    if (model && angles) model->rotation = *angles;
}

ArbeitItemModelFactory::ArbeitItemModelFactory() {}
ArbeitItemModelFactory::~ArbeitItemModelFactory() {}

void ArbeitItemModelFactory::Load(ArbeitResource* res, int dataEntry, int textureEntry) {
    JobEntry data = {nullptr, 0}, textures = {nullptr, 0};
    // Without a resource both entries stay null, and the load below still runs with null pointers.
    if (res) res->TakeEntryPair(dataEntry, textureEntry, &data, &textures);
    ModelPackHolder::Load(data.data, textures.data);
    GetTempHeap()->Reset();
}

void ArbeitItemModelFactory::Unload() { ModelPackHolder::Unload(); }

void ArbeitItemModelFactory::Create(int modelId, ArbeitItemModel* model) {
    if (model) model->Create(modelId);
}
