// The pole dance's three window states on the framework's windows: the
// difficulty choice (0), the pay-out (4) and the rank progress (7).
#pragma once
#include "scene/common/arbeit/ArbeitDifficultSelectState.h"
#include "scene/common/arbeit/ArbeitRankResultState.h"
#include "scene/common/arbeit/ArbeitResultState.h"

class PoleDanceResource;

class PoleDanceDifficultSelectState : public ArbeitDifficultSelectState {
public:
    explicit PoleDanceDifficultSelectState(PoleDanceResource* res);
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
    void OnDecided(uint8_t difficulty, uint8_t challenge) override;
    uint8_t GetSelectFlag5() override;
    int GetDifficultyValue(uint8_t index) override;

    PoleDanceResource* pole;

private:
    uint16_t text_[64];
};

class PoleDanceResultState : public ArbeitResultState {
public:
    explicit PoleDanceResultState(PoleDanceResource* res);
    bool ShouldLeaveScene() override;
    uint8_t GetResultFlag1() override;
    uint8_t GetResultFlag2() override;
    int GetResultValue1() override;
    int GetResultValue2() override;
    int GetResultValue3() override;
    void GoToNextState() override;
    void UpdateBackground(float dt) override;
    void DrawBackground() override;
    // The pay-out: the voice, the money and the pay record.
    void CommitResult() override;
    void GetLineText(uint16_t* out, int capacity, int line) override;
    int GetTitleIndex() override;
    const uint16_t* GetTitleText(uint8_t index) override;

    PoleDanceResource* pole;

private:
    uint16_t text_[64];
};

class PoleDanceRankResultState : public ArbeitRankResultState {
public:
    // A rank challenge counts before the window opens.
    explicit PoleDanceRankResultState(PoleDanceResource* res);
    // A promotion moves the rank on and starts its counts anew.
    ~PoleDanceRankResultState() override;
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

    PoleDanceResource* pole;

private:
    uint16_t text_[64];
};
