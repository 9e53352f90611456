// The replay of another player's character in a network town: its record's
// samples, shown a few sixtieths behind its own clock, or the controller
// state the record forces.
#pragma once
#include <cstdint>

#include "host/RouteGraph.h"

#include "scene/city/ai/PlayerCtrl.h"

namespace city {

class PlayerCtrlNetworkPc : public PlayerCtrlBase {
public:
    static constexpr int kForcedFallState = 14;

    PlayerCtrlNetworkPc();
    void Update(float dt) override;
    void UpdateStand(float) override {}
    void UpdateMove(float) override {}

private:
    void ApplyPresence(int samplePlace);
};
// A character that follows another (its owner) in a network town: it runs
// along a planned path when far, walks straight at the owner when near, and
// stands close by; after a place change it is put beside the owner.
class PlayerCtrlNetworkNpc : public PlayerCtrlBase {
public:
    static constexpr float kNear = 30.0f, kFar = 50.0f, kBesideDistance = 5.0f, kBesideAngle = 40.0f;
    // Below this wish the follower has no input; its speed then falls by kSlowDown a second.
    static constexpr float kNoInput = 0.1f, kSlowDown = 1.6f;

    PlayerCtrlNetworkNpc();
    void Update(float dt) override;
    void UpdateStand(float dt) override;
    void UpdateMove(float dt) override;
    void SetNavigationGraph(const RouteGraph* graph) { PathFinder::SetGraph(&pathFinder, graph); }
    void FollowOwner();
    // A player in reach (15) who can be engaged, with this one's agreement
    // on position 0 or when greeting without waiting: turn to it, mark its
    // bit and greet (state 10).
    void CheckGreeting();
    static constexpr float kGreetReach = 15.0f;

    float spare = 0.0f;
    CharacterBase* owner = nullptr;
    int32_t placeId = -1;
    uint8_t followEnabled = 1;
    uint8_t followPaused = 0;
    uint8_t greetWithoutWaiting = 0;
    uint8_t pathPlanned = 0;
    PathFinder pathFinder;
    float spawnTime = 0.0f;
};
}  // namespace city
