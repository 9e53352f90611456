// Title state 1: press START, then new game, load or the third save-data
// task, ending in the main menu (or premium mode for a loaded game in game
// phase 3).
#pragma once
#include <boost/shared_ptr.hpp>

#include "host/Layout.h"
#include "scene/common/title/ITitleState.h"

class MessageWindow;

struct TitleMenuItemAnimRow {
    int16_t node;
    uint32_t cursorKey, chosenKey, otherKey;
};
extern const TitleMenuItemAnimRow TitleMenuItemAnim[3];

class TitleState_Title : public ITitleState {
public:
    void Enter(int p1, int p2) override;
    void Leave() override {}
    void Update(float dt) override;
    void Draw() override;
    void SetCursor(int index, bool chosen = false, bool force = false);

    int step = 0;
    int newGame = 0;
    int cursor = -1;
    CseRef layout;

private:
    void BackToMenu();
    static void OnMessageClosed(void* context, MessageWindow* window, int id, const int* answer);
};
