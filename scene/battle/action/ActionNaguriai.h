// The fist-fight exchange: a clash of blows puts the striker into 89 (the
// leader) and its victim into 90 (the follower). Both square up and trade
// rounds in which a random face button is asked for under a shrinking time
// limit; the winner finishes with a rush whose final blow mashing makes
// heavier. The leader draws the shared values and the verdicts, the
// follower judges the presses.
#pragma once
#include "scene/battle/action/FighterActionBase.h"
#include "scene/battle/fighter/AttackData.h"

class ActionNaguriai : public FighterActionBase {
public:
    // Round result bits (`options`).
    static constexpr uint32_t kWon = 0x1;
    static constexpr uint32_t kLost = 0x2;
    static constexpr uint32_t kBothRight = 0x4;
    static constexpr uint32_t kBothWrong = 0x8;
    static constexpr uint32_t kNobody = 0x10;
    static constexpr uint32_t kOver = 0x20;
    static constexpr uint32_t kInputOpen = 0x40;
    static constexpr uint32_t kTimeUp = 0x80;
    static constexpr uint32_t kPressed = 0x100;
    static constexpr uint32_t kRight = 0x200;
    static constexpr uint32_t kRushOver = 0x400;
    static constexpr int kRushPunches = 10;

    void Update(float step) override;
    const char* GetName() override;
    void Start() override;
    // Stores the owner and clears every field.
    void Bind(Fighter* f);

    // The clash rules, asked on the striker's object.
    bool CanStart(Fighter* other) const;
    bool IsInputOpen() const { return (options & kInputOpen) && !(options & kTimeUp); }
    // The final blow lands four frames from now (the finish camera's cut).
    bool IsFinalBlowDue() const;

    // The press time of round `round` (1-based) in seconds and the wait
    // before the round after it in ticks.
    static float PressTime(int round);
    static float RoundWait(int round);
    // The meter an exchange starts with when the partner's stamina exceeds
    // the owner's by `lead`.
    static float StartMeter(float lead);

    int32_t exchangesEntered = 0;
    int32_t exchangesWon = 0;
    uint8_t leader = 0;
    uint8_t follower = 0;
    float meter = 0.0f;
    AttackHit window = {};
    float qteTime = 0.0f;
    float inputTime = 0.0f;
    float resolveTimer = 0.0f;
    float roundWait = 0.0f;
    float pauseTimer = 0.0f;
    uint32_t requiredButton = 0;
    float timer = 0.0f;
    int32_t rounds = 0;
    int32_t strikeSide = 0;
    int32_t strikeSideShown = 0;
    uint8_t strikeVariant = 0;
    uint8_t lostARound = 0;
    float moveDelay = 0.0f;
    uint8_t faceOffReady = 0;
    Vector3 centre{0, 0, 0};
    float yawToCentre = 0.0f;
    float yawFromCentre = 0.0f;
    int32_t rushPunches = 0;
    float finishTimer = 0.0f;
    int32_t mashCount = 0;
    uint8_t bossScripted = 0;
    float handOverTimer = 0.0f;

private:
    Fighter* Partner() const;
    ActionNaguriai* PartnerRecord() const;
    bool PlayerInvolved() const;
    void LeaderEffects(bool on) const;
    void Land(float scale) const;
    void PlaceHitPoint() const;
    void PlayEntryReaction() const;
    void PlayRoundLoss(uint32_t flags) const;
    void RefreshStance() const;
    void FaceOff();
    void StartRound();
    void PressWindow(float step);
    void Verdict();
    void Strike();
    void StrikeLands();
    void Finish(float step);
    void FinalBlow(float tick);
    void FinalWinner();
    void FinalLoser();
    void CopyFirstHitToPartner() const;
    bool ReachedFirstHit(const Fighter* f) const;
    bool Press(Fighter* f, ActionNaguriai* record) const;
};
