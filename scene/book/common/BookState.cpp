/*
 * Gives the book states their message window handling, list set-up and closing by button. Enter
 * installs this state as the window's listener and Leave removes it, so the two must stay paired
 * or the window would keep a pointer to a deleted state.
 */
#include "scene/book/common/BookState.h"

#include <new>

#include "host/MessageWindow.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BookState::BookState(BookResource* r) : ArbeitState(r) {}
BookState::~BookState() {}

void BookState::Enter() {
    // Installed before the base Enter so the listener is already in place while that runs.
    GetMessageWindow()->SetListener(&ArbeitState::MessageListener, this);
    ArbeitState::Enter();
}

void BookState::Leave() {
    GetMessageWindow()->ClearListener();
    ArbeitState::Leave();
}

void BookState::ShowMessage(int id, bool question, const char* text) {
    MessageWindow* window = GetMessageWindow();
    if (question)
        window->OpenQuestion(id, 0, 0, 0, text, 1);
    else
        window->OpenMessage(id, 0, 0, text, 1);
}

void BookState::CloseMessage() { GetMessageWindow()->Close(); }

// By default any answer just closes the window; a state that needs the answer overrides this.
void BookState::OnMessage(int id, const int* answer, MessageWindow* window) {
    (void)id;
    (void)answer;
    (void)window;
    CloseMessage();
}

ListBox* BookState::NewList() {
    // A failed allocation gives null, which callers must check before SetupList uses the pointer.
    ListBox* list = new (std::nothrow) ListBox();
    if (list) list->Init();
    return list;
}

void BookState::SetupList(ListBox* list, int visibleRows, uint8_t secondFlag) {
    ListBoxLayout layout;
    layout.SetWords(0, {3, visibleRows, 16, 8, 8, 0, 0});
    layout.SetWord(8, 0);
    layout.SetByte(ListBoxLayout::kFlagsAt + 1, secondFlag);
    list->Setup(&layout);
}

void BookState::AddColumns(ListBox* list) {
    ListBoxColumn* name = list->GetColumns()->AddColumn(0, 84);
    name->SetAlign(0);
    name->SetOption(1);
    ListBoxColumn* rest = list->GetColumns()->AddColumn(1, -1);
    rest->SetAlign(0);
    rest->SetOption(0);
}

bool BookState::CloseOnCross(const InputState* input, int* phase) {
    // Moving the phase on from reading means a second press cannot play the cue again.
    if (*phase != kReading || !input || !(input->pressed & input->enabled & 0x4000)) return false;
    BookResource::PlaySe(BookResource::kCueClose, 0.0f);
    *phase = kClosing;
    return true;
}
