// A job window after a shift (the pay-out, the rank result): on entry the
// window opens with the job's record and the screen fades in; the window runs
// once the screen is clear. When it closes the state either leaves the scene,
// all sound stopped, or stays and lets the job pick its next state.
#pragma once
#include <cstdint>

#include "scene/common/arbeit/ArbeitState.h"
#include "host/InputState.h"
#include "host/JobWindow.h"

template <typename Window, uint32_t RecordSize>
class ArbeitWindowState : public ArbeitState {
public:
    static constexpr uint32_t kRecordSize = RecordSize;

    explicit ArbeitWindowState(ArbeitResource* res);
    ~ArbeitWindowState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    bool IsFadeFinished() override;
    void Enter() override;
    void Leave() override;
    void Draw() override;

    // Asked when the window closes; a state that stays calls GoToNextState
    // every frame after that.
    virtual bool ShouldLeaveScene() { return true; }
    virtual void GoToNextState() {}
    virtual void UpdateBackground(float dt) = 0;
    virtual void DrawBackground() = 0;
    virtual void GetLineText(uint16_t* out, int capacity, int line);

    static void TextCallback(int first, void* context, uint16_t* out, int capacity, int line);
    static void CloseCallback(int first, void* context);

    ArbeitResource* res;
    int subState;
    Window window;

protected:
    // The job's values into the zeroed record, and the layouts and the
    // notifications (CloseCallback among them) into the window's links.
    virtual void FillRecord(uint8_t* record, JobWindowLinks* links) = 0;
    static ArbeitWindowState* FromContext(void* context) { return static_cast<ArbeitWindowState*>(context); }
};

extern template class ArbeitWindowState<ResultWindow, 104>;
extern template class ArbeitWindowState<RankResultWindow, 372>;
