// Ground distances and yaws from a fighter to the other fighters, measured
// once a frame between the push footprints' centres so that actions, the AI
// and the hit checks need not measure again.
#pragma once
#include <cstdint>

class Fighter;

class FighterOpponentValues {
public:
    void SetUp(Fighter* f) {
        fighter = f;
        for (float& d : distance) d = 0.0f;
        for (float& y : yaw) y = 0.0f;
    }
    // Every other alive fighter's entries; absent ones keep their last values.
    void Update();
    float GetOpponentDistance() const;
    float GetOpponentYaw() const;
    float GetDistanceTo(const Fighter* other) const;
    float GetYawTo(const Fighter* other) const;

    Fighter* fighter = nullptr;
    float distance[4] = {};
    float yaw[4] = {};
};
