/*
 * Wraps an ItemSortWindow as a hideout menu, serving both the ordinary and the network variant.
 * Enter creates the window, Update forwards time to it and handles the way back to the top menu,
 * and Leave destroys it.
 */
#include "host/GuideOverlay.h"
#include "host/ItemWindow.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "scene/common/StaticInit.h"
#include "scene/hideout/HideoutMenuController.h"
#include "scene/hideout/HideoutMenuWindows.h"

OVERLAY_STATIC_INIT_PLAIN()

HideoutMenuItemSort::~HideoutMenuItemSort() { Leave(); }

void HideoutMenuItemSort::Enter(uint8_t) {
    controller->ShowBackground(0);
    window = new ItemSortWindow;
    window->Setup(1, 0, 0, 0);
    window->SetPage(0, 5);
    window->Open(0, 0);
}

void HideoutMenuItemSort::Update(float dt) {
    // The window can hold the player back through CanLeave. It is still updated after a leave
    // request, since it lives until the controller's fade has ended.
    if (Pad::IsPressed(kPadCross) && window->CanLeave()) {
        PlayHideoutSound(HideoutSound::kBack);
        controller->OpenMenu(HideoutMenuId::kTop);
        controller->RequestPop();
    }
    window->Update(dt);
}

void HideoutMenuItemSort::Draw() {
    if (window) window->Draw();
}

void HideoutMenuItemSort::SetupGuide() {
    GuideOverlay* guide = GetGuideOverlay();
    if (controller->IsNetworkMode()) {
        guide->ResetParts();
        guide->SetPartText(6, MessageTable::GetTextByLabel(controller->GetMode() != 0 ? "YC0_0042" : "YC0_0041"));
    } else {
        SetupStandardGuide("AHI_0029", false);
        guide->SetPartHidden(8);
    }
    guide->SetPartHidden(0, 5);
    guide->SetPartVisible(9, 6);
    guide->ClearButtons();
    guide->AddButton(kPadCross, 1);
    guide->AddButton(kPadCircle, 39);
    guide->AddButton(kPadTriangle, 7);
    // Needs the window, so the guide can only be set up after Enter.
    window->ShowGuide(1, 0);
}

// Runs from both the controller and the destructor; clearing the pointer keeps the second call
// from closing the window again.
void HideoutMenuItemSort::Leave() {
    if (!window) return;
    window->Close();
    window->Term();
    delete window;
    window = nullptr;
}
