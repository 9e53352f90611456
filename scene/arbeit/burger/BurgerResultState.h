// The burger's result: the framework's window pays the shift's total and
// shows the burger's pay lines.
#pragma once
#include "scene/common/arbeit/ArbeitResultState.h"

class BurgerResource;

class BurgerResultState : public ArbeitResultState {
public:
    explicit BurgerResultState(BurgerResource* res);
    ~BurgerResultState() override;
    bool ShouldLeaveScene() override;
    uint8_t GetResultFlag1() override;
    uint8_t GetResultFlag2() override;
    int GetResultValue1() override;
    int GetResultValue2() override;
    int GetResultValue3() override;
    void GoToNextState() override;
    void UpdateBackground(float dt) override;
    void DrawBackground() override;
    void CommitResult() override;
    void GetLineText(uint16_t* out, int capacity, int line) override;
    int GetTitleIndex() override;
    const uint16_t* GetTitleText(uint8_t index) override;
    // The pay-out: the total into the player's money and the job records.
    void Settle();

    BurgerResource* burger;

private:
    uint16_t text_[32];
};
