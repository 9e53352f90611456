// The roaming street enemies of the town: they wander and turn, notice the
// player inside a cone, chase (straight or by the route graph), give up
// after a chase distance, and on contact write the battle request, register
// player and enemy as script characters and start their encounter script,
// which changes the scene to the battle. The avenger is a citizen who has
// turned on the player; the network enemy only plays its motion.
#pragma once
#include <cstdint>

#include "host/RouteGraph.h"
#include "scene/city/ai/CityCharacterAiBase.h"

namespace city {
class PlayerTypeBMale;

// The 24-byte spawn record an enemy is set up from (kept as bytes, read by offset).
struct EncounterSpawnRecord {
    static constexpr uint32_t kSize = 24;
    uint8_t bytes[kSize];

    int32_t ScriptId() const;
    int32_t RequestValue() const;
    int32_t BattleId() const;
    int EnemyIdA() const;
    int EnemyIdB() const;
    int BehaviourKind() const;
    int RequestKind() const;
    int EnemyGroup() const;
    void Set(int32_t scriptId, int32_t battleId, int enemyIdA, int behaviourKind, int group);
};

class EnemyAiBase : public CityCharacterAiBase {
public:
    enum State { kWander = 0, kChase = 1, kGiveUp = 2, kConfront = 3, kEngaged = 4, kFlee = 5 };
    enum Flag : uint8_t { kPathPlanned = 1, kViaConfront = 2, kRequestWritten = 4 };
    static constexpr uint32_t kSpeedTableKey = 0x0771A11Au;
    static constexpr uint32_t kEngagedFlag = 0xF31B7E74u;

    EnemyAiBase();

    void SetCharacter(CharacterBase* character) override;
    void Update(float dt) override;
    int GetState() const override { return state; }
    virtual void UpdateWander(float dt);
    virtual void UpdateGiveUp(float dt);
    virtual void UpdateChase(float dt);
    virtual void UpdateConfront(float dt);
    virtual void UpdateEngaged(float dt);
    virtual void UpdateFlee(float dt);
    virtual void Setup(const EncounterSpawnRecord* record);
    virtual void FillBattleRequest(int approachFlag);

    void ChangeState(int s);
    // mode 0 contact, 1 request only, 2 script only.
    void StartBattle(int mode);
    bool IsOutOfRange() const;
    void RollSpeed(int enemyId);
    void SetNavigationGraph();

    EncounterSpawnRecord spawn;
    PlayerTypeBMale* player;
    float speed;
    float chaseHeading;
    float chasedDistance;
    float stateTimer;
    float cooldown;
    float backTimer;
    float shoutTimer;
    int32_t state;
    float detectionRadius;
    float contactRadius;
    float chaseLimit;
    uint32_t noticeSound;
    uint32_t idleMotion;
    PathFinder pathFinder;
    uint8_t flags;

protected:
    // Far from the player after a map reload: the character leaves.
    virtual void OnOutOfRange();
    // Ground vector to the player and its length.
    float ToPlayer(float* dx, float* dz) const;
    void TurnBothTowardsEachOther();
};

class EnemyAiAvenger : public EnemyAiBase {
public:
    EnemyAiAvenger();
    void UpdateWander(float dt) override;
    void UpdateConfront(float dt) override;
    void UpdateFlee(float dt) override;
    void Setup(const EncounterSpawnRecord* record) override;
    void FillBattleRequest(int approachFlag) override;

protected:
    void OnOutOfRange() override;
};

class NetworkEnemyAiBase : public CityCharacterAiBase {
public:
    void SetCharacter(CharacterBase* character) override;
    void Update(float dt) override;
};
}  // namespace city
