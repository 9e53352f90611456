#include "scene/city/character/CityEnemyBase.h"

#include <cstring>

#include "scene/city/CityState.h"
#include "scene/city/ai/EnemyAi.h"
#include "scene/city/character/CCharacterItem.h"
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
    motion.playing = 1;
    // One step of animation so that it stands in pose from its first frame.
    UpdateModel(0.01f);
    // The patrolling officers carry the lamp, but not in a session, where
    // every enemy is marked alike.
    const int character = spawn.EnemyIdA();
    AttachItem(!CityState::IsNetworkMode() && (character == kPatrolA || character == kPatrolB) ? kPatrolLamp
                                                                                                : kArrow);
}

void CityNetworkEnemy::Initialize(const uint8_t* record) {
    if (!record) return;
    EncounterSpawnRecord spawn;
    std::memcpy(spawn.bytes, record, EncounterSpawnRecord::kSize);
    CreateModel(spawn.EnemyIdA(), 0);
    NetworkEnemyAiBase* ctrl = SceneNew<NetworkEnemyAiBase>();
    if (ctrl) {
        ctrl->SetCharacter(this);
        SetAi(ctrl);
    }
    motion.playing = 1;
    UpdateModel(0.01f);
    AttachItem(kArrow);
}

void CityEnemyBase::AttachItem(int kind) {
    DetachItem();
    item = CCharacterItem::CreateIcon(kind);
    if (!item) return;
    item->colour = ColorArgb{0xFF0000FFu};
    item->shown = 1;
    item->owner = this;
    item->onTop = 0;
}

void CityEnemyBase::DetachItem() {
    if (item) {
        item->Release();
        CCharacterItem::Delete(item);
    }
    item = nullptr;
}

void CityEnemyBase::Finalize() {
    DetachItem();
    ReleaseModel();
    SceneDelete(ai);
    ai = nullptr;
}
}  // namespace city
