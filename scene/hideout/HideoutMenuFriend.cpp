/*
 * Wraps a FriendWindow as a hideout menu: the window does the work, and Update returns to the top
 * menu with a cursor pop once it has closed. Enter creates the window and Leave destroys it.
 * Update uses it without a check, so it must run only between the two.
 */
#include "host/FriendWindow.h"
#include "host/GuideOverlay.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutMenuController.h"
#include "scene/hideout/HideoutMenuWindows.h"

OVERLAY_STATIC_INIT_PLAIN()

HideoutMenuFriend::~HideoutMenuFriend() { Leave(); }

void HideoutMenuFriend::Enter(uint8_t) {
    controller->ShowBackground(0);
    window = new FriendWindow;
    if (controller->CanUseFriends()) window->useFlag = 1;
    window->Setup(1, MenuResourceManager::GetInstance()->GetMotions());
    const char* caption = controller->GetModeCaption();
    // The caption is null for an unknown mode, so an empty title stands in.
    window->title = caption ? caption : "";
    window->Open(1);
}

void HideoutMenuFriend::Update(float dt) {
    window->Update(dt);
    if (!window->IsOpen()) {
        controller->OpenMenu(HideoutMenuId::kTop);
        controller->RequestPop();
    }
}

void HideoutMenuFriend::Draw() {
    if (window) window->Draw();
}

void HideoutMenuFriend::SetupGuide() {
    SetupStandardGuide("AHI_0030", false);
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartHidden(8, 9);
    // The window shows its own buttons.
    guide->ClearButtons();
}

// Also called by the destructor, so the null check turns a second call into a no-op.
void HideoutMenuFriend::Leave() {
    if (!window) return;
    window->Release();
    delete window;
    window = nullptr;
}
