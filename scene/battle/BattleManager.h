// The battle's hub: owns every member of a battle, creates them in their
// fixed order while the resources load, steps them each frame, resets them
// for a retry and releases them when the scene ends. Every battle part
// reaches it through BattleManager::Instance.
#pragma once
#include <cstdint>

#include "scene/common/SceneSingleton.h"

class SceneBattle;
class SwitchBlock;
class DebugState;
class MotionLibrary;
class CameraRig;
class BattlePauseInput;
class BattleFighterManager;
class BattlePadInput;
class BattleStartInfo;
class BattleCameraManager;
class PauseViewCamera;
class BattleSound;
class BattleStage;
class BattleStageLayout;
class BattleMotionAppend;
class BattleScreenOverlay;
class BattleEffectManager;
class BattleBackground;
class BattleWeaponManager;
class BattleCrowdManager;
class BattleCrowdPlacement;
class BattleJudge;
class BattleStatistics;
class BattleClock;
class BattleSkills;
class HeatSetupTable;
class BattleIntro;
class BattleItemUse;
class BattlePendingModel;
class BattleEntryQueue;
class BattleSpecialConditions;
class BattleLessons;
class BattleAnnouncer;
class BattleDifficulty;
class BattleBossControl;
class BattleTimeScale;
class BattleRenderHolder;
class BattleResource2D;
class BattleResultScreen;
class BattleCaption;
class BattleChoicePrompt;
class BattleButtonPrompt;
class BattleTimeDisplay;
class BattleMenu;
class BattleCseContinue;
class BattleConditionDisplay;
class BattleQte;
class BattleNetRecordDisplay;
class BattleCseNetResult;
class BattleCseNetTeamProgress;
class Fighter;

// Manager flag word bits.
enum BattleManagerFlag : uint32_t {
    kBattleRunOnce = 0x1,        // run this frame even when paused (set by every reset)
    kBattleNotStarted = 0x2,     // the fight has not started yet
    kBattleExchange = 0x400,     // a fist-fight exchange runs
    kBattleStartDisplay = 0x10,  // start display running
    kBattleDecided = 0x2000,     // set by the judge and by the forced ad hoc draw
    kBattleResultShown = 0x4000,
    kBattleResultDone = 0x8000,
    kBattleFinisher = 0x10000,
    kBattleMayLeave = 0x20000,
    kBattleMayLeaveAdhoc = 0x40000,  // ad hoc mode 0
    kBattleFlowStopped = 0x80000,
    kBattleLessonBusy = 0x100000,
    kBattleRetrySame = 0x200000,
    kBattleRetryChanged = 0x400000,
    kBattleGameOver = 0x800000,
    kBattleContinueWriteBack = 0x1000000,
    kBattleDogeza = 0x2000000,
};

constexpr int kBattleEventFlagCount = 31;
constexpr uint32_t kParameterTableSize = 720;

// What the continue screen returns with a retry choice; the start
// information takes the last eight when it is rebuilt for the retry.
struct BattleContinueValues {
    int32_t choice;         // the screen's word 5
    int32_t styleParts[5];  // base, punch, kick, grapple, heat
    int32_t vanish[2];      // punch and kick evasion sets
    int32_t difficulty;
};

// Instance, DestroyInstance and Current (the manager if it exists, never
// made) come from SceneSingleton.
class BattleManager : public SceneSingleton<BattleManager> {
public:
    BattleManager();

    void ResetFlow(bool retry);
    void CreateStartInfo();
    void CreateMembers(SceneBattle* owner);
    void PrepareFighters();
    void ResetForStart(bool retry);
    // Builds, brings into play and places the fighters not yet in play, as
    // far as their models are done (the intro's loading does it when there
    // is an intro); true once all are in play.
    bool BuildFightersAtOnce();
    void Update(float ticks);
    // The flow state machine (BattleFlow.cpp), run once per frame by Update.
    void UpdateFlow();
    void ResetForRetry();
    void ReleaseMembers();

    bool IsLeaveAllowed() const;
    bool IsAdhocMode2() const;
    // The start information's ad hoc mode in an ad hoc battle, else -1.
    int AdhocMode() const;
    // The battle switch word (0 without its switch block).
    uint32_t SwitchWord() const;
    int GetBossId() const;
    bool SkipsIntro() const;
    bool CanOpenPauseMenu() const;
    bool HasNoSpecialFighter() const;
    void FindPlayerSlot();
    void ApplyScreenEffect();
    bool AllowsContinue() const;
    // The pause-input state word pauses the battle and this is not the first
    // frame after a reset.
    bool IsPaused() const;

    // Per-frame event flags.
    bool SetPlayerFlag(uint8_t* flagArray, Fighter* fighter, int index);
    void SetEventFlag(uint8_t* flagArray, int index);
    void SetEventFlag(int index) { SetEventFlag(eventFlags, index); }
    const uint8_t* GetEventFlags(const uint8_t* flagArray) const { return flagArray; }
    void ClearEventFlags();

    void StopFlow() { flags |= kBattleFlowStopped; }
    void ResumeFlow() { flags &= ~uint32_t(kBattleFlowStopped); }
    void SetLessonBusy() { flags |= kBattleLessonBusy; }
    void ClearLessonBusy() { flags &= ~uint32_t(kBattleLessonBusy); }
    void RequestPause();
    void RequestResume();

