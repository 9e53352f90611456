// The paged how-to-play window of a mini-game state.
#pragma once
#include "host/InputState.h"
#include "host/Layout.h"

// The paged how-to-play window of a job state.
class OperationGuide {
public:
    OperationGuide();
    ~OperationGuide();
    void Reset();
    void Finish();
    void Update(float dt);
    bool IsOpen();
    // The guide takes the pad when it is open (it pages and closes).
    bool HandleInput(const InputState* input);
    void SetFlag(int flag);
    // The guide's own layout (a scene's), with or without page controls.
    void SetLayout(const CseRef& layout, int hasPages);
    // Open on the first page (the state shows its how-to-play).
    void Open();
    // The open page over the table (nothing while closed).
    void Draw();

private:
    friend struct OperationGuideAccess;
    bool open_ = false;
    int flag_ = 1;
    CseRef layout_;
};
