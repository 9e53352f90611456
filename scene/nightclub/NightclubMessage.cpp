/*
 * Shows one of four fixed labelled texts in the shared message window and waits for the player.
 * Open starts it, and Update polls until the window is idle, then keeps its id and choice for the
 * getters.
 */
#include "scene/nightclub/NightclubMessage.h"

#include "host/MessageWindow.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

NightclubMessage::NightclubMessage(NightclubGame* owner) : owner_(owner) { Reset(); }

void NightclubMessage::Reset() {
    busy_ = false;
    id_ = -1;
    answer_ = 0;
}

void NightclubMessage::Open(int kind) {
    if (busy_) return;
    static const char* const kLabels[] = {"CM0_0004", "CM0_0008", "CM0_0003", "CM0_0007"};
    MessageWindow* window = GetMessageWindow();
    if (kind == kCannotOrder)
        window->OpenMessage(kind, 0, 0, MessageTable::GetTextByLabel(kLabels[kind]), 1);
    else if (kind >= 0 && kind <= 3)
        window->OpenQuestion(kind, 0, 0, 0, MessageTable::GetTextByLabel(kLabels[kind]), 1);
    busy_ = true;
}

void NightclubMessage::Update() {
    MessageWindow* window = GetMessageWindow();
    // The result is stored before busy_ drops, so a caller seeing IsBusy() false can read it.
    if (!busy_ || window->IsBusy()) return;
    id_ = window->GetId();
    answer_ = window->GetChoice();
    window->Close();
    busy_ = false;
}
