// A fighter's computer player: its AI file ("AI_%03d") and mode machine.
// The file: two header words, the row counts of 14 sections, then the rows
// (64 bytes each) from byte 64, section after section. The AI never acts on
// the fighter: it plays a virtual pad handed to the fighter's pad record, so
// the command input treats it like a player.
#pragma once
#include <cstdint>

#include "scene/battle/ai/FighterAiDecide.h"
#include "scene/common/EntryCopy.h"

class BattleBossControl;
class Fighter;

class FighterAi {
public:
    static constexpr int kSections = 14;
    static constexpr uint32_t kHeaderSize = 64;
    static constexpr uint32_t kRowSize = 64;
    static constexpr int kModeCount = 59;
    static constexpr int kWeightedModes = 56;  // a row weighs modes 0..55
    static constexpr int kHistory = 10;
    static constexpr int kModeChangeLimit = 10;

    // Modes named where the machine itself refers to them.
    enum Mode {
        kModeIdle = 0,
        kModeWatch = 1,
        kModeRest = 57,
        kModeDecide = 58,
    };

    // Virtual pad buttons (the host's pad bits).
    static constexpr uint32_t kGuard = 0x100;
    static constexpr uint32_t kLockOn = 0x200;
    static constexpr uint32_t kKick = 0x1000;
    static constexpr uint32_t kGrab = 0x2000;
    static constexpr uint32_t kDash = 0x4000;
    static constexpr uint32_t kPunch = 0x8000;
    static constexpr uint32_t kWeaponPair = 0x2100;
    static constexpr uint32_t kTaunt = 0x3000;
    static constexpr uint32_t kUp = 0x10, kRight = 0x20, kDown = 0x40, kLeft = 0x80;

    struct Pad {
        uint32_t held;
        uint32_t pressed;
        float stickX;
        float stickY;
        int32_t unused[3];
    };
    struct NearTarget {
        uint8_t found;
        float yaw;
    };

    FighterAi() = default;
    FighterAi(const FighterAi&) = delete;
    FighterAi& operator=(const FighterAi&) = delete;

    // Sets the owner and clears the fields from lastRowId through prevStep;
    // the file stays as it is (Clear frees it).
    void Bind(Fighter* f);
    // Frees the AI file.
    void Clear();
    void Release() { Clear(); }
    // Copies the AI file out of the fighter archive (which is temporary). A
    // missing file (null or size 0) leaves the AI empty; a file whose header
    // is cut short or whose rows run past its end is reported and left out:
    // an AI without rows decides mode 1.
    void Load(const void* data, uint32_t size);
    // Clears everything from the pad on; a fighter in slot 0..3 takes its
    // start record's eight settings, the opening phase and mode 58.
    void Reset();
    // Run by the fighter loop before the AI steps of an update.
    void Survey();
    // One AI step: timers, interrupts, the mode's handler, then the pad is
    // handed to the fighter.
    void Step();
    // The mode switch; more than 10 changes in one update force mode 1.
    int SetMode(int mode);
    bool CheckInterrupts();
    int GetBossComboLength() const;

    // Decisions (the thinking half): the next mode from the AI file's rows,
    // and the small judgements the mode handlers share.
    int Decide();
    bool RollAggression();
    bool ChoosePunchButton();
    bool ChooseAimHigh();
    void SteerRelative(int direction);
    void SteerTo(float yaw);
    bool IsWallAhead(float yaw, float distance) const;
    int GetDistanceClass() const;
    // A decision's condition codes (code 0, no condition, is never passed).
    bool CheckOwnSituation(int code) const;
    bool CheckOpponentSituation(int code) const;
    bool CheckHealth(const Fighter* f, int code) const;
    bool CheckBattleCondition(int code) const;
    bool CheckHeat(const Fighter* f, int code) const;
    // A decision's attack-turn wait (whether the untargeted row applies) and
    // its masks: which modes keep their weights.
    bool ApplyUntargeted();
    bool MaskOpening() const;
    FighterAiKeep MaskCrowding() const;
    FighterAiKeep MaskSpecial() const;
    void MaskTargets(uint8_t found[kAiTargetCount]) const;
    // The survey's nearby-target searches: each sets its found byte and yaw.
    void FindFreeTeammate();
    void FindPinionBystander();
    NearTarget NearestFace(bool spent) const;
    void FindSpentFace();
    void FindUnspentFace();

