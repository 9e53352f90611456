// hostcore's menu page: the base of the network menus' pages. It keeps a
// page state that changes (after an optional delay of frames) through
// ChangeState, calling the page's EnterState when the change takes effect;
// a cursor row moved with UP/DOWN; and part operations on the page's
// layouts (parts are the layout's nodes by id).
#pragma once
#include <cstdint>

#include "host/Layout.h"

class MenuPage {
public:
    MenuPage();
    virtual ~MenuPage();
    // Called when a state change takes effect; stores the state.
    virtual void EnterState(int state) { pageState = state; }

    void SetLayout(const CseRef& background, const CseRef& foreground);
    void ChangeState(int state, int delayFrames, int flags);
    // Counts a delayed change down and applies it.
    void Update(float dt);
    // A state change is waiting.
    bool IsBusy() const { return pendingState_ >= 0; }
    void Close();
    void SetupCursor(int count, int visible, int wrap, int step, int page);
    // The row after the pad's UP/DOWN, within 0..count-1.
    int MoveCursor(int row, int count);
    void RestartPart(CSE* layout, int part, uint32_t anim);
    void SetPartOffset(CSE* layout, int part, float x, float y);
    bool IsPartStopped(CSE* layout, int part);
    void SetPartLabel(CSE* layout, int part, const char* label);
    void PutPartText(CSE* layout, int part, const char* text);
    // The text of label `prefix`_`number` (four digits).
    void SetPartLabelNumbered(CSE* layout, int part, const char* prefix, int number);
    void SetPartHidden(CSE* layout, int part, int hidden);

    int32_t pageState = 0;
    int32_t cursorRow = 0;
    int32_t cursorTarget = 0;
    int32_t cursorCount = 0;
    CseRef background;

private:
    int pendingState_ = -1;
    int delay_ = 0;
};
