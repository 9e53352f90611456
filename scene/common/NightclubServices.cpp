/*
 * Hands the shared message window's answer to a waiting holder, and clears the guide overlay on
 * request.
 */
#include "scene/common/NightclubServices.h"

#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void NightclubDialog::Update(NightclubDialog* holder, float) {
    if (holder->state != 1) return;
    MessageWindow* window = GetMessageWindow();
    if (window->IsBusy()) return;
    // The answer is read before Close, while the window still holds it.
    holder->id = window->GetId();
    holder->choice = window->GetChoice();
    window->Close();
    holder->state = 0;
}

void NightclubEnterFinalize() { GetGuideOverlay()->Clear(); }
