// The fight's HUD and its reward display at the results.
#pragma once
#include "host/Layout.h"

class BattleResource2D;

class BattleHud {
public:
    static constexpr uint32_t kLayoutKey = 0xA09F71E2;
    static constexpr uint32_t kResultLayoutKey = 0x5D0C2B8E;
    static constexpr int kResultAnimation = 0;

    BattleHud();
    ~BattleHud();
    void Load(const BattleResource2D* resources);
    void Reset();
    void Unload();
    void Update();

    void StartResult();
    // Non-zero while the reward display runs.
    int UpdateResult();

    LayoutPtr layout;
    LayoutPtr resultLayout;
    uint8_t resultRunning;
};
