/*
 * Asks whether to go on after a round by driving an inner DialogMenu and passing on its answer.
 * OnInit has to run first, since it makes the dialog and looks up the texts. OnUpdate then moves
 * the dialog before its own step: it opens the question, waits for an answer, and clears the open
 * flag one update after that.
 */
#include "scene/casino/common/ContinueMenu.h"

#include "host/Trace.h"

#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/DialogMenu.h"

ContinueMenu::~ContinueMenu() { delete dialog; }

void ContinueMenu::OnInit() {
    // A repeated OnInit replaces the dialog; on the first call the pointer is null and the delete
    // does nothing.
    delete dialog;
    dialog = new DialogMenu;
    dialog->Init(resource, factory);
    question_ = Text("GM0_0009");
    goOn_ = Text("XB0_0001");
    leave_ = Text("XB0_0002");
}

void ContinueMenu::Release() {
    if (!dialog) return;
    dialog->Release();
    delete dialog;
    dialog = nullptr;
}

void ContinueMenu::OnUpdate() {
    if (!dialog) return;
    dialog->Update();
    switch (step) {
        case 0:
            dialog->OpenQuestion(question_.c_str(), goOn_.c_str(), leave_.c_str(), false);
            HostTrace::Event("Casino::AskContinue");
            result = 1;
            step = 1;
            break;
        case 1:
            if (dialog->GetResult() == 1 || dialog->GetResult() == 2) {
                // The dialog's 1 and 2 become 2 and 3 here, because 1 already means that the
                // question is still open.
                result = dialog->GetResult() + 1;
                dialog->Close();
                step = 2;
            }
            break;
        case 2:
            open = false;
            break;
        default:
            break;
    }
}

void ContinueMenu::OnDraw() {
    if (dialog) dialog->Draw();
}
