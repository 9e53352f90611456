// What the pole dance's states share for one visit: the job archive,
// motions, cameras, HUD sprites, the two stage models, the waiter, dancer,
// customers and audience, the tuning, and the play values that are the
// game's score.
#pragma once
#include <cstdint>

#include "host/Archive.h"
#include "host/Lighting.h"
#include "host/Motion.h"
#include "scene/arbeit/poledance/PoleDanceCharacters.h"
#include "scene/arbeit/poledance/PoleDanceParameterFile.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitState.h"
#include "scene/common/arbeit/PoleDanceCamera.h"

class ArbeitSprite;
class StageObject;

class PoleDanceResource : public ArbeitResource {
public:
    enum StateId { kSelect = 0, kOpening = 1, kPlay = 2, kGameOver = 3, kResult = 4, kService = 5, kLevelUp = 6,
                   kRank = 7 };
    enum Hud { kStartBanner, kEndBanner, kTipsFrame, kGoalPanel, kLevelUpBanner, kReady, kLife0, kTimer = 10,
               kHudCount = 11 };
    static constexpr int kMotionEntry = 206;
    static constexpr int kPlayCounter = 28;
    // The running total the served customers count in.
    static constexpr int kServedTotal = 40;
    static constexpr int kMaxCount = 999;
    static constexpr int kMaxTips = 99999999;
    static constexpr int kMaxLife = 4;
    static constexpr int kAudience = 12;

    explicit PoleDanceResource(SceneArbeit* scene);
    ~PoleDanceResource() override;
    void Load() override;
    void Release() override;
    void Update() override;
    JobArchive* GetArchive() override { return &archive; }

    void SetState(int id);
    int GetState() const { return stateId; }
    int GetPreviousState() const { return previousStateId; }
    MotionLibrary* GetMotionLibrary() { return &motionLibrary; }
    PoleDanceCamera* GetCamera() { return &camera; }
    // 0..10 the HUD sprites; null otherwise.
    ArbeitSprite* GetSprite(int i) { return i >= 0 && i < kHudCount ? hud[i] : nullptr; }
    PoleDancePlayerCharacter* GetPlayer() { return &player; }
    PoleDanceDancerCharacter* GetDancer() { return &dancer; }
    PoleDanceCustomerManager* GetCustomers() { return &customers; }
    const PoleDanceParameterFile* GetParameters() const { return &params; }

    void SetLevelUps(int v);
    void SetMisses(int v);
    void SetLevelProgress(int v);
    void SetLife(int v);
    void SetTips(int v);
    void SetCombo(uint8_t c);
    // Stages above 3 become 4; negative ones are stored as they are.
    void SetCrowdStage(int v) { crowdStage = v > 3 ? 4 : v; }
    static int GetMaxLife() { return kMaxLife; }
    void SetDifficulty(uint8_t d);
    // Tips, the clear bonus of a cleared game (when above 0) and the wage
    // of the level-ups, within 0..99,999,999.
    int GetPay() const;
    const char* GetRankName(int n);
    uint8_t GetCurrentRank();
    uint8_t GetNextRank();
    void SetPoleVisible(bool visible);
    void UpdateStage(float dt);
    void DrawStage(bool front);
    void BeginCharacterLight(const Vector3* pos);
    void EndCharacterLight();
    void ResetAudience();
    void UpdateAudience(float dt);
    void DrawAudience();
    // The window states' backdrop: camera and stage model 0.
    void UpdateBackdrop(float dt);
    void DrawBackdrop();

    int stateId;
    int previousStateId;
    JobArchive archive;
    MotionLibrary motionLibrary;
    PoleDanceCamera camera;
    ArbeitSprite* hud[kHudCount];
    StageObject* stages[2];
    LightSet lights;
    PoleDancePlayerCharacter player;
    PoleDanceDancerCharacter dancer;
    PoleDanceCustomerManager customers;
    PoleDanceOtherCharacter audience[kAudience];
    ArbeitEffectModelFactory effectFactory;
    PoleDanceParameterFile params;

    int levelUps;
    int misses;
    int levelProgress;
    int cleared;
    int life;
    int tips;
    uint8_t requestFlag;
    uint8_t difficulty;
    uint8_t level;
    uint8_t combo;
    uint8_t maxCombo;
    int lifeMoney;
    float time;
    int crowdStage;
    int rankChallenge;
    int danceCount;
};

// The base of the pole dance's own states: the guide takes the job's guide
// layout.
class PoleDanceState : public ArbeitState {
public:
    explicit PoleDanceState(PoleDanceResource* res) : ArbeitState(res), pole(res) {}
    void Enter() override;
    // The fader's time to clear: shows end this long before their motion.
    float FadeEnd() const;
    // One of the cheers: cues 50..53 (`wide` false) or 50..57.
    void PlayCheer(bool wide);

    PoleDanceResource* pole;
};
