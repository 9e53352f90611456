// The result caption: part kind 0 game over, 1 won, 2 lost, 3 draw.
#pragma once
#include "host/Layout.h"

class BattleLayoutResources;

class BattleCaptionDisplay {
public:
    static constexpr uint32_t kLayoutKey = 0x212EA7C5;
    static constexpr int kOpenAnimation = 0;
    static constexpr int kCloseAnimation = 1;

    BattleCaptionDisplay();
    ~BattleCaptionDisplay();
    void Load(const BattleLayoutResources* resources);
    void Reset();
    void Unload();
    // Animates and draws while shown.
    void Update();

    void Show(bool show, int kind);
    void PlayOut();

    LayoutPtr layout;
    uint8_t shown;
    int32_t kind;
    uint8_t closing;
};
