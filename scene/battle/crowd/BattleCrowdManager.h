// The ring of up to 32 bystanders around the fight: one optional guest (the
// player's support character) and up to 31 ordinary bystanders on the spots
// of one randomly chosen spot group. Each is a figure with its own motion
// and action state machine; the manager builds them from the placement
// data with the crowd's own generator (seeded from the battle's shared
// seed, so both peers of an ad hoc battle build the same crowd), updates,
// draws and fades them, and makes them cheer and react to the fight.
#pragma once
#include <cstdint>

#include "host/Random.h"
#include "host/Types.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"
#include "scene/battle/crowd/CrowdActions.h"
#include "scene/battle/crowd/CrowdMotion.h"

class Figure;
class Fighter;
class LightSet;

class CrowdMember {
public:
    static constexpr uint32_t kActive = 0x1;
    static constexpr uint32_t kHidden = 0x2;
    static constexpr uint32_t kRandomStart = 0x4;
    static constexpr uint32_t kFrozen = 0x8;
    static constexpr uint32_t kLookNode = 0x959E16E4;

    CrowdMember();
    ~CrowdMember();
    CrowdMember(const CrowdMember&) = delete;
    CrowdMember& operator=(const CrowdMember&) = delete;

    void Update(float dt);
    void Draw(LightSet* lights);
    void UpdateFade();
    void ReleaseFigure();

    void RestartBaseAction();
    void ChooseIdleMotion();
    void ChooseLookTarget();
    Fighter* FindLookTarget() const;
    void Turn();
    bool TurnTowards(float heading, float maxStep);
    // 2 (weapon throw), 3 (pinion stance) or -1.
    int ChooseReaction() const;
    void TryExcite(float chance);
    void CheckRetreat(const Fighter* fighter);
    Vector3 NodePosition(uint32_t nodeKey) const;

    bool IsActive() const { return (flags & kActive) != 0; }
    int ActionType() const { return actions.currentId; }
    // Back to the spot's position.
    void ReturnToSpot();

    const CrowdPlacementSet* placement;
    const CrowdSpot* spot;
    Figure* figure;
    int32_t index;
    int32_t kind;
    int32_t excited;
    int32_t modelId;
    int32_t special;
    uint8_t reactionRow;
    uint32_t flags;
    Vector3 position;
    float angles[3];  // degrees
    Vector3 scale;
    float alpha;  // the opacity
    CrowdMotion motion;
    BattleCrowdAction actions;
    Fighter* lookTarget;
    bool mayLook;
    float headPitch;
    // Mirrors of the action controller the battle reads: the current
    // action's step and id.
    int32_t state;
    int32_t actionType;

private:
    void Look();
};

// The scene's name for a bystander.
using BattleBystander = CrowdMember;

class BattleCrowdManager {
public:
    static constexpr int kMemberCount = 32;
    // The stage whose crowd stands around one of the stage's objects, and
    // that object's name key.
    static constexpr int kCarrierStage = 33;
    static constexpr uint32_t kCarrierObjectKey = 0x4066E36A;
    static constexpr uint32_t kActive = CrowdMember::kActive;
    static constexpr uint32_t kHidden = CrowdMember::kHidden;
    static constexpr uint32_t kFrozen = CrowdMember::kFrozen;
    static constexpr int kIdleLists = 6;

    BattleCrowdManager();
    ~BattleCrowdManager();
    BattleCrowdManager(const BattleCrowdManager&) = delete;
    BattleCrowdManager& operator=(const BattleCrowdManager&) = delete;

    // A support character the crowd has a guest figure for (others stand in
    // as the default guest).
    static bool IsGuestId(int32_t id);

    // Hands a block of crowd model data to the object manager.
    void RegisterModelData(const void* data, uint32_t size);
    // One crowd model pair of the resource loader: both blocks registered.
    void LoadModels(const void* a, uint32_t aSize, const void* b, uint32_t bSize);
    void Build(const CrowdPlacementSet* placement);
    void Place(const CrowdPlacementSet* placement) { Build(placement); }
    void ResetForRetry();
    void Reset() { ResetForRetry(); }
    // When active, every member restarts its base action.
    void RestartMembers();
    void Destroy();
    void Unload() { Destroy(); }

    void Update(float dt);
    void DrawMember(int index, LightSet* lights);
    CrowdMember* GetMember(int index);
    // The member holding `fighter`, or null.
    CrowdMember* HolderOf(const Fighter* fighter);

    void SetVisible(bool visible);
    void SetFrozen(bool frozen);
    void Excite(int volume, float damage);
    void ReactToHit(int strength, float hitValue) { Excite(strength, hitValue); }
    void ReactToFighter(const Fighter* fighter);
    void FadeNearCamera();

    bool IsActive() const { return active_; }
    int UsedMembers() const;
    // The last pick of idle list `list` (plain, plain cheer, special,
    // special cheer, other kinds, other kinds' cheer).
    int32_t& LastPick(int list) { return lastPicks_[list]; }
    const Vector3& Centre() const { return centre_; }

private:
    bool Chance(float p);
    uint32_t Pick(uint32_t n);
    bool PickModel(int list, int32_t* model, int* variation);
    void PlaceMember(int i, const CrowdPlacementSet* p, const CrowdSpot* spot, int kind, int model, int variation,
                     bool special, bool excited);
    bool Suppressed() const;
    void FreeLists();

    CrowdMember* members_;
    bool active_;
    int32_t lastPicks_[kIdleLists];
    uint32_t listCounts_[CrowdPlacementSet::kLists];
    CrowdModelEntry* lists_[CrowdPlacementSet::kLists];
    RandomGenerator generator_;
    Vector3 centre_;
    int modelBlocks_;
};
