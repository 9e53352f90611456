#include "scene/book/common/BookState.h"

#include "host/MessageWindow.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BookState::BookState(BookResource* r) : ArbeitState(r) {}
BookState::~BookState() {}

void BookState::Enter() {
    GetMessageWindow()->SetListener(&ArbeitState::MessageListener, this);
    ArbeitState::Enter();
}

void BookState::Leave() {
    GetMessageWindow()->ClearListener();
    ArbeitState::Leave();
}
