// The town's extras: a standing citizen only runs its move script and its
// motion; a walker walks the route graph from node to node (links chosen
// by weight), switches between walking and standing styles by chance,
// steers around the player and others, fades where it crowds the camera or
// a crowd point, leaves when it walks out of the camera area, and reacts
// when the player bumps into it (for some, by turning avenger).
#pragma once
#include <cstdint>

#include "host/RouteGraph.h"
#include "scene/city/ai/CityCharacterAiBase.h"

namespace city {
class CameraAreaTable;
class PlayerTypeBMale;

// A row of the walk-style table: four motion keys (0 or 48: none), the
// chances of styles 0..2 (style 3 takes the rest) and four durations.
struct WalkStyle {
    uint32_t keys[4];
    uint8_t chance[3];
    uint8_t duration[4];
    static bool IsMotion(uint32_t key) { return key != 0 && key != 48; }
    // The style a roll of 0..99 picks; -1 when none has a motion.
    int Pick(int roll) const;
};

class CitizenAiBase : public CityCharacterAiBase {
public:
    CitizenAiBase();
    void SetCharacter(CharacterBase* character) override { this->character = character; }
    void Update(float dt) override;
    int GetState() const override { return state; }

    int32_t state;
    uint32_t reactionKey;
    uint32_t motionKey;
    WalkStyle style;
    bool hasStyle;
    int32_t styleIndex;
    float styleTimer;
};

class CitizenPasserbyAi : public CitizenAiBase {
public:
    enum State {
        kWaiting = 0,
        kSpawn = 1,
        kRespawn = 2,
        kWalking = 3,
        kAtNode = 4,
        kBumped = 5,
        kReacting = 6,
        kRecovering = 7,
        kFading = 8,
        kGone = 9,
        kBeforeAvenger = 10,
    };
    static constexpr uint32_t kStagger = 0xA198C213u, kAngry = 0x296112B2u, kQuietBump = 0xB6270A03u;
    static constexpr uint32_t kWitnessFlag = 0x5B4B292Au, kAlertFlag = 0x10C70C97u;
    static constexpr uint32_t kStaggerSound = 0x3F2B8226u, kAlertSound = 0xC798C584u;
    // The unlisted walkers a bump turns into witnesses, and then avengers.
    static bool IsWitnessModel(int model) { return model == 855 || model == 823; }

    CitizenPasserbyAi();
    void SetCharacter(CharacterBase* character) override;
    void Update(float dt) override;
    int GetState() const override { return passerbyState; }
    void Notify() override { notified = 1; }

    void ChangeState(int s);
    // Outside the area's ground rectangle shrunk by `margin` (negative: widened).
    static bool IsOutsideArea(const uint8_t* area, const CharacterBase* character, float margin);
    // One walk-style choice (timer run out).
    void ChooseStyle();

    PlayerTypeBMale* player;
    uint8_t notified;
    int32_t reactionResult;
    int32_t fromNode, toNode, previousNode;
    int32_t passerbyState;
    int32_t previousState;
    uint8_t gone;
    float walkSpeed;
    float bodyHeading, facingHeading;
    float wallTurn;
    float linkStart[2];
    float routeTarget[2];
    float targetNode[2];
    float steerTarget[2];
    const RouteGraph* graph;
    const CameraAreaTable* areas;
    float waitTimer;
    bool nodesPassed;
    bool snapHeadings;

private:
    void Spawn(bool respawn);
    bool SetupLink(bool place);
    void NextLink();
    void Activate();
    void Walk(float dt);
    void Steer(float dt);
    void React();
    void AfterReaction();
    void Recover(float dt);
    void ResumeWalking();
    const uint8_t* CurrentArea() const;
};
}  // namespace city
