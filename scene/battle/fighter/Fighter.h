// A fighter record: one of the four slots of the battle, a thin record of
// identity, links to the other fighters, a flag word and its parts, each a
// small object of its own that holds one concern.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/fighter/StageContactRequest.h"

class Figure;
struct FigureDescription;
class BattleWeapon;
class FighterBody;
class FighterFacing;
class FighterBodyScale;
class FighterNodeRadii;
class FighterMotion;
class FighterPad;
class FighterCommandInput;
class FighterRecoveryTimer;
class FighterAbilities;
class FighterHealth;
class FighterHeat;
class FighterDamageLog;
class FighterStamina;
class FighterOpponentValues;
class FighterTurnRequest;
class FighterPairAlign;
class FighterTargeting;
class FighterLockOn;
class FighterFade;
class FighterPush;
class FighterHitChain;
class FighterAi;
class FighterOptionWord;
class FighterAction;

// The fighter flag word (the record's last member).
enum FighterFlag : uint32_t {
    kFighterPresent = 0x1,              // takes part in this battle
    kFighterReady = 0x2,                // brought into play with its model
    kFighterSnapBody = 0x4,             // body points snap to the position at the next body update
    kFighterOffStage = 0x8,             // neither drawn nor collided (with 0x20)
    kFighterWithdrawn = 0x10,           // waiting outside the fight; never a target
    kFighterInactive = 0x20,            // no action step and no part updates
    kFighterPlaced = 0x40,              // placed this frame; body points snap
    kFighterStepped = 0x80,             // its action was stepped this frame
    kFighterPairLead = 0x100,           // paired; began the pairing
    kFighterPairPartner = 0x200,        // paired as the partner
    kFighterCpu = 0x400,                // computer-controlled; its AI runs
    kFighterEnemy = 0x800,              // on the enemy side
    kFighterLying1 = 0x1000,            // lies on the ground (motion kinds 8, 10 ... 20)
    kFighterLying2 = 0x2000,            // lies on the ground (motion kinds 9, 11 ... 21)
    kFighterKneeling = 0x4000,          // kneels
    kFighterEvadeHigh = 0x8000,         // inside the motion's first evade window
    kFighterEvadeLow = 0x10000,         // inside the motion's second evade window
    kFighterStayDown = 0x20000,         // goes down or kneels at the end of its motion
    kFighterHoldsWeapon = 0x40000,      // the held-weapon link is set
    kFighterFeetFootprint = 0x80000,    // this step's push footprint spans the feet
    kFighterKoNow = 0x100000,           // health reached 0 this frame
    kFighterLockHeld = 0x200000,        // lock button held: keeps its facing
    kFighterSkipContact = 0x400000,     // the stage skips its contact request once
    kFighterWon = 0x1000000,            // the judge ruled it the winner
    kFighterWonSeen = 0x2000000,        // walking or lying down noticed 0x1000000
    kFighterOut = 0x4000000,            // out of the fight
    kFighterOutSeen = 0x8000000,        // walking or lying down noticed 0x4000000
    kFighterFadingOut = 0x10000000,     // knocked out and fading out of the fight
    kFighterReactionMark = 0x20000000,  // bookkeeping of the reaction action
};

// Masks of the flag word used across the battle.
constexpr uint32_t kFighterHidden = kFighterOffStage | kFighterInactive;           // 0x28
constexpr uint32_t kFighterAway = kFighterHidden | kFighterWithdrawn;              // 0x38
constexpr uint32_t kFighterEvading = kFighterEvadeHigh | kFighterEvadeLow;         // 0x18000
constexpr uint32_t kFighterLying = kFighterLying1 | kFighterLying2;                // 0x3000
constexpr uint32_t kFighterRerunCleared = 0x9C000;                                 // every action rerun
constexpr uint32_t kFighterLoopCleared = kFighterStepped | kFighterKoNow;          // 0x100080
constexpr uint32_t kFighterNoUpkeep = kFighterFadingOut | kFighterInactive;        // 0x10000020
constexpr uint32_t kFighterNotTargetable = kFighterFadingOut | kFighterWithdrawn;  // 0x10000010
constexpr uint32_t kFighterGone = kFighterFadingOut | kFighterOut;                 // 0x14000000
constexpr uint32_t kFighterDecided = kFighterWon | kFighterOut;                    // 0x5000000

// One row of a link table: opponent, teammate A, teammate B (slots).
struct FighterLinks {
    int8_t opponent;
    int8_t teammateA;
    int8_t teammateB;
};

class Fighter {
public:
    // Start points: 15 rows of one point per slot, each point x, y, z.
    static constexpr int kStartPointRows = 15;
    static constexpr uint32_t kStartPointSize = 12;
    static constexpr uint32_t kStartPointBytes = kStartPointRows * 4 * kStartPointSize;
    static constexpr int kStartPointCount = kStartPointRows * 4;
    static constexpr int kVsModeCount = 7;
    static constexpr int kArrangementCount = 3;

