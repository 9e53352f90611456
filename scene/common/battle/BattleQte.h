// The quick-time event: a banner with one face button and a countdown ring,
// ending in success, a wrong button or a time-out. It judges the pad itself
// only when started so; otherwise the caller reports the outcome. The
// battle and the passages show it: Create and Update are the battle's own
// (its 2D resources and frame time); a passage sets the layout and the ring
// itself and steps it with Step.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "host/TimerRing.h"

class BattleResource2D;

class BattleQte {
public:
    static constexpr uint32_t kLayoutKey = 0x98412EE0;
    // The first 8 frames after the banner has opened are a grace time.
    static constexpr float kGraceSeconds = 0.13333334f;
    enum State {
        kIdle = 0,
        kOpening = 1,
        kRingIn = 2,
        kGrace = 3,
        kCounting = 4,
        kResult = 5,
        kSuccess = 6,
        kTimeOut = 7,
        kWrong = 8,
        kExpired = 9
    };

    BattleQte();
    ~BattleQte();
    void Create(BattleResource2D* resources);
    void Destroy();
    void Reset();
    // Per frame in the draw pass: steps with the battle's frame time and draws.
    void Update();
    void Step(float dt);

    void Start(unsigned button, bool judgesInput, float seconds);
    bool IsActive() const { return state != kIdle; }
    void SetResult(unsigned button);
    void ShowSuccess();
    void ShowWrong();
    void ShowTimeOut();
    void Fail();

    CSE* layout;
    TimerRing* ring;
    uint32_t state;
    uint32_t expectedButton;
    uint32_t pressedButton;
    float timer;
    bool judgesInput;
    bool success;

private:
    void PollButtons();
    void ShowResultGlyph(uint32_t button);
};
