// The announcer's cues at the fight's start, its result and its highlights.
#pragma once
#include <cstdint>

class BattleAnnouncer {
public:
    BattleAnnouncer() : cooldowns(nullptr) {}
    ~BattleAnnouncer() { Release(); }
    void Init();
    void Reset();
    void Release();
    void Update(float frameTime);
    void SayFightStart();
    void SayResult();

    float* cooldowns;
};