    Fighter();
    ~Fighter();
    Fighter(const Fighter&) = delete;
    Fighter& operator=(const Fighter&) = delete;

    // Lifecycle.
    void BuildParts();
    void SetUp(int slot, int code, int recordIndex, bool keepModel);
    bool TryActivate(bool resetAction);
    void Activate(bool resetAction);
    void DestroyParts();

    // Placement and facing.
    void ApplyBodyScale();
    void PlaceForEntry(bool atEntryPoint);
    void FaceOpponent();
    void PlayIdleMotion();
    void ResetAction(bool ready);

    // The model: (re)built from a code and edit id (0 and -1: the start
    // record's), posed each frame and drawn through its figure.
    void ReloadModel(int fighterCode, int editIndex);
    // Gives the figure back (and the extra handle); the pending load forgets it.
    void ReleaseModel();
    void FillStyleParts();
    void UpdateModel();
    void DrawModel();

    // The fighter step of the fighter loop.
    void Step(float frameStep);

    // Queries.
    bool IsAlive() const {
        return slot != -1 && (flags & (kFighterPresent | kFighterReady)) == (kFighterPresent | kFighterReady);
    }
    bool IsTeammate(const Fighter* other) const { return other == teammateA || other == teammateB; }
    bool IsOpponent(const Fighter* other) const { return !IsTeammate(other); }
    bool IsPlayer() const;
    bool IsNotPlayer() const { return !IsPlayer(); }
    bool IsPlayerTeammate() const;
    bool IsPlayerOpponent() const { return !IsPlayerTeammate(); }
    bool IsBoss() const;
    bool IsBossId(int id) const;
    bool IsHumanControlled() const { return (flags & kFighterCpu) == 0; }
    bool IsCpuControlled() const { return (flags & kFighterCpu) != 0; }
    // Fighters that play no voice cues; code -1 asks about this fighter.
    bool IsVoiceless(int fighterCode = -1) const;
    bool IsFacingPoint(const Vector3& point) const;
    // Kept (true) while the motion holds the shade strength.
    bool SetShadeStrength(float value);
    float GetShadeStrength() const { return shadeStrength; }
    bool CheckWeaponBroken();
    // The current action id (0 before the controller exists).
    int GetActionId() const;
    float GetYaw() const;
    const Vector3& GetPosition() const;

    // Link tables: the row of `slot` for vs-mode 0..6, and of the ad hoc
    // table for team arrangement 0..2; null outside the tables.
    static const FighterLinks* VsModeLinks(int slot, int vsMode);
    static const FighterLinks* AdhocLinks(int slot, int arrangement);

    // The start-point table of the stage (copied from the stage pack): the
    // whole points the entry holds, the rest zero. An entry ending in a part
    // point is reported; one longer than the table gives the table's bytes.
    static void LoadStartPoints(const void* data, uint32_t size);
    static const uint8_t* StartPoints() { return startPoints_; }
    // Point `index` counted from the table's start; (0, 0, 0) outside it.
    static Vector3 GetStartPoint(int index);
    // The start-point row the start information chooses.
    static int StartPointRow();

    // Members in their order.
    Figure* model;         // null while no model is built
    void* extraHandle[2];  // nothing in the battle fills it
    float shadeStrength;
    int32_t slot;  // 0..3, -1 empty
    int32_t code;  // model number = code / 100, variant = code % 100
    int32_t style;
    int32_t styleLevel;
    int32_t recordIndex;
    Fighter* opponent;
    Fighter* lastAttacker;
    Fighter* teammateA;
    Fighter* teammateB;
    Fighter* pairPartner;
    Fighter* heatPartner;
    FighterBody* body;
    FighterFacing* facing;
    FighterBodyScale* bodyScale;
    FighterNodeRadii* nodeRadii;
    FighterMotion* motion;
    FighterPad* pad;
    FighterCommandInput* commandInput;
    FighterRecoveryTimer* recoveryTimer;
    FighterAbilities* abilities;
    FighterHealth* health;
    FighterHeat* heat;
    FighterDamageLog* damage;
    FighterStamina* stamina;
    FighterOpponentValues* opponentValues;
    FighterTurnRequest* turnRequest;
    FighterPairAlign* pairAlign;
    FighterTargeting* targeting;
    FighterLockOn* lockOn;
    FighterFade* fade;
    FighterPush* push;
    FighterHitChain* hitChain;
    FighterAi* ai;
    FighterOptionWord* optionWord;
    uint32_t attackFlags;
    FighterAction* action;
    BattleWeapon* heldWeapon;
    uint32_t contactRequested;
    StageContactRequest stageContact;
    StageContactResult stageResult;
    int32_t partnerAction;
    int32_t killCount;
    uint32_t flags;

private:
    void SetUpLinks();
    void DescribeMotionSets(FigureDescription* d);
    Fighter* SlotFighter(int slot) const;

    static uint8_t startPoints_[kStartPointBytes];
};
