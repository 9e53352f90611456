/*
 * Takes a message box through opening, showing and closing, with the box's own animations setting
 * the pace. Animation 0 opens it, 1 runs while it is shown and 2 closes it; steps 1 and 3 wait for
 * the one before to end. The open flag is cleared only after the box has been hidden. Without a
 * box object OnUpdate returns at once and the step does not advance.
 */
#include "scene/casino/common/MessageMenu.h"

#include "host/Pad.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCursor.h"

void MessageMenu::SetText(const char* title, const char* line, const char* text) {
    CasinoCSEObj* box = Object(kBox);
    if (!box) return;
    box->SetPartText(130, title);
    box->SetPartText(3441, line);
    box->SetPartText(131, text);
}

// Jumps to the closing step from any other, so a box that is still opening goes straight to its
// closing animation.
void MessageMenu::Finish() {
    if (CasinoCSEObj* box = Object(kBox)) box->Play(2, -1);
    step = 3;
}

void MessageMenu::OnUpdate() {
    CasinoCSEObj* box = Object(kBox);
    if (!box) return;
    box->Update();
    switch (step) {
        case 0:
            box->visible = true;
            box->Play(0, -1);
            result = 1;
            step = 1;
            break;
        case 1:
            if (!box->IsPlaying()) {
                box->Play(1, -1);
                step = 2;
            }
            break;
        case 2:
            // With closesOnCircle off the button is ignored, and the box stays until Finish is
            // called.
            if (closesOnCircle && CasinoButtonPressed(kPadCircle)) {
                box->Play(2, -1);
                step = 3;
            }
            break;
        case 3:
            if (!box->IsPlaying()) {
                box->visible = false;
                step = 4;
            }
            break;
        case 4:
            open = false;
            result = 0;
            break;
        default:
            break;
    }
}

void MessageMenu::OnDraw() {
    if (CasinoCSEObj* box = Object(kBox)) box->Draw();
}
