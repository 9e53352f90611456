// The player's controllers: the base with the move fields and states, and
// the local pad controller that turns, walks and runs the player with its
// motions and footsteps, plays the fall and the money loss, and answers
// the other controllers whether the player can be engaged now.
#pragma once
#include <cstdint>

#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/ai/CityNetworkDataManager.h"

struct CharacterMotion;

namespace city {
class PlayerCtrlBase : public CityCharacterAiBase {
public:
    enum Flag : uint8_t {
        kInputEnabled = 1,
        kReplay = 2,
        kChallengeDue = 4,
        kFallSoundDue = 8,
        kHeldLeavable = 16,
    };
    static constexpr uint32_t kStand = 0x3B736CA2u, kStandWeak = 0x3B736CA0u, kRun = 0x54827397u,
                              kRunWeak = 0x54827395u, kWalk = 0xD12C9A66u, kWalkWeak = 0xD12C9A64u,
                              kRunStop = 0xA30CAB95u, kFall = 0x72F5318Du, kFallLie = 0xCD2032CEu,
                              kFallRise = 0x72F5318Eu, kFallHeavy = 0xCD2032C9u;
    static constexpr uint32_t kLossSound = 0xDCE9B51Bu, kLossMessage = 0x16CB8802u;
    static constexpr float kWalkSpeed = 0.72f, kRunSpeed = 1.6f;

    PlayerCtrlBase();
    ~PlayerCtrlBase() override;

    void SetCharacter(CharacterBase* character) override;
    int GetState() const override { return state; }
    virtual void ChangeState(int s);
    virtual bool IsControllable() const;
    virtual bool CanBeEngaged(bool strict) const;
    virtual void ReadStick(float dt);
    virtual void UpdateStand(float dt) = 0;
    virtual void UpdateMove(float dt) = 0;
    virtual void UpdateHeld(float dt);
    virtual void UpdateFall(float dt);
    virtual void UpdateLoss(float dt);
    virtual void UpdateRise(float dt);
    virtual void UpdateFallSound(float dt);
    // State 11 in a network town: the players agree on position 0, then
    // the challenge (12) with the opening request due; nobody answering
    // within 4 s ends the wait.
    virtual void UpdateNetWait(float dt);
    // The battle request from this player's encounter block (another
    // player's encounter that became this player's fight).
    void FillNetworkBattleRequest();
    // The battle request for the set-up's own battle (no encounter).
    void RequestOwnBattle();
    virtual void UpdateLocked(float dt);
    virtual bool PlayMotion(uint32_t key);
    virtual uint32_t RemapMotion(uint32_t key) const;

    // Weak players (health 30% or less, outside mode 9) walk slower with
    // the tired motions.
    bool IsWeakened() const;
    CityNetworkDataManager* NetRecord() const { return netRecord; }

    float idleTime;
    float moveTime;
    float walkButtonTime;
    float lockTime;
    float stateTime;
    float desiredSpeed;
    float currentSpeed;
    float desiredYaw;
    float currentYaw;
    float lastStickHeading;
    float lastCameraHeading;
    float timers[2];
    CharacterMotion* motion;
    int32_t state;
    int32_t movePhase;
    CityNetworkDataManager* netRecord;
    int16_t shownLoss;
    uint8_t flags;

protected:
    void ClearMoveFields();
};

class PlayerCtrlPc : public PlayerCtrlBase {
public:
    PlayerCtrlPc();

    void Update(float dt) override;
    void UpdateStand(float dt) override;
    void UpdateMove(float dt) override;
    void UpdateLocked(float dt) override;
    bool PlayMotion(uint32_t key) override;
    // The network battle arrangement's states: the challenge's answer (15),
    // the farewell (16), the end of the network mode (17) and the session's
    // steps (13, 18).
    void UpdateNetworkState(float dt);
    // The peers in reach (states below 15): a challenger (its record in
    // state 12 owning the shared script, its session word 3) within 15 gets
    // prompt 5 and circle answers it; a peer greeting (state 14) within 50
    // flips the greeting toggle once every 5 s. True when a challenger is in reach.
    bool CheckChallengeAndGreeting();
    // Joins a script trigger another player published, when its citizen
    // stands here; then publishes the own agreement on position 1.
    void CheckTriggers();
    // Joins the script of the player in companion slot `slot` (record
    // `peer`) at its citizen.
    void JoinTrigger(int slot, const CityNetworkDataManager& peer, CharacterBase* citizen, int key, int enemy);

    static constexpr int32_t kAcceptedScript = 0x6252FA24, kRefusedScript = int32_t(0xA7435551u);
    static constexpr int32_t kFarewellScript = 0x03317277, kChallengeLabel = 0x5A054AFA;
    static constexpr uint32_t kAcceptedMotion = 0xCD2032C8u, kRefusedMotion = 0x3B736CA0u;
    static constexpr float kFarewellSeconds = 3.0f;
    static constexpr int kChallengePrompt = 5;
    static constexpr float kChallengeReach = 15.0f, kGreetingReach = 50.0f, kGreetingCooldown = 5.0f;

    // The footstep volume (0..128) at `distance` from the camera.
    static int FootstepVolume(float distance);
    // How far the character is from the current camera's eye (3-D); without
    // a camera, the ground distance the character keeps.
    static float EyeDistance(const CharacterBase* c);

    const uint8_t* footsteps;
    float lastFrame;
    float greetingCooldown;
    int32_t greetingToggle;
};

// The player's motion names by index (0..8; null above).
class PlayerMotionNames {
public:
    PlayerMotionNames() {}
    ~PlayerMotionNames() {}
    const char* GetName(int index) const;
};
}  // namespace city
