// The continue screen offered after a lost fight. The player moves a cursor
// over its choices and takes one with circle; the flow then reads the words.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleLayoutResources;

class BattleCseContinue {
public:
    static constexpr uint32_t kLayoutKey = 0x6B2D0E47;
    // The choices in menu order: retry, retry with a changed set-up, give up
    // (write back), quit to the title.
    static constexpr int kChoiceCount = 4;
    static constexpr int32_t kChoices[kChoiceCount] = {1, 2, 3, 4};

    BattleCseContinue();
    virtual ~BattleCseContinue();
    void Load(const BattleLayoutResources* resources);
    void Reset();
    void Unload();

    void Open(int difficulty, int retryCount);
    // 0 while the player has not chosen.
    int Update();
    int GetReturnValue(int i) const;
    void UpdateDisplay();

    bool IsOpen() const { return open != 0; }

    LayoutPtr layout;
    // Words 0..12 as the flow reads them.
    int32_t open;           // word 0
    int32_t cursor;         // word 1
    int32_t choice;         // word 2
    int32_t difficulty;     // word 3
    int32_t retryCount;     // word 4
    int32_t value5;         // word 5
    int32_t chosen;         // word 6: the choice has been taken
    int32_t ended;          // word 7: a write-back choice has ended the battle
    int32_t styleParts[5];  // words 8..12
    int32_t returnValues[2];
};
