/*
 * Runs the title screen as a step machine that Update advances one stage per frame, from the intro
 * animations through the START prompt to a cursor over three items. A confirmed item starts work
 * on the save-data dialog, or opens a message, and Update then polls until that work ends. The
 * outcome either requests the next title state or goes through BackToMenu to the item choice. The
 * cursor keeps its value through the dialog steps, and the code after the dialog uses it to tell
 * which task has ended.
 */
#include "scene/title/state/TitleState_Title.h"

#include "host/GameData.h"
#include "host/HostTask.h"
#include "host/SystemData.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/SaveDataDialog.h"
#include "scene/common/StaticInit.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/TitleResource.h"
#include "scene/common/title/TitleStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kCursorKey = 0xD5E8EE20;
constexpr uint32_t kChosenKey = 0x079A6700;
constexpr uint32_t kOtherKey = 0x6D8C7D4A;
constexpr int kStartNode = 6;
const int kScreenNodes[] = {0, 1, 2, kStartNode};
// The host environment word that replaces the third item's task by a message.
constexpr int kHostEnvMessage = 2;
}  // namespace

const TitleMenuItemAnimRow TitleMenuItemAnim[3] = {{99, kCursorKey, kChosenKey, kOtherKey},
                                                   {108, kCursorKey, kChosenKey, kOtherKey},
                                                   {117, kCursorKey, kChosenKey, kOtherKey}};

void TitleState_Title::Enter(int, int) {
    layout = TitleResource::Get()->Layout(kTitleLayoutTitle);
    for (int n : kScreenNodes) layout->PlayAnimation(n, TitleAnimKey("in"));
    step = 0;
    SetCursor(-1);
}

// Index -1 is the START prompt: the items are hidden and the start node runs. An index from 0 to 2
// pauses the start node, shows the three items and replays an animation on each, so an unchanged
// index returns early unless the caller passes `chosen` or `force`.
void TitleState_Title::SetCursor(int index, bool chosen, bool force) {
    if (index == -1) {
        layout->GetNodeAt(kStartNode)->SetPaused(0);
        for (const TitleMenuItemAnimRow& r : TitleMenuItemAnim) layout->GetNodeById(r.node)->SetVisible(0);
        cursor = -1;
        return;
    }
    if (index == cursor && !chosen && !force) return;
    layout->GetNodeAt(kStartNode)->SetPaused(1);
    for (int i = 0; i < 3; ++i) {
        const TitleMenuItemAnimRow& r = TitleMenuItemAnim[i];
        layout->GetNodeById(r.node)->SetVisible(1);
        layout->PlayAnimationById(r.node, i == index ? (chosen ? r.chosenKey : r.cursorKey) : r.otherKey);
    }
    cursor = index;
}

void TitleState_Title::BackToMenu() {
    step = 3;
    // Needs `force` because the cursor has not moved. After a failed load with the cursor at 1, a
    // plain SetCursor(1) would return early and leave item 1 on its chosen animation.
    SetCursor(cursor, false, true);
}

void TitleState_Title::OnMessageClosed(void* context, MessageWindow* window, int, const int*) {
    static_cast<TitleState_Title*>(context)->BackToMenu();
    window->Close();
    window->ClearListener();
}

void TitleState_Title::Update(float dt) {
    const PadState* pad = GetPad();
    // LEFT and RIGHT come from the buttons or the stick, once per push.
    const uint32_t left = uint32_t(kPadLeft), right = uint32_t(kPadRight);
    const uint32_t sideways = (Pad::IsPressedWithStick(left) ? left : 0u) | (Pad::IsPressedWithStick(right) ? right : 0u);
    SaveDataDialog* dialog = GetSaveDataDialog();
    const int startMode = 1;
    switch (step) {
        case 0:
            // Node 1 stands for the whole intro: once its animation ends, the four screen nodes
            // switch to their loops together.
            if (layout->GetNodeAt(1)->IsAnimationFinished()) {
                for (int n : kScreenNodes) layout->PlayAnimation(n, TitleAnimKey("loop"));
                step = 1;
            }
            break;
        case 1:
            if (pad->pressed & kPadStart) {
                layout->PlayAnimation(kStartNode, kChosenKey);
                PlayTitleCue(TitleCue::kDecide2);
                step = 2;
            }
            break;
        case 2:
            if (layout->GetNodeAt(kStartNode)->IsAnimationFinished()) {
                SetCursor(SystemData::IsContinueDefault(SystemDataPtr) ? 1 : 0);
                step = 3;
            }
            break;
        case 3:
            if (pad->pressed & (kPadCircle | kPadStart)) {
                SetCursor(cursor, true);
                PlayTitleCue(TitleCue::kDecide2);
                step = 4;
            } else if (sideways & left) {
                if (cursor > 0) {
                    SetCursor(cursor - 1);
                    PlayTitleCue(TitleCue::kCursor);
                }
            } else if (sideways & right) {
                if (cursor < 2) {
                    SetCursor(cursor + 1);
                    PlayTitleCue(TitleCue::kCursor);
                }
            }
            break;
        case 4: {
            // A cursor outside the table falls back to row 0, but just for this animation check;
            // the branches below still test the cursor itself.
            const int row = cursor >= 0 && cursor < 3 ? cursor : 0;
            if (!layout->GetNodeById(TitleMenuItemAnim[row].node)->IsAnimationFinished()) break;
            if (cursor == 0) {
                GameDataInstance.SetStartMode(&startMode);
                dialog->SetNewGame(1);
                dialog->StartSave(1);
                // A new game takes two dialog tasks. 0 marks the first one, the save, as running;
                // step 5 sets 1 when it starts the data setup, and the main menu is requested
                // after that second task.
                newGame = 0;
                step = 5;
            } else if (cursor == 1) {
                GameDataInstance.SetStartMode(&startMode);
                dialog->StartLoad();
                step = 5;
            } else if (HostEnvPtr->words[1] == kHostEnvMessage) {
                GetMessageWindow()->SetListener(&OnMessageClosed, this);
                GetMessageWindow()->OpenMessage(0, 0, 0, MessageTable::GetTextByLabel("ZS3_0037"), 1);
                step = 6;
            } else {
                dialog->StartDataTask();
                step = 5;
            }
            break;
        }
        case 5:
            if (dialog->IsBusy()) break;
            if (cursor == 1) {
                if (!dialog->LoadSucceeded()) {
                    BackToMenu();
                    break;
                }
                const int next =
                    SystemData::GetGamePhase(SystemDataPtr) == 3 ? kTitleStatePremiumMode : kTitleStateMainMenu;
                TitleStateManager::Get()->RequestState(next, kTitleFadeOut | kTitleFadeIn, 0, 0);
                step = 7;
            } else if (cursor == 0) {
                if (newGame) {
                    TitleStateManager::Get()->RequestState(kTitleStateMainMenu, kTitleFadeOut | kTitleFadeIn, 0, 0);
                    // Step 7 has no case, so the state request is issued once while the layout
                    // goes on animating until the state changes.
                    step = 7;
                } else if (!dialog->NewGameAborted()) {
                    newGame = 1;
                    dialog->StartDataSetup();
                } else {
                    BackToMenu();
                }
            } else {
                BackToMenu();
            }
            break;
        default:
            break;
    }
    // Reached from each step, since the breaks above leave just the switch.
    layout->Update(dt);
}

void TitleState_Title::Draw() { layout->Draw(); }
