// The ramen stall's three windows: the difficulty choice, the pay-out with
// its lines, and the rank result that counts a rank attempt and applies a
// promotion.
#pragma once
#include "scene/common/arbeit/ArbeitDifficultSelectState.h"
#include "scene/common/arbeit/ArbeitRankResultState.h"
#include "scene/common/arbeit/ArbeitResultState.h"

class RamenResource;

class RamenDifficultSelectState : public ArbeitDifficultSelectState {
public:
    explicit RamenDifficultSelectState(RamenResource* res);
    ~RamenDifficultSelectState() override;
    void Enter() override;
    uint8_t GetSelectFlag1() override;
    uint8_t GetSelectFlag2() override;
    uint8_t GetSelectFlag3() override;
    uint8_t GetSelectFlag4() override;
    int GetSelectValueA() override;
    int GetSelectValueC() override;
    int GetSelectValueB() override;
    int GetSelectValueD() override;
    const uint16_t* GetTitleLine(bool firstLine) override;
    const uint16_t* GetDifficultyName(uint8_t index) override;
    void OnFadedOut() override;
    void UpdateBackground(float dt) override;
    void DrawBackground() override;
    void OnDecided(uint8_t difficulty, uint8_t rankAttempt) override;
    uint8_t GetSelectFlag5() override;
    int GetDifficultyValue(uint8_t index) override;
    void OnChosen(uint8_t difficulty, bool rankAttempt);

    RamenResource* ramen;

private:
    uint16_t text_[32];
};

class RamenResultState : public ArbeitResultState {
public:
    explicit RamenResultState(RamenResource* res);
    ~RamenResultState() override;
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
    // The pay-out: the wage into the player's money and the job records.
    void Settle();

    RamenResource* ramen;

private:
    uint16_t text_[32];
};

class RamenRankResultState : public ArbeitRankResultState {
public:
    explicit RamenRankResultState(RamenResource* res);
    ~RamenRankResultState() override;
    uint8_t GetRankFlag1() override;
    uint8_t GetRankFlag2() override;
    uint8_t GetRankFlag3() override;
    int GetRankValue() override;
    int GetRankValueA() override;
    uint8_t GetRankFlag4() override;
    uint8_t GetRankFlag5() override;
    int GetRankValueB() override;
    int GetRankValueC() override;
    int GetRankValueD() override;
    int GetRankValueE() override;
    void UpdateBackground(float dt) override;
    void DrawBackground() override;
    const uint16_t* GetRankText(uint8_t index) override;
    void OnWindowEvent() override;

    RamenResource* ramen;

private:
    uint16_t text_[32];
};
