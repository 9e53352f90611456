/*
 * Puts a question or a notice on the shared message window and turns the player's choice into a
 * result. The window reports back through the static callback, which finds the menu by its context
 * pointer and calls OnWindowEvent. That closes the window, stores the result and sets step 4, in
 * which OnUpdate keeps the menu open for as long as the window is busy.
 */
#include "scene/casino/common/DialogMenu.h"

#include "host/MessageWindow.h"

void DialogMenu::OpenQuestion(const char* text, const char* choice1, const char* choice2, bool defaultSecond) {
    MessageWindow* window = GetMessageWindow();
    open = true;
    window->SetListener(&DialogMenu::WindowCallback, this);
    window->OpenChoice(0, 0, text, choice1, choice2, 1, defaultSecond ? 1 : 0, 1);
    result = 0;
    step = 1;
}

void DialogMenu::OpenNotice(const char* text, const char* choice) {
    MessageWindow* window = GetMessageWindow();
    open = true;
    window->SetListener(&DialogMenu::WindowCallback, this);
    window->OpenChoice(0, 0, text, choice, " ", 0, 0, 1);
    result = 0;
    step = 1;
}

void DialogMenu::WindowCallback(void* context, MessageWindow* window, int, const int* answer) {
    // A null answer is passed on as status 1, so the window is closed but result and step stay as
    // they were.
    if (context) static_cast<DialogMenu*>(context)->OnWindowEvent(window, answer ? 0 : 1, answer);
}

void DialogMenu::OnWindowEvent(MessageWindow* window, int status, const int* choice) {
    if (!window) return;
    window->Close();
    if (status == 0 && choice) {
        // Choice 0 gives result 1 and choice 1 gives result 2, which leaves 0 free to mean
        // waiting.
        if (*choice == 0) result = 1;
        if (*choice == 1) result = 2;
        step = 4;
    }
    // The window is shared, so the listener holding this menu's pointer is removed once the event
    // is handled.
    window->ClearListener();
}

void DialogMenu::OnUpdate() {
    MessageWindow* window = GetMessageWindow();
    switch (step) {
        case 0:
            window->SetListener(&DialogMenu::WindowCallback, this);
            window->OpenQuestion(0, 0, 0, 0, "TEST", 1);
            result = 0;
            step = 1;
            break;
        case 1:
            // Step 2 has no case below: the menu idles there until an answer sets step 4.
            step = 2;
            break;
        case 4:
            open = window->IsBusy();
            break;
        default:
            break;
    }
}
