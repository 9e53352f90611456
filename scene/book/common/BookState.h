// The base of the book states: the job state's frame (fader, guide, input,
// update) with the book's resource and operation guide, and its message
// operations through the shared window.
#pragma once
#include "host/ListBox.h"
#include "scene/book/common/BookResource.h"
#include "scene/common/arbeit/ArbeitState.h"

class BookState : public ArbeitState {
public:
    enum Phase { kOpening = 0, kReading = 1, kClosing = 2 };

    explicit BookState(BookResource* resource);
    ~BookState() override;
    // The message listener on the shared window, and the guide reset.
    void Enter() override;
    void Leave() override;
    BookResource* GetBookResource() { return static_cast<BookResource*>(resource); }
    // The book's messages: the window only opens or closes; the listener
    // installed by Enter stays for every message of the state.
    void ShowMessage(int id, bool question, const char* text);
    void CloseMessage();
    void OnMessage(int id, const int* answer, MessageWindow* window) override;
    // A book list made and initialised; SetupList gives it `visibleRows`
    // rows and the layout's second flag, AddColumns a name column 84 wide
    // and a column for the rest of the row.
    static ListBox* NewList();
    static void SetupList(ListBox* list, int visibleRows, uint8_t secondFlag);
    static void AddColumns(ListBox* list);
    // CROSS pressed and enabled while reading closes the book: the closing
    // cue and phase. True when it did.
    static bool CloseOnCross(const InputState* input, int* phase);
};
