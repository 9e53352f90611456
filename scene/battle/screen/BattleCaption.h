// One of four full-screen captions by index: 0 game over, 1 won, 2 lost, 3 draw.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleResource2D;

class BattleCaption {
public:
    static constexpr uint32_t kLayoutKey = 0x212EA7C5;

    BattleCaption();
    ~BattleCaption();
    void Create(BattleResource2D* resources);
    void Destroy();

    void Show(bool show, int index);
    // Caption 0 has no leaving animation: it stays until Hide.
    void PlayOut();
    void Hide() { shown = false; }
    void Draw();

    CSE* layout;
    bool shown;
    CSENode* background;
    CSENode* current;
    int32_t index;
};
