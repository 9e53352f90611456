/*
 * Offers a list of two entries and carries the choice through a chain of message windows. The list
 * callbacks open a message, OnMessageClosed decides what follows, and Update handles what must
 * wait for the window or the save dialog to be free. An accepted entry sets its unlock bit and the
 * start mode, then leads through the save question to the closing message and the main menu. The
 * list is inactive while a message is open, and each path back to choosing has to activate it
 * again.
 */
#include "scene/title/state/TitleState_PremiumMode.h"

#include <cstdio>

#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/SaveDataDialog.h"
#include "scene/common/StaticInit.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/TitleResource.h"
#include "scene/common/title/TitleStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Both tables are indexed by entry number, which is also the list item's value.
constexpr uint8_t kEntryBits[2] = {0x02, 0x08};
constexpr int kEntryStartModes[2] = {2, 3};
enum PremiumModeMessageId { kWelcome, kDone, kEntry0, kEntry1, kSaveQuestion, kBackQuestion };

struct PremiumMessage {
    bool question;
    const char* label;
    int wait;
    int initialChoice;
};
// Indexed by message id, so the rows must stay in the order of PremiumModeMessageId.
const PremiumMessage kMessages[] = {
    {false, "TA1_0027", 0, 0}, {false, "TA1_0031", 1, 0}, {true, "TA1_0028", 0, 1},
    {true, "TA1_0029", 0, 1},  {true, "TA1_0030", 1, 1},  {true, "TA1_0043", 0, 0},
};

// Formats a label and looks up its text. The label buffer is static and every call overwrites it.
const char* PremiumModeLabel(const char* format, int number) {
    static char label[32];
    std::snprintf(label, sizeof label, format, number);
    return MessageTable::GetTextByLabel(label);
}

uint8_t Unlocks() { return ExtrasDataPtr->U8(TitleExtras::kUnlockByte); }
}  // namespace

TitleState_PremiumMode::~TitleState_PremiumMode() { delete list; }

void TitleState_PremiumMode::Enter(int, int) {
    step = kChoosing;
    layout = TitleResource::Get()->Layout(kTitleLayoutMenuBack);
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetMode(0);
    guide->AddButton(kPadCircle, 0);
    guide->AddButton(kPadCross, 1);
    guide->SetPartVisible(8, 6, 11);
    guide->SetPartText(6, MessageTable::GetTextByLabel("TK1_0014"));
    list = new ListBox;
    list->Init();
    list->SetActive(0);
    list->SetFlag(1);
    ListBoxLayout record;
    record.SetWords(0, {3, 2, 16, 8, 0, 2, 0});
    record.SetWord(8, 0);
    record.SetFlags({0});
    list->Setup(&record);
    list->SetDecideCallback(&OnDecide, this);
    list->SetCursorCallback(&OnCursorMoved, this);
    list->SetDrawCallback(&DrawCell, this);
    for (int c = 0; c < 2; ++c) {
        ListBoxColumn* column = list->GetColumns()->AddColumn(c, c == 0 ? 279 : -1);
        column->SetAlign(1);
        column->SetOption(1);
    }
    for (int i = 0; i < 2; ++i) {
        ListBoxItem* item = list->GetItems()->AddEmptyItem();
        // Items 0 and 1 take texts TC1_0027 and TC1_0028; OnCursorMoved adds the same 27 to the
        // value for the matching TD1 help text.
        item->SetText(PremiumModeLabel("TC1_%04d", i + 27));
        item->SetValue(i);
        item->GetCells()->At(1)->SetValue(i);
    }
    // Two rows of 16 + 8 take 48 of the 272 lines, so centring gives 112, and the list is then
    // raised by 16 to 96.
    list->SetY((272 - 2 * (16 + 8)) / 2 - 16);
    list->SetWidth(280);
    // The width must be set before this line, which centres the list by it: a width of 280 gives x
    // = 100.
    list->SetX((480 - list->GetWidth()) / 2);
    // Called by hand so the help line fits the first selected row before the cursor has moved.
    OnCursorMoved(this, list, list->GetSelectedItem());
    ShowMessage(kWelcome);
}

// Opens the message with this id as a question or a plain message. The listener is set every time
// because Finish clears it; an id outside the table opens nothing.
void TitleState_PremiumMode::ShowMessage(int id) {
    MessageWindow* window = GetMessageWindow();
    window->SetListener(&OnMessageClosed, this);
    if (id < 0 || id > kBackQuestion) return;
    const PremiumMessage& m = kMessages[id];
    if (m.question)
        window->OpenQuestion(id, 0, m.wait, m.initialChoice, MessageTable::GetTextByLabel(m.label), 1);
    else
        window->OpenMessage(id, 0, m.wait, MessageTable::GetTextByLabel(m.label), 1);
}

void TitleState_PremiumMode::OnCursorMoved(void*, ListBox*, ListBoxItem* item) {
    if (item) GetGuideOverlay()->SetPartText(0, PremiumModeLabel("TD1_%04d", item->GetValue() + 27));
}

