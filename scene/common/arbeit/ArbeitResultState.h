// The result window after a shift: fade in, the window runs and calls the
// job's commit (the job pays there); when it closes the state either leaves
// the scene, all sound stopped, or lets the job pick its next state.
#pragma once
#include "scene/common/arbeit/ArbeitState.h"
#include "host/InputState.h"
#include "host/JobWindow.h"

class ArbeitResultState : public ArbeitState {
public:
    static constexpr uint32_t kRecordSize = 104;

    explicit ArbeitResultState(ArbeitResource* res);
    ~ArbeitResultState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    bool IsFadeFinished() override;
    void Enter() override;
    void Leave() override;
    void Draw() override;

    virtual bool ShouldLeaveScene() = 0;
    virtual uint8_t GetResultFlag1() = 0;
    virtual uint8_t GetResultFlag2() = 0;
    virtual int GetResultValue1() = 0;
    virtual int GetResultValue2() = 0;
    virtual int GetResultValue3() = 0;
    // Every frame after the window closed, unless the scene is left.
    virtual void GoToNextState() = 0;
    virtual void UpdateBackground(float dt) = 0;
    virtual void DrawBackground() = 0;
    virtual void CommitResult() = 0;
    virtual void GetLineText(uint16_t* out, int capacity, int line);
    virtual int GetTitleIndex() = 0;
    virtual const uint16_t* GetTitleText(uint8_t index) = 0;

    static void TextCallback(int first, void* context, uint16_t* out, int capacity, int line);
    static void CommitCallback(int first, void* context);
    static void CloseCallback(int first, void* context);

    ArbeitResource* res;
    int subState;
    ResultWindow window;
};
