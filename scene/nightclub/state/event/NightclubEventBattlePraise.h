// The conversation battle's praise: a fixed praise view, a 30-second battle
// clock, CIRCLE held for 2 seconds decides. The result goes to the visit's
// battle result: 1 when the decided target is a right answer of the visit's
// praise kind, else 2.
//
// Least form: it does not aim. No praise point is measured (the club
// characters keep no skeleton), there is no camera turn, look interlude,
// white screen or marker yet, so a decision never holds a target and the
// result is always 2.
#pragma once
#include "scene/nightclub/state/event/NightclubEvent.h"

class NightclubEventBattlePraise : public NightclubEvent {
public:
    static constexpr float kBattleSeconds = 30.0f;
    static constexpr float kHoldSeconds = 2.0f;
    static constexpr float kIntroSeconds = 0.5f;
    enum State { kPanels = 0, kIntro = 1, kAim = 2, kResult = 10, kFinished = 11 };

    using NightclubEvent::NightclubEvent;
    void Start() override;
    void End() override;
    void Update(float dt) override;
    void Draw() override {}
    bool IsRunning() override { return state_ != kFinished; }
    int state() const { return state_; }
    bool decided() const { return decided_; }

private:
    void PlayCue(const char* name);

    int state_ = kFinished;
    float intro_ = 0.0f, elapsed_ = 0.0f, hold_ = 0.0f;
    bool decided_ = false;
};
