#include "scene/battle/BattleAnnouncer.h"

#include "host/Memory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr int kCueCount = 16;
}

void BattleAnnouncer::Init() {
    if (!cooldowns) cooldowns = static_cast<float*>(OperatorNew(sizeof(float) * kCueCount));
    Reset();
}

void BattleAnnouncer::Reset() {
    if (!cooldowns) return;
    for (int i = 0; i < kCueCount; ++i) cooldowns[i] = 0;
}

void BattleAnnouncer::Release() {
    OperatorDelete(cooldowns);
    cooldowns = nullptr;
}

void BattleAnnouncer::Update(float frameTime) {
    if (!cooldowns) return;
    for (int i = 0; i < kCueCount; ++i)
        if (cooldowns[i] > 0) cooldowns[i] -= frameTime;
}

// The announcer banks are loaded for boss battles only; the cues that need
// them come with the boss battles.
void BattleAnnouncer::SayFightStart() {}
void BattleAnnouncer::SayResult() {}
