// What the ramen stall's states share for one visit: the job archive,
// motions, stage, HUD sprites, camera, cook, customer and stall master,
// tuning, gauge and special control, effects, and the play values that are
// the shift's score.
#pragma once
#include <cstdint>
#include <memory>

#include "host/Archive.h"
#include "host/Lighting.h"
#include "host/ModelObjects.h"
#include "host/Motion.h"
#include "host/Types.h"
#include "scene/arbeit/ramen/RamenCharacters.h"
#include "scene/arbeit/ramen/RamenParameterFile.h"
#include "scene/arbeit/ramen/RamenTimingControl.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitSkeletonModel.h"

class ArbeitSprite;
class StageObject;

class RamenResource : public ArbeitResource {
public:
    enum StateId { kSelect = 0, kPlay = 1, kResult = 2, kRank = 3 };
    enum Hud { kSoulGauge, kMoneyFrame, kStartBanner, kEndBanner, kLevelUp, kLevelDown, kSpecialBanner, kHudCount };
    static constexpr int kEffects = 10;
    static constexpr int kMotionEntry = 207;
    static constexpr int kMaxCount = 999;
    static constexpr int kMaxMoney = 99999999;
    static constexpr int kMaxLives = 4;

    explicit RamenResource(SceneArbeit* scene);
    ~RamenResource() override;
    void Load() override;
    void Release() override;
    void Update() override;
    JobArchive* GetArchive() override { return &archive; }

    void SetStateId(int id);
    int GetStateId() const { return stateId; }
    MotionLibrary* GetMotionLibrary() { return &motionLibrary; }
    MotionRef FindMotion(const char* name);
    // Shows `pairs` of the stage's four bowl pairs (outside 0..4: none).
    void SetBowls(int pairs);
    void BeginLight(const Vector3* pos);
    void EndLight();
    // The stage advances, then runs its own update.
    void UpdateStage(float dt);
    void UpdateBackdrop(float dt);
    void DrawBackdrop();
    uint8_t GetRecordRank();
    uint8_t GetNextRank();
    const char* GetDifficultyName(uint8_t index);
    void SetEarned(int v);
    int GetEarned() const { return earned; }
    int GetTotalPay() const;
    void SetSoulNeed(int v) { soulNeed = v < 2 ? 2 : v; }
    void SetRankAttempt(bool on) { rankAttempt = on ? 1 : 0; }
    bool IsRankAttempt() const { return rankAttempt != 0; }
    void SetLives(int v);
    void SetMisses(int v);
    void SetSpecialsDone(int v);
    // The effect slots of the stall (sparks, glow, aura, reaction).
    void CreateEffects();

    int stateId;
    int previousStateId;
    JobArchive archive;
    MotionLibrary motionLibrary;
    StageObject* stage;
    std::shared_ptr<QwTransformManager> transforms;  // held from Init to the end
    ArbeitSprite* hud[kHudCount];
    RamenCamera camera;
    RamenPlayerCharacter player;
    RamenCustomerCharacter customer;
    RamenStoreMasterCharacter master;
    RamenParameterFile params;
    RamenTimingControl gauge;
    RamenSpecialControl special;
    ArbeitEffectModelFactory effectFactory;
    ArbeitSkeletonModelFactory skeletonFactory;
    RamenEffectModel effects[kEffects];
    uint8_t combo;
    uint8_t bestCombo;
    uint8_t specialActive;
    uint8_t difficulty;
    uint8_t level;
    int specialsDone;
    int lives;
    int misses;
    uint8_t allServed;
    int ordersLeft;
    int earned;
    int soulCounter;
    int soulNeed;
    uint8_t byRequest;
    uint8_t rankAttempt;
};