    // Lock switches over the fighters' option words (BattleSwitches.cpp);
    // the "All" forms touch every present fighter.
    void SetOptionAll(uint32_t bits, bool on);
    void SetOption(Fighter* fighter, uint32_t bits, bool on);
    void LockInputAll() { SetOptionAll(0x1, true); }
    void UnlockInputAll() { SetOptionAll(0x1, false); }
    void LockHealthAll() { SetOptionAll(0x2, true); }
    void UnlockHealthAll() { SetOptionAll(0x2, false); }
    void LockHealth(Fighter* f) { SetOption(f, 0x2, true); }
    void LockHeatAll() { SetOptionAll(0x4, true); }
    void UnlockHeatAll() { SetOptionAll(0x4, false); }
    void LockHeat(Fighter* f) { SetOption(f, 0x4, true); }
    void LockStaminaAll() { SetOptionAll(0x8, true); }
    void UnlockStaminaAll() { SetOptionAll(0x8, false); }
    void LockStamina(Fighter* f) { SetOption(f, 0x8, true); }
    void UnlockStamina(Fighter* f) { SetOption(f, 0x8, false); }
    void LockValuesAll() { SetOptionAll(0x10, true); }
    void UnlockValuesAll() { SetOptionAll(0x10, false); }
    void LockValues(Fighter* f) { SetOption(f, 0x10, true); }
    void ForbidExchangeAll() { SetOptionAll(0x100, true); }
    void AllowExchangeAll() { SetOptionAll(0x100, false); }
    void ForbidGrabExchangeAll() { SetOptionAll(0x200, true); }
    void AllowGrabExchangeAll() { SetOptionAll(0x200, false); }
    void SetKnockoutGuardAll() { SetOptionAll(0x400, true); }
    void ClearKnockoutGuardAll() { SetOptionAll(0x400, false); }
    void SetPlayerTired();
    void ClearPlayerTired();
    void SetPlayerPutAway();
    void SetPlayerHeatLevel(int level);
    int GetPlayerHeatLevel() const;
    void SetLowHealth(Fighter* fighter);
    void SetLessonMode(int value, Fighter* fighter);

    // Members, in their fixed order.
    SwitchBlock* switches;
    DebugState* debugState;
    BattlePauseInput* pauseInput;
    BattleFighterManager* fighters;
    BattlePadInput* padInput;
    BattleStartInfo* startInfo;
    BattleCameraManager* cameras;
    PauseViewCamera* pauseCamera;
    BattleSound* sound;
    uint8_t* parameterTable;  // kParameterTableSize bytes
    BattleStage* stage;
    BattleStageLayout* stageLayout;
    MotionLibrary* motionLibrary;
    BattleMotionAppend* motionAppend;
    BattleScreenOverlay* lowHealthEffect;
    BattleEffectManager* effects;
    BattleBackground* background;
    BattleWeaponManager* weapons;
    BattleCrowdManager* crowd;
    BattleCrowdPlacement* crowdPlacement;
    BattleJudge* judge;
    BattleStatistics* statistics;
    BattleClock* clock;
    BattleSkills* skillTable;
    HeatSetupTable* heatSetup;
    BattleIntro* intro;
    BattleItemUse* items;
    BattlePendingModel* modelLoad;
    BattleEntryQueue* entryQueue;
    BattleSpecialConditions* specialConditions;
    BattleLessons* lessons;
    BattleAnnouncer* announcer;
    BattleDifficulty* difficulty;
    uint8_t* eventFlags;  // kBattleEventFlagCount bytes
    BattleBossControl* bossScript;
    CameraRig* cameraRig;
    BattleTimeScale* timeScale;
    BattleRenderHolder* renderHolder;
    BattleResource2D* layoutResources;
    BattleResultScreen* resultScreen;
    BattleCaption* caption;
    BattleChoicePrompt* choicePrompt;
    BattleButtonPrompt* buttonPrompt;
    BattleTimeDisplay* timeDisplay;
    BattleMenu* menu;
    BattleCseContinue* continueScreen;
    BattleConditionDisplay* conditionDisplay;
    BattleQte* qte;
    BattleNetRecordDisplay* netRecord;
    BattleCseNetResult* netResult;
    BattleCseNetTeamProgress* netTeamProgress;
    SceneBattle* scene;  // not owned

    float frameTicks;  // this frame's ticks after the time scale; 0 while paused
    int32_t retryCount;
    BattleContinueValues continueValues;

    // Flow state.
    int32_t flowState;
    int32_t flowCounter;
    uint8_t finished;
    int32_t result;  // 0 won, 1 lost, 2 draw
    int32_t finisherResult;
    float timerA, timerB;
    int32_t captionKind;  // 0 game over, 1 won, 2 lost, 3 draw

    uint8_t endless;
    uint8_t limitBattle;
    uint8_t rankingBattle;
    uint8_t targetBattle;
    uint8_t adhoc;
    uint8_t lessonBattle;
    int32_t playerSlot;
    uint32_t flags;
    int32_t round;
    uint8_t noSpecialFighter;
    // The flow's own byte: an ad hoc peer forced the end of the fight.
    uint8_t forcedResult;
    uint8_t noRecord;  // the result screen fills its bonus list disabled
};
