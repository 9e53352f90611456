// What the gelato stand's states share for one visit: the job archive,
// motions, stage, camera, HUD sprites, model factories, tuning, gauge, cone
// and scoop tool, and the record of the running shift.
#pragma once
#include <cstdint>

#include "host/Archive.h"
#include "host/Lighting.h"
#include "host/Motion.h"
#include "host/Types.h"
#include "scene/arbeit/gelato/GelatoCamera.h"
#include "scene/arbeit/gelato/GelatoConeiceManager.h"
#include "scene/arbeit/gelato/GelatoParameterFile.h"
#include "scene/arbeit/gelato/GelatoSkeletonModelDisher.h"
#include "scene/arbeit/gelato/GelatoTimingControl.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitItemModel.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitSkeletonModel.h"

class ArbeitSprite;
class StageObject;

// The models, gauge and tuning are held by value and live as long as this object, but they are
// usable only between Load and Release.
class GelatoResource : public ArbeitResource {
public:
    enum StateId { kSelect = 0, kPlay = 1, kResult = 2, kRank = 3 };
    // kHudCount closes the list and sizes the hud array; a new entry goes before it and needs its
    // animation in the table in the source file.
    enum Hud { kSpecialSuccess, kStreakLost, kStartBanner, kEndBanner, kScoopsLeft, kTipsFrame, kSpecialOrder, kHudCount };
    static constexpr int kMotionEntry = 208;
    static constexpr int kMaxCount = 999;
    // The ceiling for both the tips and the finished wage.
    static constexpr int kMaxMoney = 99999999;
    static constexpr int kMaxLives = 4;

    explicit GelatoResource(SceneArbeit* scene);
    ~GelatoResource() override;
    void Load() override;
    void Release() override;
    void Update() override;
    // Gives the shared job code this object's own archive, which is open from Load to Release.
    JobArchive* GetArchive() override { return &archive; }

    void SetStateId(int id);
    int GetStateId() const { return stateId; }
    MotionLibrary* GetMotionLibrary() { return &motionLibrary; }
    void BeginModelLighting(const Vector3* pos);
    void EndModelLighting();
    // The camera and the stage: what every state keeps on screen.
    // The stage advances, then runs its own update.
    void UpdateStage(float dt);
    void UpdateBackdrop(float dt);
    void DrawBackdrop();
    void SetServedCount(int n, bool isSpecial);
    void SetTips(int n);
    void SetLives(int n);
    void SetMisses(int n);
    int ComputeWage() const;
    // Kept apart from the totals: ComputeWage does not look at it.
    void SetRankAttempt(bool on) { rankAttempt = on ? 1 : 0; }
    bool GetRankAttempt() const { return rankAttempt != 0; }
    uint8_t GetRecordRank();
    uint8_t GetNextRank();
    const char* GetRankName(uint8_t index);

    // Change it through SetStateId, or previousStateId goes stale.
    int stateId;
    int previousStateId;
    JobArchive archive;
    MotionLibrary motionLibrary;
    StageObject* stage;
    GelatoCamera camera;
    ArbeitSprite* hud[kHudCount];
    ArbeitItemModelFactory itemFactory;
    ArbeitSkeletonModelFactory skeletonFactory;
    ArbeitEffectModelFactory effectFactory;
    GelatoParameterFile params;
    GelatoTimingControl gauge;
    GelatoConeiceManager cone;
    GelatoSkeletonModelDisher disher;
    // Counts of cones, not money; ComputeWage multiplies them by the pay for the current
    // difficulty.
    int normalServed;
    int specialServed;
    uint8_t customersLeft;
    int tips;
    int lives;
    // Also picks the clear bonus: more than 6 misses earn none.
    int misses;
    // Nonzero adds the clear bonus to the wage.
    uint8_t cleared;
    uint8_t difficulty;
    // Nonzero during a special order, which silences the gauge's last-scoop cue.
    uint8_t special;
    uint8_t bigMarkers;
    uint8_t patternId;
    uint8_t combo;
    uint8_t maxCombo;
    // Raises the cursor speed when the gauge is prepared, so a change takes effect from the next
    // Prepare.
    uint8_t specialStreak;
    // 1 when the scene request's first argument is nonzero, otherwise 0, also when there is no
    // request.
    uint8_t sceneFlag;
    uint8_t rankAttempt;
};
