// The result window after a shift: the window calls the job's commit (the
// job pays there), then closes; the job says whether that leaves the scene.
#pragma once
#include "scene/common/arbeit/ArbeitWindowState.h"

class ArbeitResultState : public ArbeitWindowState<ResultWindow, 104> {
public:
    explicit ArbeitResultState(ArbeitResource* res);
    ~ArbeitResultState() override;

    bool ShouldLeaveScene() override = 0;
    virtual uint8_t GetResultFlag1() = 0;
    virtual uint8_t GetResultFlag2() = 0;
    virtual int GetResultValue1() = 0;
    virtual int GetResultValue2() = 0;
    virtual int GetResultValue3() = 0;
    // Every frame after the window closed, unless the scene is left.
    void GoToNextState() override = 0;
    virtual void CommitResult() = 0;
    virtual int GetTitleIndex() = 0;
    virtual const uint16_t* GetTitleText(uint8_t index) = 0;

    static void CommitCallback(int first, void* context);

protected:
    void FillRecord(uint8_t* record, JobWindowLinks* links) override;
};
