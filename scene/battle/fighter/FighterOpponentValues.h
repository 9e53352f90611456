// Distances and yaws from a fighter to the other fighters. Least form: they
// are not measured yet (all 0).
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

    Fighter* fighter = nullptr;
    float distance[4] = {};
    float yaw[4] = {};
};
