// The timed button prompt.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleLayoutResources;

class BattleQte {
public:
    static constexpr uint32_t kLayoutKey = 0x98412EE0;
    // The numbers 2 to 4 have no name here, and state is a plain int32_t, so it can hold a value
    // that matches none of these. Code that switches on it needs a branch for the rest.
    enum State { kIdle = 0, kRunning = 1, kResult = 5, kSuccess = 6, kMissed = 7, kWrong = 8 };

    BattleQte();
    ~BattleQte();
    void Load(const BattleLayoutResources* resources);
    void Reset();
    void Unload();
    void Update();

    void Start(unsigned button, int value, float seconds);
    void SetResult(unsigned button);
    void ShowSuccess();
    void ShowMissed();
    void ShowWrong();

    LayoutPtr layout;
    int32_t state;
    uint32_t button;
    int32_t value;
    float seconds;  // the timer ring's run
    uint8_t success;
};
