// The conversation battle's praise: the camera holds a praise view the
// player turns a little with the stick; the praise point (a node of the
// hostess's skeleton) nearest the view's centre, within 2 degrees, becomes
// the target (kept up to 3). Circle held for 2 seconds decides; the battle
// clock runs 30 seconds; triangle opens a look interlude. The result goes to
// the visit's battle result: 1 when the decided target is a right answer of
// the visit's praise kind, else 2.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "host/Types.h"
#include "scene/nightclub/state/event/NightclubEvent.h"

class NightclubEventBattlePraise : public NightclubEvent {
public:
    static constexpr float kBattleSeconds = 30.0f;
    static constexpr float kHoldSeconds = 2.0f;
    static constexpr float kIntroSeconds = 0.5f;
    static constexpr float kLookSeconds = 30.0f;
    static constexpr float kTurnLimit = 0.34906584f;  // 20 degrees
    static constexpr float kLockSeconds = 0.2f;
    static constexpr float kMarkerSeconds = 0.2f;
    static constexpr uint32_t kHoldCue = 0x772165E0u;
    static constexpr uint32_t kTargetCue = 0x1BA05DC5u;
    enum State {
        kPanels = 0,
        kIntro = 1,
        kAim = 2,
        kLook = 3,
        kLookWhiten = 4,
        kLookClear = 5,
        kBackWhiten = 6,
        kBackClear = 7,
        kEndWhiten = 8,
        kEndClear = 9,
        kResult = 10,
        kFinished = 11
    };

    // One praise point: a node of the hostess's skeleton.
    struct CDData {
        int32_t value = 0;  // the node's key
        Vector3 position{0.0f, 0.0f, 0.0f};
        float angle = 0.0f;  // degrees from the view's centre
        bool visible = false;
    };
    typedef boost::shared_ptr<CDData> CDDataRef;

    using NightclubEvent::NightclubEvent;
    void Start() override;
    void End() override;
    void Update(float dt) override;
    void Draw() override;
    bool IsRunning() override { return state_ != kFinished; }

    int state() const { return state_; }
    bool decided() const { return decided_; }
    float hold() const { return hold_; }
    float white() const { return white_; }
    const CDDataRef& target() const { return target_; }
    const std::vector<CDDataRef>& points() const { return points_; }
    // The marker's diamond in screen pixels (five points, the first again
    // last); false without a marker.
    bool MarkerPoints(int x[5], int y[5]) const;

private:
    void PlayCue(uint32_t key);
    void StopCue(uint32_t key);
    bool Rise(float dt);
    bool Fall(float dt, float floor);
    void UpdateCamera(bool input, bool aim, float dt);
    void FindTarget(float dt);

    int state_ = kFinished;
    float intro_ = 0.0f, elapsed_ = 0.0f, hold_ = 0.0f, look_ = 0.0f;
    float zoom_ = 0.0f, yaw_ = 0.0f, pitch_ = 0.0f, white_ = 0.0f;
    bool timeUp_ = false, decided_ = false, holdCue_ = false;
    std::vector<CDDataRef> points_;
    CDDataRef target_;
    float lock_ = 0.0f;
    CDDataRef marker_;
    float markerTimer_ = 0.0f;
};
