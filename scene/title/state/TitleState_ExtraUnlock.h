// Title state 9, opened after the story's end: awards an honour, announces
// in a chain of messages what finishing has unlocked (writing each unlock
// before its message), saves, then opens the title screen.
#pragma once
#include "scene/common/title/ITitleState.h"

class MessageWindow;

class TitleState_ExtraUnlock : public ITitleState {
public:
    static constexpr int kLastStep = 12;

    void Enter(int p1, int p2) override;
    void Leave() override {}
    void Update(float dt) override;
    void Draw() override {}

    // Show the first announcement from `first` on whose condition holds.
    bool CheckFrom(int first);
    void ShowMessage(int step);
    static void OnMessageClosed(void* context, MessageWindow* window, int id, const int* answer);

    int step = 0;
};
