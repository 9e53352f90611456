// The battle's button prompts: 0 mash in a grapple struggle, 1 press CROSS
// (dizzy, down, kneel, lean, pinned, grapple throws), 2 press SQUARE in a
// fist-fight exchange, 3 the heat hint (a hold's throw timing, a leaning
// target), 4 the hint to pick up a weapon within reach;
// and the second layout the enemy entry shows. The prompts only animate and
// flash on presses; they never judge input.
// Prompt states: 0 hidden, 1 opening, 2 shown, 3 finishing, 4 closing.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleResource2D;

class BattleButtonPrompt {
public:
    static constexpr uint32_t kLayoutKey = 0x883E1685;
    static constexpr uint32_t kSecondLayoutKey = 0xF52784C2;
    static constexpr int kPromptCount = 5;
    static constexpr int kNodeCount = 9;
    // Glyphs under node 4.
    static constexpr int kGlyphSquare = 961;
    static constexpr int kGlyphCross = 968;

    BattleButtonPrompt();
    ~BattleButtonPrompt();
    void Create(BattleResource2D* resources);
    void Destroy();
    void Reset();
    void Update();

    void Open(int which);
    int Hide(int which);
    bool IsShown(int which) const;
    // Prompts 0 to 3; the pick-up hint does not count.
    bool IsAnyShown() const;
    void StopBlink();
    void PlayOut();
    // The pick-up hint closes with its taking animation (the weapon was
    // taken) or its normal closing one; 0 when it is not shown.
    int CloseTaken();
    int Close();
    void Show(bool show, bool variant);

    CSE* secondLayout;
    bool secondShown;
    CSE* layout;
    CSENode* nodes[kNodeCount];
    int32_t states[kPromptCount];

private:
    void OpenPressPrompt(int frameNode, int glyph);
};
