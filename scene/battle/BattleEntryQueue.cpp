#include "scene/battle/BattleEntryQueue.h"

#include <cstdio>

#include "host/NameHash.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattleEntryQueue::Reset() {
    state = 0;
    entered = 0;
    fieldClear = 0;
    queueFlags = 0;
}

// Entrants are brought in once fighters can be built mid-fight.
void BattleEntryQueue::Update(float frameTime) { (void)frameTime; }

bool BattleEntryQueue::AllWavesEntered() const {
    BattleManager* m = BattleManager::Current();
    return !m || !m->startInfo || entered >= m->startInfo->endlessRemaining;
}

void BattleEntryQueue::GetEntryKeys(int kind, uint32_t keys[5]) {
    static const char* const kNames[5] = {"entry_cam_a", "entry_cam_b", "entry_motion", "entry_sp_cam",
                                          "entry_sp_motion"};
    int row = (kind == 1) ? 1 : 0;
    for (int i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "%s_%d", kNames[i], row);
        keys[i] = HashName(name);
    }
}
