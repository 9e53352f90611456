// The difficulty-select window before a job: fade in, the window runs, the
// decision fades the screen out and the covered screen lets the job pick its
// next state.
#pragma once
#include "scene/common/arbeit/ArbeitState.h"
#include "host/FadeQuad.h"
#include "host/InputState.h"
#include "host/JobWindow.h"

class ArbeitDifficultSelectState : public ArbeitState {
public:
    static constexpr uint32_t kRecordSize = 508;

    explicit ArbeitDifficultSelectState(ArbeitResource* res);
    ~ArbeitDifficultSelectState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Enter() override;
    void Leave() override;
    void Draw() override;

    virtual uint8_t GetSelectFlag1() = 0;
    virtual uint8_t GetSelectFlag2() = 0;
    virtual uint8_t GetSelectFlag3() = 0;
    virtual uint8_t GetSelectFlag4() = 0;
    virtual int GetSelectValueA() = 0;
    virtual int GetSelectValueC() = 0;
    virtual int GetSelectValueB() = 0;
    virtual int GetSelectValueD() = 0;
    virtual const uint16_t* GetTitleLine(bool firstLine) = 0;
    virtual const uint16_t* GetDifficultyName(uint8_t index) = 0;
    // Called on every covered frame after the decision; the job requests its next state.
    virtual void OnFadedOut() = 0;
    virtual void UpdateBackground(float dt) = 0;
    virtual void DrawBackground() = 0;
    virtual void OnDecided(uint8_t first, uint8_t second) = 0;
    virtual uint8_t GetSelectFlag5() = 0;
    virtual int GetDifficultyValue(uint8_t index) = 0;

    static void DecideCallback(int first, void* context, uint8_t a, uint8_t b);

    DifficultySelectWindow window;
    ArbeitResource* res;
    int subState;
    FadeQuad dimmer;
};
