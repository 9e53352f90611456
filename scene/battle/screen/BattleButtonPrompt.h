// Five button prompts (0 grab exchange, 1 mash, 2 exchange's final mash,
// 3 heat hint, 4 pick-up hint) and the entry presentation's prompt layout.
// Prompt states: 0 hidden, 1 opening, 2 shown, 3 closing or taken, 4 closing.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleLayoutResources;

class BattleButtonPrompt {
public:
    static constexpr uint32_t kLayoutKey = 0x883E1685;
    static constexpr uint32_t kShowLayoutKey = 0xF52784C2;
    static constexpr int kPromptCount = 5;
    // Animations of a prompt's layout.
    static constexpr int kOpenAnimation = 0;
    static constexpr int kCloseAnimation = 1;
    static constexpr int kTakenAnimation = 2;

    BattleButtonPrompt();
    ~BattleButtonPrompt();
    void Load(const BattleLayoutResources* resources);
    void Reset();
    void Unload();
    void Update();

    int Open(int which);
    bool IsShown(int which) const;
    bool Hide(int which);
    void StopBlink();
    void PlayOut();
    void CloseTaken();
    void Close();
    void Show(bool show, bool variant);

    LayoutPtr prompts[kPromptCount];
    int32_t states[kPromptCount];
    LayoutPtr showLayout;
    uint8_t shown;
};
