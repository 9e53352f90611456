// The finishing-move choice: CIRCLE always, SQUARE and TRIANGLE when the
// finishing action offers them. It records the chosen button and plays its
// animation. Modes: 0 CIRCLE; 1 CIRCLE and TRIANGLE; 2 SQUARE and CIRCLE;
// 3 all three.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "scene/battle/screen/BattleFinishPrompt.h"

class BattleResource2D;

class BattleChoicePrompt {
public:
    static constexpr uint32_t kLayoutKey = 0xA125F433;

    BattleChoicePrompt();
    ~BattleChoicePrompt();
    void Create(BattleResource2D* resources);
    void Destroy();
    void Reset();

    void Start(bool active);
    void SetKind(int mode);
    void SetSuspended(bool suspended);
    // False once the chosen button's animation has finished; true otherwise
    // (also while not active or suspended).
    bool Update();
    void Draw();

    CSE* layout;
    // The prompt's highlight, which lesson 1 turns on to point the player at it.
    BattleFinishPrompt finish;
    int32_t mode;
    CSENode* buttons[3];  // by choice index: SQUARE, CIRCLE, TRIANGLE
    CSENode* counts[3];   // single digit, tens, units
    uint32_t chosenButton;
    uint8_t chosenIndex;
    uint8_t count;
    bool active;
    bool suspended;
    bool waiting;
};
