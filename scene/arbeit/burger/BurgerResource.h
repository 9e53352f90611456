// What the burger shop's states share for one visit: the job archive,
// motions, stage, HUD sprites, camera, player, the counter's rules, the
// tuning, and the play values that are the shift's score.
#pragma once
#include <cstdint>

#include "host/Archive.h"
#include "host/Lighting.h"
#include "host/Motion.h"
#include "host/Types.h"
#include "scene/arbeit/burger/BurgerBurgerManager.h"
#include "scene/arbeit/burger/BurgerCamera.h"
#include "scene/arbeit/burger/BurgerParameterFile.h"
#include "scene/arbeit/burger/BurgerPlayerCharacter.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitItemModel.h"
#include "scene/common/arbeit/ArbeitResource.h"

class ArbeitSprite;
class StageObject;

// States read the fields directly. Write earned, lives, catches and misses through their setters,
// since only those keep the ranges.
class BurgerResource : public ArbeitResource {
public:
    // SceneBurger::NewState turns these ids into state objects; kResult is reached through its
    // default case.
    enum StateId { kSelect = 0, kPlay = 1, kResult = 2, kRank = 3 };
    // These values index hud and, in the same order, kHudAnimation. A new sprite goes before
    // kHudCount and needs its animation at the matching place.
    enum Hud { kStartBanner, kEndBanner, kMoneyDisplay, kOrderStart, kLevelUp, kLevelDown, kHudCount };
    static constexpr int kMotionEntry = 209;
    // The upper limit for catches and for misses.
    static constexpr int kMaxCount = 999;
    static constexpr int kMaxMoney = 99999999;
    static constexpr int kMaxLives = 4;

    explicit BurgerResource(SceneArbeit* scene);
    ~BurgerResource() override;
    void Load() override;
    void Release() override;
    void Update() override;
    JobArchive* GetArchive() override { return &archive; }

    // Only stores the request, without checking it; the scene picks it up through GetStateId.
    void SetNextState(int id) { stateId = id; }
    int GetStateId() const { return stateId; }
    MotionLibrary* GetMotionLibrary() { return &motionLibrary; }
    BurgerCamera* GetCamera() { return &camera; }
    BurgerPlayerCharacter* GetPlayer() { return &player; }
    BurgerBurgerManager* GetManager() { return &manager; }
    void UpdateStage(float dt);
    void DrawStage();
    // What the window states keep on screen behind their windows: the
    // camera and the stage.
    void UpdateBackdrop(float dt);
    void DrawBackdrop();
    // Pair with EndLight around the drawing of one figure.
    void BeginLight(const Vector3* pos);
    void EndLight();
    const char* GetRankName(uint8_t index);
    uint8_t GetRecordRank();
    uint8_t GetNextRank();
    void SetEarned(int value);
    int GetTotalPay() const;
    void SetRankAttempt(bool on) { rankAttempt = on ? 1 : 0; }
    bool IsRankAttempt() const { return rankAttempt != 0; }
    void SetLives(int value);
    void SetCatches(int value);
    void SetMisses(int value);

    int stateId;
    JobArchive archive;
    MotionLibrary motionLibrary;
    // Null before Load and after Release, so check it before use.
    StageObject* stage;
    // Owned here: made in Load, deleted in Release.
    ArbeitSprite* hud[kHudCount];
    BurgerCamera camera;
    BurgerPlayerCharacter player;
    BurgerBurgerManager manager;
    BurgerParameterFile params;
    ArbeitItemModelFactory itemFactory;
    ArbeitEffectModelFactory effectFactory;
    // Eight bits wide, so a count past 255 would wrap to 0.
    uint8_t streak;
    // Compared with the next rank's streak need when a rank attempt is counted.
    uint8_t bestStreak;
    uint8_t level;
    uint8_t difficulty;
    int catches;
    int lives;
    int misses;
    // Nonzero adds the clear bonus to the pay and counts as a clear in a rank attempt.
    uint8_t cleared;
    // The base of the total pay; GetTotalPay adds the catch pay and clear bonus without changing
    // it.
    int earned;
    uint8_t launchedWithParameter;
    uint8_t rankAttempt;
};
