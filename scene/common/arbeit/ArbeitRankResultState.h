// The rank window after the result: the window plays the job's cue on its
// event; closing it always leaves the scene.
#pragma once
#include "scene/common/arbeit/ArbeitWindowState.h"

class ArbeitRankResultState : public ArbeitWindowState<RankResultWindow, 372> {
public:
    explicit ArbeitRankResultState(ArbeitResource* res);
    ~ArbeitRankResultState() override;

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
    virtual const uint16_t* GetRankText(uint8_t index) = 0;
    virtual void OnWindowEvent() = 0;

    static void EventCallback(int first, void* context);

protected:
    void FillRecord(uint8_t* record, JobWindowLinks* links) override;
};
