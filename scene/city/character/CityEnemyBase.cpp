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
    // The figure of the first enemy id; the second enemy's figure comes with
    // the enemy model.
    CreateModel(spawn.EnemyIdA(), 0);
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
