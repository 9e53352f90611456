// The finishing-move choice prompt: circle, and by kind triangle and square.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleLayoutResources;

class BattleChoicePrompt {
public:
    static constexpr uint32_t kLayoutKey = 0xA125F433;
    static constexpr int kTakenAnimation = 0;
    static constexpr int kTrianglePanelPart = 10;

    BattleChoicePrompt();
    ~BattleChoicePrompt();
    void Load(const BattleLayoutResources* resources);
    void Reset();
    void Unload();
    void Draw();

    // 1 opens the prompt, 0 closes it.
    void Start(int value);
    // 0 circle; 1 circle and triangle; 2 circle and square; 3 all three.
    void SetKind(int kind);
    // 0 once a button has been taken and its animation has finished, else 1.
    int Update();

    LayoutPtr layout;
    uint8_t active;
    uint8_t waiting;
    uint32_t chosenButton;
    int32_t kind;
};
