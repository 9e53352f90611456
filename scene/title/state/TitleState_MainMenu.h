// Title state 2: the main menu's pages of up to six items. Items start or
// continue the story, open sub-pages and other title states, start the
// network modes, or leave the title with a request that brings the player
// back to the same item.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/ListBox.h"
#include "scene/common/title/ITitleState.h"

class MessageWindow;

struct MainMenuPage {
    int16_t node;
    const char* title;
    int32_t parentPage;  // -1: the quit question
    int32_t parentItem;
};

struct MainMenuItem {
    int32_t code;  // 0 ends the page
    const char* label;
    int16_t nodeA, nodeB, nodeC;
    uint8_t largeCursor;
};

constexpr int kMainMenuPages = 6;
constexpr int kMainMenuItemsPerPage = 6;
extern const MainMenuPage MainMenuPages[kMainMenuPages];
extern const MainMenuItem MainMenuItems[kMainMenuPages][kMainMenuItemsPerPage];

class TitleState_MainMenu : public ITitleState {
public:
    enum Phase { kWaiting = 0, kChoosing = 1, kPageIn = 5, kSaveTask = 30 };

    void Enter(int p1, int p2) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;

    void ShowPage(int page, int cursor);
    void UpdateCursor(int oldIndex, int index);
    void ChooseItem(int index);
    void StartNetworkMode(int mode, bool editorTest);
    static void OnMessageClosed(void* context, MessageWindow* window, int id, const int* answer);

    // The item of the page shown under `index`, bounded to the page.
    const MainMenuItem& Item(int index) const;
    bool IsLocked(int code) const;

    int page = 0;
    CseRef background;
    CseRef menu;
    CSENode* cursorNode = nullptr;
    int phase = 0;
    int remembered[kMainMenuPages] = {};
    ListCursor listCursor;

private:
    int ItemCount(int page) const;
    void OpenMessage(int id, const char* label, int third);
    void OpenQuestion(int id, const char* label, int initialChoice);
    void Queue(int scene, int a1, int a2, int a3);
    void QueueReturn(int index);
};
