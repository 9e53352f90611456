/*
 * Turns START, SELECT and pause requests into the state bits and menu byte that hold the battle.
 * Update serves the game menu first and goes no further while it is open, then the in-battle menu,
 * then the requests. Each way into a pause lowers the duck factor to 0.2 and pauses the sound
 * effects, and each way out restores both.
 */
#include "scene/battle/BattlePauseInput.h"

#include "host/GameMenu.h"
#include "host/Pad.h"
#include "host/Sound.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/screen/BattleMenu.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattlePauseInput::Reset() {
    state = 0;
    menuOpen = 0;
}

namespace {
constexpr uint32_t kPaused = 0x20;
// Manager flags under which SELECT opens nothing.
constexpr uint32_t kMenuBlockingFlags = 0x106FB0;

void SetDuck(float factor) {
    BattleManager* m = BattleManager::Current();
    if (m && m->sound) m->sound->SetDuckFactor(factor);
}

// Buttons held while the menu was open must not reach the fighters as presses.
void ResyncPad(BattleManager* m) {
    if (m && m->padInput) m->padInput->MaskButtons(Pad::HeldBits());
}

bool MenuShown(const BattleManager* m) { return m && m->menu && m->menu->open; }

constexpr uint32_t kRefusalSound = 0xC5493A16;
// Battles in which START's game menu stays closed.
bool RefusesGameMenu(const BattleManager* m) {
    // Without start info the id counts as 0, which lies outside the range and lets the menu open.
    const int id = m && m->startInfo ? m->startInfo->battleId : 0;
    return id >= 35000 && id <= 35100;
}
}  // namespace

// START opens hostcore's game menu (its items act through BattleItemUse);
// SELECT's in-battle menu and the pause requests of the battle parts are
// served while it is closed.
void BattlePauseInput::Update() {
    BattleManager* m = BattleManager::Current();
    UpdateGameMenu(m);
    if (menuOpen) return;
    UpdateMenu(m);
    // A request bit alone does not hold the battle, as it is not among kPauseBits; it takes effect
    // once it becomes kPaused here. A resume request is consumed only while kPaused is set.
    if (state & kPaused) {
        if (state & kRequestResume) {
            SetDuck(1.0f);
            GetSePlayer()->SetPaused(0);
            state &= ~(kPaused | kRequestResume);
        }
    } else if (state & kRequestPause) {
        SetDuck(0.2f);
        GetSePlayer()->SetPaused(1);
        state = (state & ~kRequestPause) | kPaused;
    }
    state &= ~kMenuClosing;
}

void BattlePauseInput::UpdateMenu(BattleManager* m) {
    if (state & kMenuBit) {
        // Closing takes two steps: SELECT asks the menu to close, and the pause ends in a later
        // Update that finds it no longer shown. A menu that closes by itself is caught the same
        // way.
        if (!MenuShown(m)) {
            ResyncPad(m);
            SetDuck(1.0f);
            GetSePlayer()->SetPaused(0);
            state &= ~kMenuBit;
        } else if (Pad::IsPressed(kPadSelect) && m->menu->SetOpen(false)) {
            state |= kMenuClosing;
        }
        return;
    }
    // These cases are ignored silently, while a refusal further down plays a sound.
    if (!m || !Pad::IsPressed(kPadSelect) || (m->flags & kMenuBlockingFlags) || (state & kMenusDisabled)) return;
    if (m->intro && m->intro->running) return;
    if (m->CanOpenPauseMenu() && m->menu && m->menu->SetOpen(true)) {
        SetDuck(0.2f);
        GetSePlayer()->SetPaused(1);
        state |= kMenuBit;
    } else {
        GetSePlayer()->PlayByKey(ScreenKeys::kSoundCancel);
    }
}

void BattlePauseInput::UpdateGameMenu(BattleManager* m) {
    GameMenu* menu = GetGameMenu();
    if (menuOpen) {
        if (menu->IsBusy()) return;
        // The frame after the menu closed.
        menuOpen = 0;
        SetDuck(1.0f);
        ResyncPad(m);
        // What was picked in the game menu is applied only now that the menu has closed.
        if (m && m->items) m->items->ApplyPending();
        GetSePlayer()->SetPaused(0);
        return;
    }
    if (!m || menu->IsBusy() || (m->flags & kMenuBlockingFlags) || (m->intro && m->intro->running)) return;
    // kMenuBit keeps the game menu from opening on top of the in-battle one.
    if ((state & (kMenusDisabled | kMenuBit)) || !Pad::IsPressed(kPadStart)) return;
    if (m->CanOpenPauseMenu() && !RefusesGameMenu(m)) {
        menuOpen = 1;
        SetDuck(0.2f);
        GetSePlayer()->SetPaused(1);
        menu->Open(0);
    } else {
        GetSePlayer()->PlayByKey(kRefusalSound);
    }
}
