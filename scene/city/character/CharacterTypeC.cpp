/*
 * Builds figures from a model id and reads their indexed motions from one key table shared by all
 * type-C characters. SetMotionTable must have bound it before PlayMotionIndex can start anything,
 * and ClearMotionTable unbinds it. CreateModel replaces the figure, picks its variant, scales it
 * and poses it once.
 */
#include "scene/city/character/CharacterTypeC.h"

#include "common/bytes/Bytes.h"
#include "host/ObjectManager.h"
#include "host/Random.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/world/CityTables.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const uint8_t* g_keys = nullptr;
uint32_t g_keyCount = 0;
}  // namespace

CharacterTypeC::CharacterTypeC() {
    kindValue = 5.0f;
    blend.figure = model;
    blend.enabled = true;
}

void CharacterTypeC::UpdateKind(float dt) {
    if (chatWait > 0.0f) {
        chatWait -= dt;
        if (chatWait < 0.0f) chatWait = 0.0f;
    }
}

bool CharacterTypeC::PlayMotionIndex(int index) {
    if (!g_keys || index < 0 || index > 5) return false;
    // Unlisted characters use slots 6 to 11 and listed ones 12 to 17: index 2 means slot 8 or 14.
    const uint32_t slot = uint32_t((IsUnlisted() ? 6 : 12) + index);
    if (slot >= g_keyCount) return false;
    return ChangeMotion(ReadU32LE(g_keys + 4 * slot), true);
}

void CharacterTypeC::CreateModel(int modelId, int variant) {
    if (modelId < 1) return;
    ReleaseModel();
    model = GetObjectManager()->CreateObject(modelId);
    if (model) model->SetVariant(ResolveVariant(variant));
    blend.figure = model;
    // The town's scale for the model (its area's, else the model kind's).
    scale = Vector3{1, 1, 1};
    CityState* cs = CityState::Current();
    if (cs && cs->citizens) cs->citizens->GetScale(modelId, &scale);
    // Poses the new figure at once; the tiny step takes just 0.0003 off a running blend at the
    // default decay.
    UpdateModel(0.0001f);
}

void CharacterTypeC::ReleaseModel() {
    if (model) GetObjectManager()->Release(model);
    model = nullptr;
    blend.figure = nullptr;
}

void CharacterTypeC::SetMotionTable(const void* entry, uint32_t size) {
    uint32_t count = 0;
    const uint8_t* keys = TableRecords(entry, size, 4, &count);
    // Without usable keys the earlier table stays bound. The keys are not copied here, so their
    // memory must last until they are replaced or cleared.
    if (!keys) return;
    g_keys = keys;
    g_keyCount = count;
}

void CharacterTypeC::ClearMotionTable() {
    g_keys = nullptr;
    g_keyCount = 0;
}

int CharacterTypeC::ResolveVariant(int variant) {
    if (variant == -1) return int(GetRandom()->Next(4));
    if (variant == -2) return 4 + int(GetRandom()->Next(4));
    return variant;
}
}  // namespace city
