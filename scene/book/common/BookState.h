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
    // A book list: `visibleRows` rows, the layout's second flag, a name
    // column 84 wide and a column for the rest of the row.
    static ListBox* NewList(int visibleRows, uint8_t secondFlag);
    // CROSS pressed and enabled while reading closes the book: the closing
    // cue and phase. True when it did.
    static bool CloseOnCross(const InputState* input, int* phase);
};
