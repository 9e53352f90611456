// The grapple struggle: two fighters that grabbed each other at once lock
// into a pushing clinch and mash buttons. The lead (79) decides the
// advantage, the poses and the result; the partner (80) plays the matching
// motions and reads the lead's option bits.
#pragma once
#include "scene/battle/action/FighterActionBase.h"
#include "scene/battle/fighter/AttackData.h"

class ActionTukamiai : public FighterActionBase {
public:
    // Option bits.
    static constexpr uint32_t kAdvantage = 0x1;
    static constexpr uint32_t kWon = 0x4;
    static constexpr uint32_t kMidway = 0x8;
    static constexpr uint32_t kResultPose = 0x10;
    static constexpr uint32_t kNoResult = 0x20;
    static constexpr uint32_t kWideMargin = 0x40;

    static constexpr int kPoseRows = 9;
    static constexpr float kAlignTicks = 20.0f;
    static constexpr float kFirstPhase = 180.0f;
    static constexpr float kSecondPhase = 120.0f;

    void Update(float step) override;
    const char* GetName() override;
    void Start() override;

    void SetOwner(Fighter* f);
    void SetStarted(bool value) { started = value ? 1 : 0; }
    // Whether the owner may lead a struggle against `partner`.
    bool CanStart(Fighter* partner, bool skipFacing) const;

    // Result of the final comparison of d = lead's score - partner's score:
    // 0 draw, 1 lead wins wide, 2 lead wins, 3 partner wins wide, 4 partner wins.
    static int FinalResult(float d);
    // Which fighter gets the advantage from damage values and health ratios:
    // 1 the lead, -1 the partner, 0 nobody.
    static int ChooseAdvantage(float leadDamage, float partnerDamage, float leadRatio, float partnerRatio);

    int32_t poseIndex = 0;
    float alignTimer = 0.0f;
    float phaseTimer = 0.0f;
    float mashScore = 0.0f;
    int32_t wins = 0;
    uint8_t started = 0;
    uint8_t bossStruggle = 0;
    AttackHit resultEntry = {};

private:
    void UpdateLead(float tick);
    void UpdatePartner(float tick);
    void Mash();
    void Resolve(int result);
    void UpdateResult();
    // Prompt, clinch camera, camera rig and shared effect, when a player is involved.
    void OpenPlayerView() const;
    bool PlayerInvolved() const;
    Fighter* Other() const;
    ActionTukamiai* RecordOf(const Fighter* f) const;
    void PlayPose(int row, bool lead, uint32_t blend) const;
    void TakeResultEntry();
};