// Draws the default row and adds the mark icon to entries whose unlock bit is not set. With an
// unlock byte of 0x02, entry 0 has no mark and entry 1 has one.
void TitleState_PremiumMode::DrawCell(void*, const ListBoxRowDraw* row, int x, int y) {
    if (row->list->DrawRowDefault(row) != 1 || !row->item) return;
    const int v = row->item->GetValue();
    const bool taken = (v == 0 || v == 1) && (Unlocks() & kEntryBits[v]);
    if (!taken) GetMarkIcon()->Draw(ColorFromArgb(0xFFFFFFFF), x - 32, y - 2);
}

void TitleState_PremiumMode::OnDecide(void* context, ListBox* list, ListBoxItem* item) {
    TitleState_PremiumMode* self = static_cast<TitleState_PremiumMode*>(context);
    // No further choice is possible until the question is answered; a no in OnMessageClosed
    // activates the list again.
    list->SetActive(0);
    GetMessageWindow()->SetListener(&OnMessageClosed, self);
    const int v = item ? item->GetValue() : -1;
    if (v == 0) self->ShowMessage(kEntry0);
    if (v == 1) self->ShowMessage(kEntry1);
}

// Ends a chain of messages. Cases that go on to another message call ShowMessage instead and leave
// the window and listener in place.
void TitleState_PremiumMode::Finish(MessageWindow* window) {
    window->Close();
    window->ClearListener();
}

// Continues the flow after a message, by its id. For the entry and save questions choice 0 means
// yes.
void TitleState_PremiumMode::OnMessageClosed(void* context, MessageWindow* window, int id, const int* answer) {
    TitleState_PremiumMode* self = static_cast<TitleState_PremiumMode*>(context);
    switch (id) {
        case kWelcome:
            self->list->SetActive(1);
            self->Finish(window);
            break;
        case kDone:
            TitleStateManager::Get()->RequestState(kTitleStateMainMenu, kTitleFadeOut | kTitleFadeIn, 0, 0);
            self->Finish(window);
            break;
        case kEntry0:
        case kEntry1: {
            const int entry = id - kEntry0;
            if (window->GetChoice() == 0) {
                // The bit is added to the byte, so an entry unlocked earlier stays: 0x02 with 0x08
                // gives 0x0A. This and the start mode are set before the save question, so
                // declining to save does not undo them.
                ExtrasDataPtr->SetU8(TitleExtras::kUnlockByte, uint8_t(Unlocks() | kEntryBits[entry]));
                GameDataInstance.SetStartMode(&kEntryStartModes[entry]);
                self->ShowMessage(kSaveQuestion);
            } else {
                self->list->SetActive(1);
                self->Finish(window);
            }
            break;
        }
        case kSaveQuestion:
            if (window->GetChoice() == 0) {
                // The save is only scheduled here; Update starts it after this window has closed.
                self->step = kStartSave;
                self->Finish(window);
            } else {
                self->ShowMessage(kDone);
            }
            break;
        case kBackQuestion:
            // A null answer counts as no and returns the player to the list.
            if (answer && *answer == 0)
                TitleStateManager::Get()->RequestState(kTitleStateTitle, kTitleFadeOut | kTitleFadeIn, 0, 0);
            else
                self->list->SetActive(1);
            self->Finish(window);
            break;
        default:
            break;
    }
}

void TitleState_PremiumMode::Update(float dt) {
    MessageWindow* window = GetMessageWindow();
    switch (step) {
        case kChoosing:
            // Not once the state has asked to leave: a question opened in the
            // fade would outlive it, its answer reaching a state that is gone.
            if (!window->IsBusy() && !TitleStateManager::Get()->IsRequestPending() && (GetPad()->pressed & kPadCross)) {
                PlayTitleCue(TitleCue::kCancel);
                ShowMessage(kBackQuestion);
                list->SetActive(0);
            }
            break;
        case kStartSave:
            // The save dialog must not start while the message window is still busy.
            if (!window->IsBusy()) {
                step = kSaving;
                GetSaveDataDialog()->StartSave(1);
            }
            break;
        case kSaving:
            if (!GetSaveDataDialog()->IsBusy()) {
                // Back to choosing, though the list stays inactive: the closing message leads on
                // to the main menu.
                step = kChoosing;
                ShowMessage(kDone);
            }
            break;
        default:
            break;
    }
    layout->GetNodeAt(0)->Update(dt);
    list->Update(dt);
    GetGuideOverlay()->Update(dt);
}

void TitleState_PremiumMode::Draw() {
    layout->GetNodeAt(0)->Draw();
    list->Draw();
    GetGuideOverlay()->Draw();
}

void TitleState_PremiumMode::Leave() {
    GetGuideOverlay()->SetMode(0);
    if (list) {
        list->Term();
        delete list;
        // Cleared because the destructor deletes the list as well.
        list = nullptr;
    }
}
