// A question of one or two choices on hostcore's shared message window.
// Results: 0 waiting, 1 first choice, 2 second choice.
#pragma once
#include "scene/casino/common/CasinoMenu.h"

class MessageWindow;

class DialogMenu : public CasinoMenu {
public:
    void Release() override {}
    void OnInit() override {}
    void OnUpdate() override;
    void OnDraw() override {}
    // Texts are message-table texts.
    void OpenQuestion(const char* text, const char* choice1, const char* choice2, bool defaultSecond);
    void OpenNotice(const char* text, const char* choice);
    static void WindowCallback(void* context, MessageWindow* window, int id, const int* answer);
    // `status` 0 is an answer (`choice` 0 or 1); any other status only
    // closes and unhooks the window.
    void OnWindowEvent(MessageWindow* window, int status, const int* choice);
};
