/*
 * Runs a vertical menu whose entries come from one of two tables, chosen by the controller's
 * network mode. Enter registers two static callbacks with the controller as their context:
 * OnDecide opens a menu or starts a save, and OnCursorMove writes the help line. Update deals with
 * the shared message window first, and the menu runs only when that is not busy and state is 1.
 */
#include "scene/hideout/HideoutMenuTop.h"

#include "host/GuideOverlay.h"
#include "host/Menu.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/SaveDataDialog.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Position, counted from 0, of the last entry of kNetworkEntries; it has to follow any change to
// that table.
constexpr int kSaveNetworkIndex = 5;
}

// The first number picks the caption text, the second is the id handed to OnDecide: {5, 12} shows
// caption 5 and opens menu 12.
const HideoutMenuTop::Entry HideoutMenuTop::kNormalEntries[7] = {{1, 1},  {2, 2},  {3, 3}, {4, 4},
                                                                 {5, 12}, {6, 13}, {7, 19}};
const HideoutMenuTop::Entry HideoutMenuTop::kNetworkEntries[6] = {{11, 14}, {1, 15},  {13, 16},
                                                                  {14, 17}, {15, 18}, {16, 19}};

HideoutMenuTop::~HideoutMenuTop() { delete menu; }

void HideoutMenuTop::Enter(uint8_t cursor) {
    controller->ShowBackground(0);
    menu = new Menu;
    menu->Init();
    menu->SetStyle(0);
    const bool network = controller->IsNetworkMode();
    const Entry* entries = network ? kNetworkEntries : kNormalEntries;
    // Must match the lengths of the two tables.
    const int count = network ? 6 : 7;
    for (int i = 0; i < count; ++i)
        menu->AddEntry(GetMessageTextNumbered(kCaptionPrefix, entries[i].row, 4), entries[i].id);
    if (!network && !controller->IsOutfitChangeable())
        menu->SetEntryState(HideoutMenuId::kChangeClothes, Menu::kUnavailable, 1);
    menu->SetDecideCallback(&OnDecide, controller);
    menu->SetCursorCallback(&OnCursorMove, controller);
    state = 1;
    menu->Open(1);
    menu->SetCursor(cursor);
}

int HideoutMenuTop::OnDecide(void* context, int index, int id) {
    HideoutMenuController* controller = static_cast<HideoutMenuController*>(context);
    if (id == HideoutMenuId::kSave) {
        PrepareGameSave();
        GetSaveDataDialog()->StartSave(0);
        // Saving opens no menu, so no cursor is pushed either.
        return 0;
    }
    controller->OpenMenu(id);
    controller->PushCursor(uint8_t(index));
    return 1;
}

// Normal help texts count from 1 and network ones from 33, so network index 2 shows text 35. The
// save entry is the exception: network index 5 gives 7, the text that index 6 has in the normal
// menu.
int HideoutMenuTop::OnCursorMove(void* context, int index, int id) {
    HideoutMenuController* controller = static_cast<HideoutMenuController*>(context);
    const char* help;
    if (!controller->IsNetworkMode())
        help = GetMessageTextNumbered(kHelpPrefix, index + 1, 4);
    else if (index == kSaveNetworkIndex || id == HideoutMenuId::kSave)
        help = GetMessageTextNumbered(kHelpPrefix, index + 2, 4);
    else
        help = GetMessageTextNumbered(kNetHelpPrefix, index + 33, 4);
    GetGuideOverlay()->SetPartText(0, help);
    return 1;
}

void HideoutMenuTop::Update(float dt) {
    MessageWindow* window = GetMessageWindow();
    if (window->IsBusy()) return;
    if (window->GetId() != -1) {
        if (window->GetId() == kLeaveQuestion) {
            if (window->GetChoice() == 0) {
                controller->BeginLeave();
                // Only state 1 lets the menu update, so no further entry can be chosen once
                // leaving has begun.
                state = 2;
            }
            window->Close();
            // The menu skips the frame in which the question is answered; after any other message
            // it carries on at once.
            return;
        }
        window->Close();
    }
    if (state != 1 || !menu) return;
    // Leaving is offered only while the menu waits for input, not during its other states.
    if (menu->GetState() == Menu::kWaiting && Pad::IsPressed(kPadCross)) {
        window->OpenQuestion(kLeaveQuestion, 0, 0, 0, controller->GetLeaveQuestion(), 1);
        return;
    }
    menu->Update(dt);
}

void HideoutMenuTop::Draw() {
    if (menu) menu->Draw();
}

void HideoutMenuTop::SetupGuide() {
    GuideOverlay* guide = GetGuideOverlay();
    ResetGuideParts();
    if (!controller->IsNetworkMode()) guide->SetPartVisible(22);
    guide->SetPartText(6, controller->GetModeCaption());
    guide->ClearButtons();
    guide->AddButton(kPadCircle, 0);
    guide->AddButton(kPadCross, 1);
    if (menu) OnCursorMove(controller, menu->GetCursorIndex(), menu->GetCursorId());
}

void HideoutMenuTop::Leave() {
    if (menu) {
        menu->Term();
        delete menu;
        menu = nullptr;
    }
    GetGuideOverlay()->Clear();
}
