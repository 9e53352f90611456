#include "scene/city/ai/CityNetworkDataManager.h"

#include <cstring>

#include "scene/city/CityState.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
CityNetworkDataManager::CityNetworkDataManager() : record{}, playbackTime(0.0f), character(nullptr), playerNumber(4) {
    Clear();
}

void CityNetworkDataManager::Clear() {
    std::memset(record, 0, sizeof record);
    record[kPositionFlags + 8] = 255;
}

void CityNetworkDataManager::Attach(CharacterBase* c) {
    Clear();
    character = c;
    playerNumber = 4;
}

void CityNetworkDataManager::Update(bool remote, float dt) {
    if (remote) {
        playbackTime += dt;
        if (playbackTime > 1.0f / 6.0f) playbackTime = 1.0f / 6.0f;
        return;
    }
    // The local recording, triggers and status bytes belong to network
    // sessions (not run by the town yet).
    if (!CityState::IsNetworkMode()) return;
}
}  // namespace city
