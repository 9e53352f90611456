// The three window states every job with a rank ladder runs (difficulty
// choice, pay-out, rank result), over the job's own resource. The framework
// states drive the windows; a job names its states as thin classes over
// these templates and defines the hooks for its resource in its own source
// (explicit specialisations, before its states' constructors), so the
// declarations are written once and each job's logic stays with the job.
#pragma once
#include <cstdint>

#include "scene/common/arbeit/ArbeitDifficultSelectState.h"
#include "scene/common/arbeit/ArbeitRankResultState.h"
#include "scene/common/arbeit/ArbeitResultState.h"

template <typename Resource, int TextUnits = 32>
class ArbeitJobDifficultSelectState : public ArbeitDifficultSelectState {
public:
    explicit ArbeitJobDifficultSelectState(Resource* r) : ArbeitDifficultSelectState(r), job(r), text_{} {}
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
    // The choice taken: difficulty, rank attempt and the job's records.
    void OnChosen(uint8_t difficulty, bool rankAttempt);

    Resource* job;

protected:
    uint16_t text_[TextUnits];
};

template <typename Resource, int TextUnits = 32>
class ArbeitJobResultState : public ArbeitResultState {
public:
    explicit ArbeitJobResultState(Resource* r) : ArbeitResultState(r), job(r), text_{} {}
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

    Resource* job;

protected:
    uint16_t text_[TextUnits];
};

template <typename Resource, int TextUnits = 32>
class ArbeitJobRankResultState : public ArbeitRankResultState {
public:
    explicit ArbeitJobRankResultState(Resource* r) : ArbeitRankResultState(r), job(r), text_{} {}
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

    Resource* job;

protected:
    uint16_t text_[TextUnits];
};
