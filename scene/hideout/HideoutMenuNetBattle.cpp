/*
 * Runs the in-game menu on top of the hideout in steps: 1 opens it, 2 waits for it to close and
 * then returns to the top menu, and 0 does nothing. Enter only sets step 1, so the game menu opens
 * on the first Update.
 */
#include "host/GameMenu.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/ScreenFader.h"
#include "scene/common/StaticInit.h"
#include "scene/hideout/HideoutMenuController.h"
#include "scene/hideout/HideoutMenuWindows.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kBattlePage = 3;
// Shared by the game menu and the guide so both show the same text; modes 1 to 3 use one label and
// mode 0 the other.
const char* Caption(const HideoutMenuController* controller) {
    return MessageTable::GetTextByLabel(controller->GetMode() != 0 ? "YC0_0040" : "YC0_0039");
}
}  // namespace

void HideoutMenuNetBattle::Enter(uint8_t) {
    controller->ShowBackground(0);
    step = 1;
}

void HideoutMenuNetBattle::Update(float) {
    if (step == 1) {
        GameMenu* menu = GetGameMenu();
        menu->Open(kBattlePage, 0, 1, controller->GetLayout());
        menu->flags |= 0x200;
        menu->flags |= 0x400;
        menu->caption = Caption(controller);
        // Returning here means the open check is first made on the next Update.
        step = 2;
        return;
    }
    if (step == 2) {
        // The in-game menu runs over the hideout until the player closes it.
        if (GetGameMenu()->IsOpen()) return;
        GetScreenFader()->FadeTo(ColorFromArgb(0xFF000000u), 0.2f);
        controller->OpenMenu(HideoutMenuId::kTop);
        controller->RequestPop();
        GetGuideOverlay()->SetAlpha(100.0f);
        step = 0;
    }
}

void HideoutMenuNetBattle::SetupGuide() {
    GuideOverlay* guide = GetGuideOverlay();
    guide->ResetParts();
    guide->SetPartHidden(0, 2, 3);
    guide->SetPartHidden(5, 9);
    guide->SetPartVisible(6);
    guide->SetPartText(6, Caption(controller));
    guide->ClearButtons();
    guide->AddButton(kPadCross, 1);
    guide->AddButton(kPadCircle, 0);
}