    // The AI file's row `index` (0..totalRows-1), null past the rows.
    const uint8_t* Row(int index) const;
    // The first row of `section`, and the row count.
    int SectionStart(int section) const;

    // The mode handlers.
    void ModeIdle();
    void ModeWatch();
    void ModePressButton();
    void ModeWalk();
    void ModeFlank();
    void ModeStep();
    void ModeDash();
    void ModeWeakStrike();
    void ModeStrongStrike();
    void ModeChargeStrike();
    void ModeVanishStrike();
    void VanishRotation(int own);
    void ModeDashStrike();
    void ModeStepStrike();
    void ModeDownStrike();
    void ModeGetupStrike();
    void ModeGrab();
    void ModeHoldStrike();
    void ModeHoldRelease();
    void ModeDashGrab();
    void ModeHoldPush();
    void ModeWallAttack();
    void ModeCarryToward();
    void ModeRollAway();
    void ModeGuard();
    void ModeCatch();
    void ModeTimedCatch();
    void ModePickUpWeapon();
    void ModeThrowWeapon();
    void ModeDropWeapon();
    void ModeTaunt();
    void ModeLockOn();
    void ModeExchange();
    void ModeBossPhase();
    void ModeBossCombo();
    void ModeBossMove();
    void ModeBossDash();
    void ModeBossRush();
    template <typename Done>
    void BossOrderThenWait(BattleBossControl* control, uint32_t order, Done done);
    void BossRush(BattleBossControl* control);
    void ModeRest();
    void ModeDecide();

    Fighter* fighter = nullptr;
    EntryCopy file;  // the AI's own copy of the AI file
    int32_t headerWord = 0;
    int32_t totalRows = 0;
    int32_t sectionRows[kSections] = {};
    const uint8_t* rows = nullptr;  // first row (file + 64)
    int32_t settings[8] = {};
    Pad pad = {};
    int32_t modeChanges = 0;
    int32_t lastRowId = 0, lastMode = 0;
    int32_t lastLevel = 0, lastDistanceClass = 0, lastOpponentHeat = 0, lastWall = 0, lastIdle = 0, lastDamaged = 0,
            lastLowStamina = 0, lastWeaponNear = 0, lastArmed = 0, lastUntargeted = 0, lastFlanked = 0;
    int32_t prevMode = 0, prevStep = 0;
    int32_t mode = 0;
    int32_t step = 0;
    float modeTime = 0.0f;
    float timer = 0.0f, duration = 0.0f;
    int32_t ownActionAtEntry = 0;
    int32_t opponentActionAtEntry = 0;
    int32_t distanceClassAtEntry = 0;
    int32_t history[kHistory] = {};
    uint8_t interruptTaken = 0;
    float ownFrame = 0.0f;
    uint8_t selfAttacking = 0, selfReacting = 0;
    float opponentFrame = 0.0f;
    uint8_t opponentAttacking = 0, opponentGrabbing = 0, opponentReacting = 0;
    int32_t strikeButton = 0;
    int32_t comboMark = 0;
    int32_t turnSide = 0;
    float pressShare = 0.0f;
    float battleTime = 0.0f;
    uint8_t opening = 0;
    int32_t runs = 0;
    int32_t spare = 0;
    int32_t lessonValue = 0;
    uint8_t waiting = 0;
    float waitTime = 0.0f;
    uint8_t onTurn = 0;
    float turnTime = 0.0f;
    NearTarget teammateNear = {}, crowdNear = {}, spentFaceNear = {}, unspentFaceNear = {};

private:
    // The decision's parts (FighterAiDecisions.cpp).
    bool PassesConditions(const uint8_t* row) const;
    int ChooseLevel() const;
    int WallRow() const;
    bool IsIdleTooLong() const;
    bool IsLowOnStamina() const;
    bool IsFlanked() const;

    void RunMode();
    void UpdateTimers(float t);
    void ReadSituation();
    void HandPadToFighter();
    int OwnAction() const;
    int OpponentAction() const;
    float Tick() const;
    // The handlers' roll: a failed one sets mode 0.
    bool Roll();
    bool DashNear(int own);
    uint32_t AttackButton() { return ChoosePunchButton() ? kPunch : kKick; }
    // A low aim pulls the stick toward the camera.
    void Aim() {
        if (!ChooseAimHigh()) pad.stickY = 1.0f;
    }
    void Press(uint32_t bits) { pad.pressed |= bits; }
    void Hold(uint32_t bits) { pad.held |= bits; }
};
