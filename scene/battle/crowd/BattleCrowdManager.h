// The ring of 32 bystanders around the fight.
#pragma once
#include <cstdint>

#include "host/Types.h"

class BattleCrowdPlacement;
class Fighter;
class LightSet;

// One bystander as the battle reads it.
struct BattleBystander {
    uint32_t flags;  // 0x1 active, 0x2 hidden, 0x4 frozen
    Vector3 position;
    float angles[3];     // degrees
    float alpha;         // 0..1
    int32_t state;       // 3: ready to throw; 5: restarting
    int32_t actionType;  // 0 wait, 1 excite, 2 weapon throw, 3 pinion posture, 4 pinion, 5 retreat
    int32_t model;       // crowd model; the support character's id for its bystander
};

class BattleCrowdManager {
public:
    static constexpr int kMemberCount = 32;
    static constexpr uint32_t kActive = 0x1;
    static constexpr uint32_t kHidden = 0x2;
    static constexpr uint32_t kFrozen = 0x4;

    BattleCrowdManager();
    ~BattleCrowdManager();

    // Load one crowd model pair into hostcore's crowd model cache.
    void LoadModels(const void* a, const void* b);
    // Seed the crowd's generator from the battle's shared random value and
    // place the ring from the placement's first table (records: x, z, yaw
    // as floats), the start information's support character among them.
    void Place(const BattleCrowdPlacement* placement);
    void Reset();
    void RestartMembers();
    void Unload();

    void Update(float ticks);
    void DrawMember(int index, LightSet* lights);
    BattleBystander* GetMember(int index);

    void SetVisible(bool visible);
    void SetFrozen(bool frozen);
    // Least form: the bystanders have no excitement or cheer cues yet, so an
    // active crowd only records the reaction ("BattleCrowdManager::ReactToHit").
    void ReactToHit(int strength, float hitValue);

    bool IsActive() const { return active_ != 0; }
    uint32_t RandomState() const { return random_; }
    int UsedMembers() const { return used_; }

private:
    uint32_t NextRandom();
    bool Suppressed() const;

    BattleBystander members_[kMemberCount];
    uint8_t active_;
    int used_;
    int modelPairs_;
    uint32_t random_;
};
