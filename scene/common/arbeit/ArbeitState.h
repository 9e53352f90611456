// The base of every state of a job scene. Each frame the fader runs, then the
// state's input (only on a clear screen and with nothing busy), its own
// update, and the guide's input. The shared message window and the state's
// operation guide stop the state's clock while they are shown.
#pragma once
#include <cstddef>

#include "host/InputState.h"
#include "host/OperationGuide.h"
#include "host/MessageWindow.h"

class ArbeitResource;

class ArbeitState {
public:
    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* p);

    explicit ArbeitState(ArbeitResource* res);
    // Input before the main update; states override it and handle nothing
    // when the base returns false.
    virtual bool IsInputEnabled(const InputState* input, float dt);
    // The guide's input after the main update, while the message window is idle.
    virtual bool UpdateGuideInput(const InputState* input, float dt);
    // 0 while a message or the guide is shown, else dt.
    virtual float GetDeltaTime(float dt);
    virtual void UpdateMain(float dt) = 0;
    // The resource's fader is clear (state 3).
    virtual bool IsFadeFinished();
    virtual ~ArbeitState();
    virtual void Enter();
    virtual void Leave();
    // The frame driver; returns the guide input's result (false while a fade runs).
    virtual bool Update(float dt);
    virtual void Draw() = 0;
    // The message window's report; the base closes the window.
    virtual void OnMessage(int id, const int* answer, MessageWindow* window);

    bool IsBusy();
    void ShowMessage(int id, bool question, const char* text);
    void CloseMessage();
    static void MessageListener(void* context, MessageWindow* window, int id, const int* answer);

    ArbeitResource* resource;
    OperationGuide guide;
};
