// The controllers of two town events played by one character each: a
// chaser that guards its post, notices the player in front of it, runs after
// the player by the route graph and starts its event on reaching them (or
// gives up and walks back), and a tailed character that walks its route,
// glances and turns round, and branches its move script when the player is
// seen, lost or has followed it to the end.
#pragma once
#include <cstdint>

#include "host/RouteGraph.h"
#include "scene/city/ai/CityCharacterAiBase.h"

namespace city {

class EventAiBase : public CityCharacterAiBase {
public:
    void SetCharacter(CharacterBase* c) override { character = c; }
    void Update(float) override {}
    int GetState() const override { return state; }
    // Squared ground distance to the player within (r + 1)^2.
    bool IsPlayerWithin(int r) const;
    bool SeesPlayer(int angle) const;
    void SetRequest(int s) { requested = s; }

    int32_t state = 0;
    int32_t requested = 0;
    int32_t step = 0;

protected:
    void StopMovers();
    void PlayIndex(const uint32_t* table, int count, int index, bool loop);
};

class ChaseAi : public EventAiBase {
public:
    static constexpr int kNone = 6;
    static constexpr uint32_t kNoticeSound = 0xE6ECE0F8u;
    enum { kPost = 0, kNoticed = 1, kChase = 2, kCaught = 3, kEvent = 4, kGiveUp = 5 };

    ChaseAi() { requested = kPost; }
    void SetCharacter(CharacterBase* c) override;
    void Update(float dt) override;
    int GetKind() const override { return kChaseKind; }
    // 0 speed, 1 an unread word, 2 leash, 3 notice radius (raw bits).
    void SetScriptParameter(int which, uint32_t bits) override;
    // The notice sound plays once per moment for all chasers.
    static int noticeCounter;

    float leash = 500.0f;
    float noticeRadius = 50.0f;
    float speed = 1.8f;
    float timer = 0.0f;
    uint32_t tuning = 0;
    PathFinder pathFinder;

private:
    void Enter(int s);
    // False when the path gives no way.
    bool FollowPath(const Vector3& target, float dt);
    void Play(int index, bool loop);
    bool eventStarted = false;
    bool walkingBack = false;
};

class ShadowTailAi : public EventAiBase {
public:
    static constexpr int kNone = 8;
    static constexpr uint32_t kAfterNoticed = 0x28772258u, kAfterLost = 0xCB846A2Au, kAfterArrived = 0xB637FC28u;
    enum {
        kStart = 0,
        kWalk = 1,
        kGlance = 2,
        kTurn = 3,
        kNoticed = 4,
        kBranchNoticed = 5,
        kBranchLost = 6,
        kBranchArrived = 7
    };

    ShadowTailAi() { requested = kStart; }
    void Update(float dt) override;
    int GetKind() const override { return kTailingKind; }
    // 0 near radius, 1 an unread word, 2 far radius, 3 wariness (raw bits).
    void SetScriptParameter(int which, uint32_t bits) override;

    uint32_t wariness = 0;
    int32_t glances = 0;
    int32_t nearRadius = 30;
    uint32_t tuning = 0;
    int32_t farRadius = 100;
    float timer = 0.0f;
    float checkTimer = 0.0f;
    float savedYaw = 0.0f;

private:
    void Enter(int s);
    // The band timer grows while the player is too near or too far.
    void UpdateBand(float dt);
    void Play(int index, bool loop);
    void Line(int entry);
    float band_ = 0.0f;
    float seen_ = 0.0f;
    bool turning_ = false;
};
}  // namespace city
