// The special conditions of a limit battle (two entries of the start information).
#pragma once
#include <cstdint>

class BattleSpecialConditions {
public:
    BattleSpecialConditions() { Load(); }
    void Load();
    bool IsSucceeded() const;
    bool IsFailed() const;
    bool IsDecisive(bool onSuccess) const;
    void Update(float frameTime) { (void)frameTime; }

    int32_t entries[2][3];
};
