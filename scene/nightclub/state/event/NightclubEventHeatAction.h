// A heat action: one randomly drawn button shown for a second. A hit goes
// on with the scene (the last hit of a series also fades the screen and
// picks a reward discount); a miss fades the screen and skips the rest of
// the running script. The outcome is the visit's heat-action result.
#pragma once
#include <boost/shared_ptr.hpp>

#include "host/SequenceEngine.h"
#include "scene/nightclub/state/event/NightclubEvent.h"

class NightclubEventHeatAction : public NightclubEvent {
public:
    enum State { kPrompt, kWaitPrompt, kWaitFade, kWaitFinish, kFinished };
    static constexpr float kTimeLimit = 1.0f;
    // Circle, cross, triangle, square, as the random index picks them.
    static const uint32_t kButtons[4];

    NightclubEventHeatAction(NightclubGame* owner, bool last) : NightclubEvent(owner), last_(last) {}
    void Start() override { state_ = kPrompt; }
    void End() override {}
    void Update(float dt) override;
    void Draw() override {}
    bool IsRunning() override { return state_ != kFinished; }
    bool IsLast() const { return last_; }
    int state() const { return state_; }
    uint32_t button() const { return button_; }

private:
    SequenceWaitRef RunFade(int level);

    int state_ = kFinished;
    bool last_;
    SequenceWaitRef fadeWait_;
    uint32_t button_ = 0;
};
