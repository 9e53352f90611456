#include "scene/city/character/CityEnemyBase.h"

#include <cstring>

#include "scene/city/ai/EnemyAi.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
void CityEnemyBase::Initialize(const uint8_t* record) {
    if (!record) return;
    EncounterSpawnRecord spawn;
    std::memcpy(spawn.bytes, record, EncounterSpawnRecord::kSize);
    // The encounter manager writes the enemy's look variant behind its id
    // (the battle reads the same field as a second enemy id).
    CreateModel(spawn.EnemyIdA(), spawn.EnemyIdB());
    EnemyAiBase* ctrl = SceneNew<EnemyAiBase>();
    if (!ctrl) return;
    ctrl->SetCharacter(this);
    ctrl->Setup(&spawn);
    ctrl->SetNavigationGraph();
    ctrl->ChangeState(EnemyAiBase::kWander);
    SetAi(ctrl);
}

void CityEnemyBase::Finalize() {
    DetachItem();
    ReleaseModel();
    SceneDelete(ai);
    ai = nullptr;
}
}  // namespace city
