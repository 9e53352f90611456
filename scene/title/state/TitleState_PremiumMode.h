// Title state 7, after loading a game in phase 3: two entries, each setting
// a bit of the extras record and a start mode once confirmed, then a save
// offer and the main menu. Driven by the message window's answers.
#pragma once
#include <boost/shared_ptr.hpp>

#include "host/Layout.h"
#include "host/ListBox.h"
#include "scene/common/title/ITitleState.h"

class MessageWindow;

class TitleState_PremiumMode : public ITitleState {
public:
    enum Step { kChoosing = 0, kStartSave = 1, kSaving = 2 };

    ~TitleState_PremiumMode() override;
    void Enter(int p1, int p2) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;

    void ShowMessage(int id);
    static void OnDecide(void* context, ListBox* list, ListBoxItem* item);
    static void OnCursorMoved(void* context, ListBox* list, ListBoxItem* item);
    static void DrawCell(void* context, const ListBoxRowDraw* row, int x, int y);
    static void OnMessageClosed(void* context, MessageWindow* window, int id, const int* answer);

    int step = kChoosing;
    CseRef layout;
    ListBox* list = nullptr;

private:
    void Finish(MessageWindow* window);
};
