// The rank window after the result: fade in, the window runs; when it
// closes all sound stops and the scene is left.
#pragma once
#include "scene/common/arbeit/ArbeitState.h"
#include "host/InputState.h"
#include "host/JobWindow.h"

class ArbeitRankResultState : public ArbeitState {
public:
    static constexpr uint32_t kRecordSize = 372;

    explicit ArbeitRankResultState(ArbeitResource* res);
    ~ArbeitRankResultState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    bool IsFadeFinished() override;
    void Enter() override;
    void Leave() override;
    void Draw() override;

    virtual uint8_t GetRankFlag1() = 0;
    virtual uint8_t GetRankFlag2() = 0;
    virtual uint8_t GetRankFlag3() = 0;
    virtual int GetRankValue() = 0;
    virtual int GetRankValueA() = 0;
    virtual uint8_t GetRankFlag4() = 0;
    virtual uint8_t GetRankFlag5() = 0;
    virtual int GetRankValueB() = 0;
    virtual int GetRankValueC() = 0;
    virtual int GetRankValueD() = 0;
    virtual int GetRankValueE() = 0;
    virtual void UpdateBackground(float dt) = 0;
    virtual void DrawBackground() = 0;
    virtual const uint16_t* GetRankText(uint8_t index) = 0;
    virtual void GetLineText(uint16_t* out, int capacity, int line);
    virtual void OnWindowEvent() = 0;

    static void TextCallback(int first, void* context, uint16_t* out, int capacity, int line);
    static void CloseCallback(int first, void* context);
    static void EventCallback(int first, void* context);

    ArbeitResource* res;
    RankResultWindow window;
    int subState;
};
