// Pause and menu input of the battle: a state word and the menu byte. SELECT
// opens and closes the in-battle menu and START the host's game menu; the
// battle pauses while either is open.
#pragma once
#include <cstdint>

class BattleManager;

class BattlePauseInput {
public:
    // Any of these bits pauses the battle unless bit 0x2 is also set.
    static constexpr uint32_t kPauseBits = 0x20121;
    static constexpr uint32_t kPauseOverride = 0x2;
    static constexpr uint32_t kPauseView = 0x1;
    static constexpr uint32_t kMenusDisabled = 0x1;
    static constexpr uint32_t kMenuBit = 0x100;  // the in-battle menu is open
    static constexpr uint32_t kMenuClosing = 0x10000;
    static constexpr uint32_t kRequestPause = 0x10;
    static constexpr uint32_t kRequestResume = 0x40;

    BattlePauseInput() { Reset(); }
    void Reset();
    void Update();
    // The host's game menu is modal: the fight stands still while it is open.
    // menuOpen is kept here beside the pause bits because the stand-in's game
    // menu does not stop the scene: without it the fighters would go on
    // hitting a player who cannot act behind the open menu.
    bool IsPausing() const {
        return menuOpen != 0 || ((state & kPauseBits) != 0 && (state & kPauseOverride) == 0);
    }

    uint32_t state;
    uint8_t menuOpen;

private:
    void UpdateMenu(BattleManager* m);
    void UpdateGameMenu(BattleManager* m);
};
